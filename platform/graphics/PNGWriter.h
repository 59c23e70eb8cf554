#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace pf {

// Writes pictures as 8-bit grey, RGB or straight RGBA PNG (unfiltered rows, sRGB). A large picture
// is cut into bands of rows that are compressed at the same time on several threads and joined
// into one zlib stream, as the format allows: compressing took a quarter of the time of a run
// that writes screen pictures, all of it on one core.
class PNGWriter {
public:
    // Nothing for a picture zlib refuses or memory that runs out; `why` then says
    // what failed.
    static std::optional<Data> encode(const Image& image, std::string* why = nullptr);
    // With this many bands whatever the picture's size and the machine's cores (tests).
    static std::optional<Data> encode(const Image& image, unsigned bands, std::string* why);

    // Below this many bytes of rows a picture is compressed in one band, on the calling thread.
    static constexpr std::size_t kBandedBytes = 1u << 20;

private:
    static std::optional<Data> write(const Image& image, unsigned bands, std::string* why);
};

}  // namespace pf
