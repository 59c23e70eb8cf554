// Reads arbitrary bytes as the grid service reads a cached tile: inflated under the tile's size
// cap, then cells looked up at the tile's corners and at positions taken from the input itself.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "platform/foundation/Gzip.h"

namespace {

using vbase::OVLocationIDService;

void lookUpAll(const pf::Data& tile, float latitude, float longitude) {
    const float corners[][2] = {{90, -180}, {45.06f, -135.06f}, {-90, 180}, {0, 0}, {-89.96f, 179.96f}};
    for (const auto& corner : corners) {
        (void)OVLocationIDService::calculateLocationIdForLat(corner[0], corner[1], tile);
    }
    (void)OVLocationIDService::calculateLocationIdForLat(latitude, longitude, tile);
    (void)OVLocationIDService::imageForLat(latitude, longitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    float position[2] = {0, 0};
    if (size >= sizeof(position)) std::memcpy(position, data, sizeof(position));
    const pf::Data input(data, data + size);
    if (auto tile = pf::Gzip::inflate(input, nullptr, OVLocationIDService::kTileBytes)) {
        if (tile->size() > OVLocationIDService::kTileBytes) __builtin_trap();
        lookUpAll(*tile, position[0], position[1]);
    }
    lookUpAll(input, position[0], position[1]);
    return 0;
}
