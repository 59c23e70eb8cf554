#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"

namespace pf {

// A bitmap to draw into: premultiplied ARGB that starts transparent, or opaque RGB that starts
// black. Coordinates are pixels with the origin at the bottom-left corner and y pointing up, as the
// platform's bitmap contexts have them; translate and scale change that (a translation by the
// height and a scale of (1, −1) make y point down from the top). Drawing blends over what is there.
// Fill and stroke colours start black, the line width at 1.
class BitmapContext : public GraphicsContext {
public:
    static constexpr const char* kErrorDomain = "BitmapContextErrorDomain";
    enum ErrorCode : std::int64_t { kInvalidSize = 1 };
    enum class Format { PremultipliedARGB, OpaqueRGB };

    static std::optional<BitmapContext> create(int width, int height, Format format, Error* error = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }

    // What has been drawn so far: premultiplied RGBA, or RGB from an opaque context; scale 1.
    std::optional<Image> makeImage(Error* error = nullptr) const;

private:
    BitmapContext(int width, int height, Format format, cairo_surface_t* surface);

    int width_;
    int height_;
    Format format_;
};

}  // namespace pf
