// Feeds arbitrary bytes to the tile container's validation and four-plane reader; whatever the
// reader accepts must have passed validation and be a picture of four-byte pixels.
#include <cstddef>
#include <cstdint>
#include <span>

#include "VeltranoBaseFramework/maps/tiles/MipmapFile.h"
#include "VeltranoBaseFramework/maps/tiles/OVGContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const bool valid = vbase::OVGContainer::validateOVG(bytes);
    const vbase::MipmapFile file = vbase::GetMipmapFile(bytes);
    for (std::int32_t level = 0; level < 3; ++level) {
        const std::uint8_t* entry = nullptr;
        const std::int32_t length = vbase::GetMipmapData(file, level, 0, &entry);
        if (length < 0 || (entry && entry + length > data + size)) __builtin_trap();
    }
    const std::optional<pf::Image> image = vbase::OVGContainer::createImageFromOVG(bytes);
    if (image && (!valid || image->bytesPerPixel() != 4)) __builtin_trap();
    return 0;
}
