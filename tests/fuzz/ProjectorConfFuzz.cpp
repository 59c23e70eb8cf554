// Feeds arbitrary bytes to the reader of the player's projection lists, then projects a grid of
// places both ways with the configuration read and places the location marker: nothing may
// trap, and a marker that is placed has a position that is a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Veltrano/maps/player/MapView.h"
#include "Veltrano/maps/player/Projector.h"
#include "Veltrano/maps/player/ProjectorConf.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto list = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    if (!list) return 0;
    const auto conf = app::ProjectorConf::fromValue(*list);
    if (!conf) return 0;
    const app::Projector projector(*conf);
    for (double lon = -180; lon <= 180; lon += 30) {
        for (double lat = -90; lat <= 90; lat += 30) {
            const pf::Point at = projector.projectionTransform({lon, lat});
            const app::Geopoint back = projector.XYToLongLat(at);
            (void)back;
            const auto marker = app::MapView::markerPointFor(projector, static_cast<float>(lon), static_cast<float>(lat));
            if (marker && !marker->isFinite()) __builtin_trap();
        }
    }
    (void)projector.description();
    return 0;
}
