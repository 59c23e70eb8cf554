// Feeds arbitrary bytes to the TopoJSON reader; what it accepts must give polygons and shared arcs
// whose points are all finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/geo/Topology.h"

namespace {

void requireFinite(const pf::geo::Topology::Line& line) {
    for (const pf::geo::GeoPoint& p : line) {
        if (!std::isfinite(p.longitude) || !std::isfinite(p.latitude)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto topology = pf::geo::Topology::read(text);
    if (!topology) return 0;
    for (const char* object : {"land", "countries"}) {
        if (const auto polygons = topology->polygons(object)) {
            for (const auto& polygon : *polygons) {
                for (const auto& ring : polygon) requireFinite(ring);
            }
        }
        if (const auto lines = topology->sharedArcs(object)) {
            for (const auto& line : *lines) requireFinite(line);
        }
    }
    return 0;
}
