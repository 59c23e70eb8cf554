#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Rect.h"
#include "platform/ui/controller/NavigationControllerDelegate.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

class NavigationBar;
class Toolbar;

// A stack of screens: the top one fills the space between the navigation bar and the toolbar
// (hidden unless asked for), the bar shows the top screen's navigation item with a back button
// to the one below, and pushes and pops change the top with the appearance calls of both.
// Pushing a controller that is already on the stack raises.
class NavigationController : public ViewController {
public:
    using Controllers = std::vector<std::shared_ptr<ViewController>>;

    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    const Controllers& viewControllers() const { return stack_; }
    // Replaces the stack; the new top comes with the appearance calls of a push (or nothing
    // changes on screen when the top stays).
    void setViewControllers(Controllers controllers, bool animated = false);
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    // The top controller, or what it presents.
    ViewController* visibleViewController() const;

    // Raises "NSInvalidArgumentException" for a controller already on the stack.
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Null when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);
    Controllers popToRootViewController(bool animated);
    // Empty when `controller` is not on the stack or already on top.
    Controllers popToViewController(const ViewController* controller, bool animated);

    NavigationBar& navigationBar();
    Toolbar& toolbar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);
    // While a push or pop is under way.
    bool isInTransition() const { return transitions_ > 0; }

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The top controller's choices.
    StatusBarStyle preferredStatusBarStyle() const override;
    unsigned supportedInterfaceOrientations() const override;

    void loadView() override;
    void layoutContainedViews() override;
    bool showAsContainer(std::shared_ptr<ViewController> controller) override;
    // A controller on the stack changed its toolbar items.
    void toolbarItemsChanged(const ViewController& controller);

private:
    void changeTop(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to, bool animated,
                   bool pushing, Controllers leaving);
    void installView(ViewController& controller, bool above);
    void updateBars();
    Rect contentFrame() const;

    Controllers stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    int transitions_ = 0;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
};

}  // namespace pf::ui
