#pragma once

#include <optional>

#include "platform/graphics/BitmapContext.h"

namespace vui {

// The premultiplied bitmap the image operations draw into, from a pixel size that comes from the
// caller: sizes that are no finite number, round to nothing or pass the picture cap get none,
// the cap with a log line (the others are ordinary "nothing to draw" answers).
class PixelCanvas {
public:
    static std::optional<pf::BitmapContext> create(double width, double height);
    // The pixel count a size in pixels rounds to; 0 for none.
    static int pixels(double length);
};

}  // namespace vui
