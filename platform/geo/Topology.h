#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/geo/GeoPoint.h"

namespace pf::geo {

// A topology as TopoJSON files carry it: arcs of points that neighbouring shapes share, and named
// objects whose geometries list the arcs they are made of by index (the one's complement of an
// index stands for the arc run backwards). Quantised files, with a "transform", are decoded to
// degrees. Points and multipoints are accepted and left out: the maps draw areas and lines.
class Topology {
public:
    static constexpr const char* kErrorDomain = "TopologyErrorDomain";
    enum ErrorCode : std::int64_t {
        kMalformedJSON = 1,
        kNotATopology = 2,
        kInvalidArc = 3,
        kInvalidGeometry = 4,
    };

    using Line = std::vector<GeoPoint>;
    // The outer ring first, then its holes; a ring's last point need not repeat its first.
    using Polygon = std::vector<Line>;

    // None, with the reason in `error`, for text that is no valid topology.
    static std::optional<Topology> read(std::string_view text, Error* error = nullptr);

    const std::vector<Line>& arcs() const { return arcs_; }
    bool hasObject(std::string_view name) const { return objects_.find(name) != objects_.end(); }

    // Every polygon of the object's geometries, its rings stitched from their arcs; none when the
    // topology has no such object.
    std::optional<std::vector<Polygon>> polygons(std::string_view object) const;
    // The arcs that two different geometries of the object both run along, each once: of
    // countries, the borders between neighbours, without the coasts. None without the object.
    std::optional<std::vector<Line>> sharedArcs(std::string_view object) const;

private:
    // Arc references: an index, or its one's complement for the arc reversed.
    using ArcList = std::vector<std::int32_t>;
    struct Geometry {
        std::vector<std::vector<ArcList>> polygons;
        std::vector<ArcList> lines;
    };
    friend class TopologyBuilder;

    Line stitched(const ArcList& list) const;

    std::vector<Line> arcs_;
    // A geometry collection's members, nested ones flattened.
    std::map<std::string, std::vector<Geometry>, std::less<>> objects_;
};

}  // namespace pf::geo
