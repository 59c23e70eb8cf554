#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace pf {

// Writes pictures as 8-bit grey, RGB or straight RGBA PNG (unfiltered rows, sRGB), compressed by
// libdeflate in one pass.
class PNGWriter {
public:
    // Nothing for a picture that does not compress or memory that runs out; `why` then says what
    // failed.
    static std::optional<Data> encode(const Image& image, std::string* why = nullptr);

private:
    static std::optional<Data> write(const Image& image, std::string* why);
};

}  // namespace pf
