// Feeds arbitrary bytes to the PNG and JPEG decoders, with a small size cap so huge headers stay
// cheap; whatever decodes must encode and decode again.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pf::Data input(data, data + size);
    pf::Error error;
    std::optional<pf::Image> image = pf::Image::decode(input, &error, 512);
    if (!image) return 0;
    std::optional<pf::Data> png = image->pngData();
    if (!png) __builtin_trap();
    std::optional<pf::Image> again = pf::Image::decode(*png);
    if (!again || again->bytes() != image->converted(image->layout()).bytes()) __builtin_trap();
    return 0;
}
