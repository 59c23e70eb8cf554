/*
 * Holds what one controller contributes to a navigation bar and reports edits of it. The setters
 * store their value and then call the single handler installed by the bar, without comparing old
 * and new, so setting an equal value notifies too. The same handler is handed to the left and
 * right bar button items, which gives the bar one entry point for both kinds of change.
 */
#include "platform/ui/bars/NavigationItem.h"

namespace pf::ui {

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setPrompt(std::string prompt) {
    prompt_ = std::move(prompt);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    backItem_ = std::move(item);
    changed();
}

void NavigationItem::setBackButtonTitle(std::string title) {
    backButtonTitle_ = std::move(title);
    changed();
}

// An empty text counts as unset at each step: a back item with no display title, an empty
// back-button title and the title "Inbox" give "Inbox".
std::string NavigationItem::backTitle() const {
    if (backItem_ && !backItem_->displayTitle().empty()) return backItem_->displayTitle();
    if (!backButtonTitle_.empty()) return backButtonTitle_;
    if (!title_.empty()) return title_;
    return "Back";
}

void NavigationItem::setHidesBackButton(bool hides) {
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement) {
    supplementBack_ = supplement;
    changed();
}

void NavigationItem::setLeftBarButtonItems(Items items) {
    left_ = std::move(items);
    listenToItems();
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    // Null empties the side; a null entry in the list would be dereferenced by listenToItems().
    setLeftBarButtonItems(item ? Items{std::move(item)} : Items{});
}

void NavigationItem::setRightBarButtonItems(Items items) {
    right_ = std::move(items);
    listenToItems();
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    setRightBarButtonItems(item ? Items{std::move(item)} : Items{});
}

void NavigationItem::setChangeHandler(std::function<void()> handler) {
    changed_ = std::move(handler);
    listenToItems();
}

// Runs after a side or the handler is replaced, so current items carry the current handler; an
// empty handler disconnects them.
void NavigationItem::listenToItems() {
    for (const Items* side : {&left_, &right_}) {
        for (const std::shared_ptr<BarButtonItem>& item : *side) item->setChangeHandler(changed_);
    }
}

void NavigationItem::changed() const {
    if (changed_) changed_();
}

}  // namespace pf::ui
