#pragma once

#include <optional>

#include "platform/graphics/Image.h"
#include "platform/graphics/Size.h"

namespace vui {

// Alpha handling of pictures. Sizes and borders are in pixels; a picture made here is
// premultiplied RGBA at the receiver's scale and orientation.
class Alpha {
public:
    // Straight or premultiplied RGBA.
    static bool hasAlpha(const pf::Image& image);
    // The receiver when it has alpha, else the same pixels as premultiplied RGBA.
    static pf::Image imageWithAlpha(const pf::Image& image);
    // The picture enlarged by `border` on every side, the border fully transparent; none for a
    // negative border or a size past the cap.
    static std::optional<pf::Image> transparentBorderImage(const pf::Image& image, double border);
    // A grey picture of `size`: black everywhere, white inside the border.
    static std::optional<pf::Image> newBorderMask(double border, const pf::Size& size);
};

}  // namespace vui
