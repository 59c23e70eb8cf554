#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/controller/TabBarControllerDelegate.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

class TabBar;

// Tabs: one screen at a time above the tab bar, which shows each controller's tab bar item.
// Switching tabs sends the appearance calls of both screens; the delegate hears only the user's
// choices (a tap on the bar), not a selection made in code. Tapping the selected tab of a
// navigation controller takes it back to its root.
class TabBarController : public ViewController {
public:
    using Controllers = std::vector<std::shared_ptr<ViewController>>;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TabBarController();
    ~TabBarController() override;

    const Controllers& viewControllers() const { return tabs_; }
    void setViewControllers(Controllers controllers, bool animated = false);
    // npos without tabs.
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    ViewController* selectedViewController() const;
    void setSelectedViewController(const ViewController* controller);
    // The user's tap on the tab at `index`: asks the delegate, selects, tells the delegate.
    void selectTabByUser(std::size_t index);

    TabBar& tabBar();
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    StatusBarStyle preferredStatusBarStyle() const override;
    unsigned supportedInterfaceOrientations() const override;

    void loadView() override;
    void layoutContainedViews() override;
    // A tab's controller changed its tab bar item.
    void tabBarItemsChanged();

private:
    void switchTab(ViewController* from, ViewController* to);
    bool tabBarHiddenByTop() const;

    Controllers tabs_;
    std::size_t selected_ = npos;
    std::shared_ptr<TabBar> bar_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace pf::ui
