/*
 * Stores edits of one tab's content and calls the change handler after each, even when the value
 * is equal to the old one; inside a TabBar every such call rebuilds all of its buttons.
 */
#include "platform/ui/bars/TabBarItem.h"

namespace pf::ui {

void TabBarItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<const Image> image) {
    selectedImage_ = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> value) {
    badgeValue_ = std::move(value);
    changed();
}

void TabBarItem::setBadgeColor(const std::optional<Color>& color) {
    badgeColor_ = color;
    changed();
}

void TabBarItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

}  // namespace pf::ui
