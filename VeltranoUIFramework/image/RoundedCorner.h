#pragma once

#include <optional>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"

namespace vui {

// Rounded corners of pictures. Sizes are in pixels of the receiver's bitmap.
class RoundedCorner {
public:
    // The receiver with alpha (premultiplied RGBA, its scale and orientation), clipped to a
    // rounded rectangle inset by `borderSize` on every side with corners of `cornerSize`. Both
    // are held to the picture: a negative one counts as 0, a border up to half the shorter side,
    // corners up to half the inset rectangle's; none for one that is not a finite number.
    static std::optional<pf::Image> roundedCornerImage(const pf::Image& image, double cornerSize, double borderSize);
    // Adds the rounded rectangle to the context's path: corners of the oval's width and height,
    // each held to half the rectangle's side; the plain rectangle when either is 0 (or under a
    // thousandth of a unit).
    static void addRoundedRectToPath(const pf::Rect& rect, pf::GraphicsContext& context, double ovalWidth,
                                     double ovalHeight);
};

}  // namespace vui
