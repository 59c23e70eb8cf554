#pragma once

#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace pf {

// PNG on libpng's simplified interface, which keeps its own error recovery inside the library.
class PNGCodec {
public:
    static bool hasSignature(const Data& bytes);
    static std::optional<Image> decode(const Data& bytes, int maximumDimension, Error* error);
    // Grey, RGB or straight RGBA; the caller converts premultiplied pixels first.
    static std::optional<Data> encode(const Image& image, Error* error);
};

}  // namespace pf
