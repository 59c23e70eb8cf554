#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace pf {

// Writes 8-bit grey, RGB or straight RGBA pictures as PNG (unfiltered rows, sRGB). A large picture
// is cut into bands of rows that are compressed at the same time on several threads and joined
// into one zlib stream, as the format allows: compressing took a quarter of the time of a run
// that writes screen pictures, all of it on one core.
class PNGWriter {
public:
    // Nothing for another layout or a picture zlib refuses; `why` then says what failed.
    static std::optional<Data> encode(const Image& image, std::string* why = nullptr);

    // Below this many bytes of rows a picture is compressed in one band, on the calling thread.
    static constexpr std::size_t kBandedBytes = 1u << 20;
};

}  // namespace pf
