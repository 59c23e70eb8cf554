#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/bars/BarButtonItem.h"

namespace pf::ui {

class View;

// What a controller shows in the navigation bar while it is on top: a title or a title view,
// items on either side, and what the back button to it says (its back item's title, else its
// back-button title, else its title, else "Back").
class NavigationItem {
public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string prompt);

    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return backItem_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::string& backButtonTitle() const { return backButtonTitle_; }
    void setBackButtonTitle(std::string title);
    // The title of the back button that leads to this item.
    std::string backTitle() const;
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);
    bool leftItemsSupplementBackButton() const { return supplementBack_; }
    void setLeftItemsSupplementBackButton(bool supplement);

    const Items& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(Items items);
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    // The first item is outermost (at the right edge).
    const Items& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(Items items);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);

    // The bar showing the item listens here (also for changes of its bar button items).
    void setChangeHandler(std::function<void()> handler);

private:
    void changed() const;
    void listenToItems();

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::string prompt_;
    std::shared_ptr<BarButtonItem> backItem_;
    std::string backButtonTitle_;
    bool hidesBackButton_ = false;
    bool supplementBack_ = false;
    Items left_;
    Items right_;
    std::function<void()> changed_;
};

}  // namespace pf::ui
