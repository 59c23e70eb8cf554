#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "VeltranoBaseFramework/maps/tiles/ImageData.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace vbase {

// The packed tile container " OVG" that the map server may send in place of a picture: up to 24
// levels, each a table of up to 24 encoded pictures. Little-endian; offsets count from the first
// byte. Every offset and length is added in 64 bits, so no table can point past the block by
// wrapping around. The map service offers these operations under the same names.
class OVGContainer {
public:
    static constexpr std::uint32_t kMagic = 0x47564F20;  // the bytes " OVG"
    static constexpr std::uint32_t kMaximumLevelCount = 24;
    static constexpr std::int32_t kMaximumEntryCount = 24;
    static constexpr std::int32_t kMaximumSecondWord = 12000;
    static constexpr std::size_t kHeaderSize = 8;
    static constexpr std::size_t kLevelRecordSize = 16;
    static constexpr std::size_t kEntryRecordSize = 8;

    // Whether every table and every entry's bytes lie inside `bytes` within the bounds above.
    // The entries are not decoded.
    static bool validateOVG(std::span<const std::uint8_t> bytes);

    // A valid container of 4 to 6 levels whose levels 0 to 3 hold, as their first entries, grey
    // pictures of one size: those four planes interleaved into the red, green and blue bytes and
    // the fourth byte of RGBX pixels. Nothing for anything else.
    static std::optional<pf::Image> createImageFromOVG(std::span<const std::uint8_t> bytes);

    // The picture's pixel bytes, copied only when they are exactly height × width × (1 when
    // `loadAsGrayscale`, else 4) bytes; no conversion takes place.
    static ImageData createImageDataFromImage(const pf::Image& image, bool loadAsGrayscale);
};

// Writes `count` four-byte groups a[i] b[i] c[i] d[i]; stops early where a span ends.
void MapInterleave4Bytes(std::span<std::uint8_t> target, std::span<const std::uint8_t> a,
                         std::span<const std::uint8_t> b, std::span<const std::uint8_t> c,
                         std::span<const std::uint8_t> d, std::int32_t count);

}  // namespace vbase
