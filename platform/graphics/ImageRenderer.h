#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Size.h"

namespace pf {

// Draws offscreen pictures of a size in points at a scale: the drawing sees a context whose user
// space is points with y pointing down from the top-left corner, made current on the calling
// thread for as long as it runs. Any thread may render; each rendering has its own bitmap.
class ImageRenderer {
public:
    static constexpr const char* kErrorDomain = "ImageRendererErrorDomain";
    enum ErrorCode : std::int64_t { kInvalidSize = 1 };

    // A scale of 0 or less draws at 1. An opaque picture starts black, any other transparent.
    ImageRenderer(const Size& size, double scale, bool opaque = false);

    const Size& size() const { return size_; }
    double scale() const { return scale_; }

    // The picture, at the renderer's scale; an error value when the pixel size is empty, not a
    // number or past pf::Image's cap.
    std::optional<Image> image(const std::function<void(GraphicsContext&)>& draw, Error* error = nullptr) const;

private:
    Size size_;
    double scale_;
    bool opaque_;
};

}  // namespace pf
