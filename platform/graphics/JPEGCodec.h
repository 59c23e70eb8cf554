#pragma once

#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace pf {

// JPEG on libjpeg-turbo. Damaged data, even what the library would only warn about, is refused.
class JPEGCodec {
public:
    static bool hasSignature(const Data& bytes);
    static std::optional<Image> decode(const Data& bytes, int maximumDimension, Error* error);
    // Grey or RGB; the caller converts other layouts first.
    static std::optional<Data> encode(const Image& image, int quality, Error* error);
};

}  // namespace pf
