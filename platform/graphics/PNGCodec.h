#pragma once

#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace pf {

// PNG read on libpng's simplified interface, which keeps its own error recovery inside the
// library; written by `PNGWriter`.
class PNGCodec {
public:
    static bool hasSignature(const Data& bytes);
    static std::optional<Image> decode(const Data& bytes, int maximumDimension, Error* error);
    // Premultiplied and RGBX pictures are converted to straight RGBA and RGB first. The picture is
    // let go once its rows are made.
    static std::optional<Data> encode(Image image, Error* error);
};

}  // namespace pf
