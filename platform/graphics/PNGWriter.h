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
    // failed. The picture is let go once its rows are made: a large one is not held beside its
    // rows and their compressed stream.
    static std::optional<Data> encode(Image image, std::string* why = nullptr);

private:
    static std::optional<Data> write(Image image, std::string* why);
};

}  // namespace pf
