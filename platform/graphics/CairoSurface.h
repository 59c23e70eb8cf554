#pragma once

#include <cairo.h>

#include <memory>
#include <optional>

#include "platform/graphics/Image.h"

namespace pf {

// An owned Cairo image surface, and the moves of pixels between it and pf::Image. Cairo keeps
// 32-bit native-endian words per pixel: alpha, red, green and blue from the high byte down, the
// colours premultiplied; an opaque RGB surface leaves the alpha byte unused.
class CairoSurface {
public:
    struct Release {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    using Pointer = std::unique_ptr<cairo_surface_t, Release>;

    // A cleared surface (transparent, or black when opaque); none when Cairo refuses the size.
    static Pointer create(int width, int height, bool opaque);
    // The picture's pixels as a premultiplied ARGB surface of the same size, a copy of its own.
    static Pointer fromImage(const Image& image);
    // A surface to draw the picture from, never into: it reads the picture's pixels in Cairo's form,
    // converted by the first call and kept with the pixels from the second call on (every copy of
    // the picture shares them; the first call's words are shared while its surface lives).
    // Safe from any thread; each call answers a surface of its own over the shared words.
    static Pointer forDrawing(const Image& image);
    // An 8-bit coverage surface: a grey picture's brightness, any other picture's alpha.
    static Pointer alphaFromImage(const Image& image);
    // Premultiplied RGBA of an ARGB surface, RGB of an opaque one; rows without padding.
    static std::optional<Image> toImage(cairo_surface_t* surface, Error* error = nullptr);

    // Cairo's words of `count` pixels turned, in place, into the bytes of the picture's layout:
    // premultiplied RGBA, or RGB (the first 3 × count bytes) for an opaque surface.
    static void wordsToPixels(std::uint8_t* pixels, std::size_t count, bool opaque);
};

}  // namespace pf
