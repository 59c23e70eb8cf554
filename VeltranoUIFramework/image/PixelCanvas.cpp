/*
 * Turns a requested size into a bitmap to draw in, or into no bitmap when the size is unusable.
 * create depends on pixels to map bad lengths to 0 and oversized ones to a value just past the
 * cap.
 */
#include "VeltranoUIFramework/image/PixelCanvas.h"

#include <cmath>

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace vui {

int PixelCanvas::pixels(double length) {
    if (!std::isfinite(length) || length < 0.5) return 0;
    // Stopping here keeps a huge length from overflowing the integer conversion.
    if (length > pf::Image::kMaximumDimension) return pf::Image::kMaximumDimension + 1;
    return static_cast<int>(std::lround(length));
}

std::optional<pf::BitmapContext> PixelCanvas::create(double width, double height) {
    const int w = pixels(width);
    const int h = pixels(height);
    if (w == 0 || h == 0) return std::nullopt;
    if (w > pf::Image::kMaximumDimension || h > pf::Image::kMaximumDimension) {
        pf::Log::write(pf::format("*** error: a picture of %.0f x %.0f pixels passes the cap of %d", width, height,
                                  pf::Image::kMaximumDimension));
        return std::nullopt;
    }
    return pf::BitmapContext::create(w, h, pf::BitmapContext::Format::PremultipliedARGB);
}

}  // namespace vui
