#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace pf::ui {

// The button of one tab: a title, a picture (and one for the selected state), a badge value
// drawn in a red bubble at its corner, and a tag.
class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, std::shared_ptr<const Image> image, int tag = 0)
        : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);
    // The picture of the selected tab; the image when none.
    const std::shared_ptr<const Image>& selectedImage() const { return selectedImage_ ? selectedImage_ : image_; }
    void setSelectedImage(std::shared_ptr<const Image> image);
    // No badge when unset; an empty text draws a dot.
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::optional<std::string> value);
    const std::optional<Color>& badgeColor() const { return badgeColor_; }
    void setBadgeColor(const std::optional<Color>& color);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed() const {
        if (changed_) changed_();
    }

    std::string title_;
    std::shared_ptr<const Image> image_;
    std::shared_ptr<const Image> selectedImage_;
    std::optional<std::string> badgeValue_;
    std::optional<Color> badgeColor_;
    bool enabled_ = true;
    int tag_ = 0;
    std::function<void()> changed_;
};

}  // namespace pf::ui
