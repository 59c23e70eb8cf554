/*
 * Loads land and borders for one map scale and caches them for the drawing threads. A request for
 * a scale goes through a once-flag to `load`, which reads two TopoJSON files, takes land polygons
 * from one and arcs shared between countries from the other, and reshapes both for a flat map
 * whose edges lie at longitude ±180. Rings gain a detour along the edge and pole, while borders
 * are cut there. A missing file or object leaves the scale without a layer instead of with a
 * partial one.
 */
#include "platform/geo/WorldAtlas.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/geo/Topology.h"

namespace pf::geo {

namespace atlas_detail {

const char* scaleName(WorldAtlas::Detail detail) {
    switch (detail) {
        case WorldAtlas::Detail::Small: return "110m";
        case WorldAtlas::Detail::Medium: return "50m";
        case WorldAtlas::Detail::Large: return "10m";
    }
    return "110m";
}

std::optional<Topology> readTopology(const std::filesystem::path& file, Error* error) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        if (error) {
            *error = Error::withDescription(WorldAtlas::kErrorDomain, WorldAtlas::kMissingFile,
                                            "cannot read " + file.string() + " (scripts/setup.sh fetches it)");
        }
        return std::nullopt;
    }
    Error failure;
    auto topology = Topology::read(text.str(), &failure);
    if (!topology && error) {
        *error = Error::withDescription(failure.domain(), failure.code(),
                                        file.filename().string() + ": " + failure.localizedDescription());
    }
    return topology;
}

Error missingObject(const std::filesystem::path& file, const char* object) {
    return Error::withDescription(WorldAtlas::kErrorDomain, WorldAtlas::kMissingObject,
                                  file.filename().string() + " has no object \"" + object + "\"");
}

// Where a ring's segment jumps across the 180th meridian, the latitude it crosses at.
double crossingLatitude(const GeoPoint& from, const GeoPoint& to, double edge) {
    // Unwraps the far end so the segment can be interpolated straight: from (170, -80) to (-170,
    // -84) with edge 180 the end becomes 190, `t` is 10/20 and the latitude -82. A jump from 180
    // to -180 gives a span of 0, hence the guard in `t`.
    const double toLongitude = to.longitude + (edge > 0 ? 360 : -360);
    const double span = toLongitude - from.longitude;
    const double t = span == 0 ? 0 : (edge - from.longitude) / span;
    return from.latitude + t * (to.latitude - from.latitude);
}

// On the sphere a ring round a pole crosses the 180th meridian; on the flat map it runs to the
// meridian, along it to the pole, across the map's edge and back.
std::vector<GeoPoint> aroundThePole(const std::vector<GeoPoint>& ring) {
    std::vector<GeoPoint> flat;
    flat.reserve(ring.size() + 4);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        flat.push_back(ring[i]);
        if (i + 1 == ring.size()) break;
        const GeoPoint& from = ring[i];
        const GeoPoint& to = ring[i + 1];
        const double jump = to.longitude - from.longitude;
        if (std::fabs(jump) <= 180) continue;
        const double edge = jump < 0 ? 180 : -180;
        const double latitude = crossingLatitude(from, to, edge);
        const double pole = latitude < 0 ? -90 : 90;
        // A segment from (170, -80) to (-170, -84) gains (180, -82), (180, -90), (-180, -90) and
        // (-180, -82), in this order, so the outline stays unbroken and takes in the strip down to
        // the pole.
        flat.insert(flat.end(), {{edge, latitude}, {edge, pole}, {-edge, pole}, {-edge, latitude}});
    }
    return flat;
}

// Borders never cross the 180th meridian on the flat map: a jump across it splits the line.
void addSplitAtTheEdge(const std::vector<GeoPoint>& line, std::vector<GeoChain>& into) {
    std::vector<GeoPoint> piece;
    for (const GeoPoint& p : line) {
        if (!piece.empty() && std::fabs(p.longitude - piece.back().longitude) > 180) {
            if (piece.size() >= 2) into.emplace_back(std::move(piece));
            // A moved-from vector is valid but unspecified, so it is cleared before reuse; this
            // also drops a lone point, which makes no line.
            piece.clear();
        }
        piece.push_back(p);
    }
    if (piece.size() >= 2) into.emplace_back(std::move(piece));
}

}  // namespace atlas_detail

WorldAtlas::WorldAtlas(std::filesystem::path folder) : folder_(std::move(folder)) {}

const WorldAtlas& WorldAtlas::shared() {
    static const WorldAtlas atlas{std::filesystem::path(VELTRANO_WORLD_ATLAS_DIR)};
    return atlas;
}

// A whole world 1024 pixels wide is 360 / 1024, about 0.35 degrees per pixel, and gets Small; at
// 4096 pixels it is about 0.09 and gets Medium.
WorldAtlas::Detail WorldAtlas::detailFor(double degreesPerPixel) {
    if (degreesPerPixel >= 0.15) return Detail::Small;
    if (degreesPerPixel >= 0.02) return Detail::Medium;
    return Detail::Large;
}

// A failed load also uses up the flag, so files added later are not picked up by this atlas. The
// slot is not written again after that, so the returned pointer stays good for as long as the
// atlas lives.
const WorldAtlas::Layer* WorldAtlas::layer(Detail detail) const {
    const auto index = static_cast<std::size_t>(detail);
    std::call_once(loaded_[index], [&] {
        Error error;
        layers_[index] = load(folder_, detail, &error);
        if (!layers_[index]) Log::notice("no world geography at 1:" + std::string(atlas_detail::scaleName(detail)) + ": " +
                                         error.localizedDescription());
    });
    return layers_[index] ? &*layers_[index] : nullptr;
}

std::optional<WorldAtlas::Layer> WorldAtlas::load(const std::filesystem::path& folder, Detail detail, Error* error) {
    const std::string scale = atlas_detail::scaleName(detail);
    const std::filesystem::path landFile = folder / ("land-" + scale + ".json");
    const std::filesystem::path countriesFile = folder / ("countries-" + scale + ".json");
    const auto land = atlas_detail::readTopology(landFile, error);
    if (!land) return std::nullopt;
    const auto countries = atlas_detail::readTopology(countriesFile, error);
    if (!countries) return std::nullopt;
    const auto polygons = land->polygons("land");
    const auto borders = countries->sharedArcs("countries");
    if (!polygons || !borders) {
        // Land is checked first, so when both objects are lacking the error names the land file.
        if (error) *error = atlas_detail::missingObject(polygons ? countriesFile : landFile, polygons ? "countries" : "land");
        return std::nullopt;
    }
    Layer layer;
    for (const Topology::Polygon& polygon : *polygons) {
        for (const Topology::Line& ring : polygon) {
            // Fewer than three points enclose no area.
            if (ring.size() >= 3) layer.land.emplace_back(atlas_detail::aroundThePole(ring));
        }
    }
    for (const Topology::Line& line : *borders) atlas_detail::addSplitAtTheEdge(line, layer.borders);
    return layer;
}

}  // namespace pf::geo
