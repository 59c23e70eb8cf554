#pragma once

#include <cairo.h>

#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/Image.h"

namespace pf {

// A cleared Cairo surface whose pixel memory becomes the picture drawn into it: once drawing is
// done, one pass over that memory turns Cairo's words into the picture's bytes in place, and the
// memory moves into the pf::Image without a copy. Premultiplied RGBA, or RGB when opaque, as
// CairoSurface::toImage answers.
class PictureSurface {
public:
    // None when Cairo refuses the size.
    static std::optional<PictureSurface> create(int width, int height, bool opaque);

    cairo_surface_t* surface() const { return surface_.get(); }
    // Ends the surface (whoever still holds it draws nothing more) and answers the picture.
    std::optional<Image> takeImage(Error* error = nullptr);

private:
    PictureSurface(Data pixels, CairoSurface::Pointer surface, int width, int height, bool opaque);

    Data pixels_;
    CairoSurface::Pointer surface_;
    int width_;
    int height_;
    bool opaque_;
};

}  // namespace pf
