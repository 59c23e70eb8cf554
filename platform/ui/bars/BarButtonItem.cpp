/*
 * Builds bar button items, answers what a bar should draw for them and runs their actions. The
 * factories fill in a new item directly, while the setters for its look store the value and then
 * call the change handler, through which the bar showing the item hears of it. The title and glyph
 * of a system kind are looked up when asked for, so they are not stored in the item. A tap ends in
 * performAction, which decides whether the action may run.
 */
#include "platform/ui/bars/BarButtonItem.h"

#include "platform/ui/view/View.h"

namespace pf::ui {
namespace {

using S = BarButtonItem::SystemItem;

// Has no default case, so that a compiler that checks enum switches can point out a kind added
// without a title. The return after the switch serves values outside the enumerators.
const char* systemTitle(S item) {
    switch (item) {
        case S::Done: return "Done";
        case S::Cancel: return "Cancel";
        case S::Edit: return "Edit";
        case S::Save: return "Save";
        case S::Add: return "Add";
        case S::FlexibleSpace:
        case S::FixedSpace: return "";
        case S::Compose: return "Compose";
        case S::Reply: return "Reply";
        case S::Action: return "Share";
        case S::Organize: return "Organize";
        case S::Bookmarks: return "Bookmarks";
        case S::Search: return "Search";
        case S::Refresh: return "Refresh";
        case S::Stop: return "Stop";
        case S::Camera: return "Camera";
        case S::Trash: return "Trash";
        case S::Play: return "Play";
        case S::Pause: return "Pause";
        case S::Rewind: return "Rewind";
        case S::FastForward: return "Fast Forward";
        case S::Undo: return "Undo";
        case S::Redo: return "Redo";
    }
    return "";
}

// Kinds shown as words (Done, Cancel, Edit, Save) and the two spaces fall to the default; the
// empty answer tells the view to use the title instead.
const char* glyph(S item) {
    switch (item) {
        case S::Add: return "+";
        case S::Stop: return "\u2715";
        case S::Refresh: return "\u21bb";
        case S::Action: return "\u21ea";
        case S::Search: return "\u2315";
        case S::Trash: return "\u2672";
        case S::Play: return "\u25b6";
        case S::Pause: return "\u2016";
        case S::Rewind: return "\u25c0\u25c0";
        case S::FastForward: return "\u25b6\u25b6";
        case S::Reply: return "\u21a9";
        case S::Compose: return "\u270e";
        case S::Bookmarks: return "\u2261";
        case S::Organize: return "\u25a4";
        case S::Camera: return "\u25c9";
        case S::Undo: return "\u21b6";
        case S::Redo: return "\u21b7";
        default: return "";
    }
}

}  // namespace

// The fields are set directly rather than through the setters: a new item has no change handler
// yet, so there is nobody to tell.
std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Style style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<const Image> image, Style style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(SystemItem kind, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = kind;
    // The platform draws its "Done" kind in the emphasised style.
    if (kind == SystemItem::Done || kind == SystemItem::Save) item->style_ = Style::Done;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

// A title set on the item goes before that of its system kind. An Add item answers "Add" until
// setTitle gives it another, and again once the title is set back to an empty string.
std::string BarButtonItem::displayTitle() const {
    if (!title_.empty() || !systemItem_) return title_;
    return systemTitle(*systemItem_);
}

// Depends on the system kind alone, so setting a title does not take the glyph away.
std::string BarButtonItem::systemGlyph() const { return systemItem_ ? glyph(*systemItem_) : ""; }

void BarButtonItem::setImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setStyle(Style style) {
    style_ = style;
    changed();
}

// Like the other setters here, this announces the change even when the value is the same as
// before.
void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void BarButtonItem::setTintColor(const std::optional<Color>& color) {
    tintColor_ = color;
    changed();
}

void BarButtonItem::setWidth(double width) {
    width_ = width;
    changed();
}

// An item without a system kind compares unequal to both values, as an empty optional never equals
// a value, so no separate test is needed.
bool BarButtonItem::isSpace() const {
    return systemItem_ == SystemItem::FlexibleSpace || systemItem_ == SystemItem::FixedSpace;
}

// Answers false without running anything for a disabled item, one without an action, or a space,
// even when a space was given an action.
bool BarButtonItem::performAction() {
    if (!enabled_ || !action_ || isSpace()) return false;
    // The action may replace the item's own action; run a copy.
    const Action action = action_;
    action(*this);
    return true;
}

// Does nothing while no bar listens. The handler may rebuild the bar's views, so the setters store
// the new value before they come here.
void BarButtonItem::changed() const {
    if (changed_) changed_();
}

}  // namespace pf::ui
