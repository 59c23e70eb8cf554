/*
 * Turns TopoJSON text into arcs in degrees and named objects that refer to them, then hands those
 * out as polygons or shared lines. Parsing streams the top-level arcs into plain point arrays and
 * keeps the rest as a JSON tree; a builder then decodes the arcs in place and flattens the tree's
 * geometries into lists of arc references. Each reference is checked against the arc count at that
 * point, so the later queries index the arcs without checking again. Errors travel as returned
 * `Error` values, an empty one meaning success, and the first one ends the read.
 */
#include "platform/geo/Topology.h"

#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace pf::geo {

namespace topology_detail {

using json = nlohmann::json;

Error failure(Topology::ErrorCode code, const std::string& description) {
    return Error::withDescription(Topology::kErrorDomain, code, "TopoJSON: " + description);
}

// Reads the document in one pass. The arcs, nearly all of a large file, go straight into arrays of
// numbers; everything else (type, transform, objects) is kept as a small JSON tree.
class TopologySAX : public nlohmann::json_sax<json> {
public:
    json root;
    // Raw positions: quantised deltas, or degrees when the file has no transform.
    std::vector<Topology::Line> arcs;
    bool sawArcs = false;
    Error error;

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    // The number goes on in two forms: a double for arc positions, and the raw integer for the
    // tree, because `arcList` accepts integers only and would refuse a reference stored as 3.0.
    bool number_integer(number_integer_t v) override { return number(static_cast<double>(v), v); }
    bool number_unsigned(number_unsigned_t v) override { return number(static_cast<double>(v), v); }
    bool number_float(number_float_t v, const string_t&) override { return number(v, v); }
    bool string(string_t& v) override { return value(v); }
    bool binary(binary_t&) override { return fail(Topology::kMalformedJSON, "binary values are no JSON text"); }

    bool start_object(std::size_t) override {
        if (arcsLevel_ > 0) return fail(Topology::kInvalidArc, "arcs hold arrays of positions, not objects");
        if (stack_.empty()) {
            root = json::object();
            stack_.push_back(&root);
            return true;
        }
        stack_.push_back(&add(json::object()));
        return true;
    }
    bool key(string_t& k) override {
        key_ = k;
        // A stack of one means the key belongs to the root. Geometries have "arcs" keys of their
        // own, deeper down, and those must reach the tree as ordinary arrays of references.
        if (stack_.size() == 1 && k == "arcs") {
            if (sawArcs) return fail(Topology::kInvalidArc, "\"arcs\" appears twice");
            arcsNext_ = true;
        }
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        if (arcsNext_) {
            arcsNext_ = false;
            sawArcs = true;
            arcsLevel_ = 1;
            return true;
        }
        if (arcsLevel_ > 0) return enterArcsArray();
        if (stack_.empty()) return fail(Topology::kNotATopology, "the document is no object");
        stack_.push_back(&add(json::array()));
        return true;
    }
    bool end_array() override {
        if (arcsLevel_ == 0) {
            stack_.pop_back();
            return true;
        }
        if (arcsLevel_ == 3 && coordinates_ < 2) return fail(Topology::kInvalidArc, "a position has fewer than two numbers");
        // An empty arc would make `stitched` drop a joint point that nothing replaces.
        if (arcsLevel_ == 2 && arcs.back().empty()) return fail(Topology::kInvalidArc, "an arc has no positions");
        // Arrays inside the arcs were never pushed on the stack, so closing one only steps the
        // level down; from level 1 it returns to 0 and later arrays go to the tree again.
        --arcsLevel_;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        if (!error) error = failure(Topology::kMalformedJSON, "not JSON at byte " + std::to_string(position) + ": " + e.what());
        return false;
    }

private:
    // Returning false makes the parser stop, so a handler can end the read with `return
    // fail(...)`; the first error is the one kept.
    bool fail(Topology::ErrorCode code, const std::string& description) {
        if (!error) error = failure(code, description);
        return false;
    }

    // Each opening bracket goes one level deeper: in `[[[5,7],[1,2]]]` the second starts a new
    // arc, the third a new position with its count at zero, and a fourth would have no meaning.
    bool enterArcsArray() {
        if (arcsLevel_ == 1) {
            arcs.emplace_back();
        } else if (arcsLevel_ == 2) {
            coordinates_ = 0;
        } else {
            return fail(Topology::kInvalidArc, "a position holds an array");
        }
        ++arcsLevel_;
        return true;
    }

    // In a position the first number opens a point and the second fills in its latitude; further
    // ones, such as a height, are counted but dropped, so [5, 7, 90] is kept as (5, 7).
    template <typename Number>
    bool number(double asDouble, Number raw) {
        if (arcsLevel_ == 0) return value(raw);
        if (arcsLevel_ != 3) return fail(Topology::kInvalidArc, "an arc holds a bare number where a position belongs");
        if (coordinates_ == 0) arcs.back().push_back({asDouble, 0});
        if (coordinates_ == 1) arcs.back().back().latitude = asDouble;
        ++coordinates_;
        return true;
    }

    template <typename Value>
    bool value(Value&& v) {
        if (arcsNext_ || arcsLevel_ > 0) return fail(Topology::kInvalidArc, "\"arcs\" must be an array of arcs of positions");
        if (stack_.empty()) return fail(Topology::kNotATopology, "the document is no object");
        add(json(std::forward<Value>(v)));
        return true;
    }

    // Into the innermost open object (under the last key) or array. References to a tree's values
    // stay valid while deeper values are added: a container grows only once its child is closed.
    json& add(json v) {
        json& parent = *stack_.back();
        if (parent.is_object()) {
            json& slot = parent[key_];
            slot = std::move(v);
            return slot;
        }
        parent.push_back(std::move(v));
        return parent.back();
    }

    std::vector<json*> stack_;
    // One key is enough for all depths, because a key's value follows it at once and `add` uses it
    // before a nested object can bring another.
    std::string key_;
    bool arcsNext_ = false;
    // 0 outside the arcs; 1 in their list, 2 in an arc, 3 in a position.
    int arcsLevel_ = 0;
    int coordinates_ = 0;
};

// None unless the value is an array of exactly two finite numbers; a missing field, passed in as
// null, fails the same way.
std::optional<std::array<double, 2>> numberPair(const json& value) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return std::nullopt;
    const std::array<double, 2> pair{value[0].get<double>(), value[1].get<double>()};
    if (!std::isfinite(pair[0]) || !std::isfinite(pair[1])) return std::nullopt;
    return pair;
}

}  // namespace topology_detail

// Turns the kept tree into arcs in degrees and flattened geometries, checking every reference.
class TopologyBuilder {
public:
    using json = topology_detail::json;

    explicit TopologyBuilder(Topology& topology) : topology_(topology) {}

    // Works in place on arcs already moved into the topology. Quantised positions are differences
    // from the one before, so the running sum is taken first and scaled after: with scale 0.5 and
    // translate -180, x deltas of 10 and 3 become -175 and -173.5. Without a transform the numbers
    // are degrees already and are only checked.
    Error decodeArcs(const json& root) {
        const auto transform = root.find("transform");
        if (transform == root.end()) return checkFinite();
        if (!transform->is_object()) return invalid(Topology::kNotATopology, "\"transform\" is no object");
        const auto scale = topology_detail::numberPair(transform->value("scale", json()));
        const auto translate = topology_detail::numberPair(transform->value("translate", json()));
        if (!scale || !translate) {
            return invalid(Topology::kNotATopology, "\"transform\" needs two finite numbers each for scale and translate");
        }
        for (Topology::Line& arc : topology_.arcs_) {
            // The sums start afresh in each arc, whose first position therefore counts from zero;
            // carrying them over would shift the arcs that follow.
            double x = 0;
            double y = 0;
            for (GeoPoint& p : arc) {
                x += p.longitude;
                y += p.latitude;
                p = {x * (*scale)[0] + (*translate)[0], y * (*scale)[1] + (*translate)[1]};
            }
        }
        return checkFinite();
    }

    Error readObjects(const json& root) {
        const auto objects = root.find("objects");
        if (objects == root.end() || !objects->is_object()) return invalid(Topology::kNotATopology, "no \"objects\"");
        for (const auto& [name, geometry] : objects->items()) {
            object_ = name;
            std::vector<Topology::Geometry> flat;
            if (Error error = readGeometry(geometry, flat, 0)) return error;
            // An object holding nothing but points still gets an entry, with an empty list, so
            // that queries can tell it from an object the file lacks.
            topology_.objects_.emplace(name, std::move(flat));
        }
        return {};
    }

private:
    // Deeper collections than this are taken for hostile input, not geography.
    static constexpr int kDeepestCollection = 16;

    Error invalid(Topology::ErrorCode code, const std::string& description) const {
        return topology_detail::failure(code, description);
    }
    Error invalidGeometry(const std::string& description) const {
        return invalid(Topology::kInvalidGeometry, "object \"" + object_ + "\": " + description);
    }

    // Finite input is not enough: summing deltas or multiplying by a large scale can overflow to
    // infinity, so the decoded values are checked.
    Error checkFinite() const {
        for (const Topology::Line& arc : topology_.arcs_) {
            for (const GeoPoint& p : arc) {
                if (!std::isfinite(p.longitude) || !std::isfinite(p.latitude)) {
                    return invalid(Topology::kInvalidArc, "an arc has a position out of range");
                }
            }
        }
        return {};
    }

    // Appends to `into` one shape for a line or polygon type, however many lines or polygons it
    // has, so a country of many islands stays a single geometry, which `sharedArcs` depends on to
    // tell neighbours apart. Null and point types succeed and add nothing.
    Error readGeometry(const json& geometry, std::vector<Topology::Geometry>& into, int depth) const {
        if (!geometry.is_object()) return invalidGeometry("a geometry is no object");
        const auto type = geometry.find("type");
        if (type == geometry.end()) return invalidGeometry("a geometry has no type");
        if (type->is_null()) return {};
        if (!type->is_string()) return invalidGeometry("a geometry's type is no text");
        const std::string& name = type->get_ref<const std::string&>();
        if (name == "GeometryCollection") return readCollection(geometry, into, depth);
        if (name == "Point" || name == "MultiPoint") return {};
        const auto arcs = geometry.find("arcs");
        if (arcs == geometry.end()) return invalidGeometry("a " + name + " has no arcs");
        Topology::Geometry shape;
        Error error;
        // The four types differ only in how deep their arcs nest. Wrapping the single form in a
        // one-element array gives it the depth of the multi form: a LineString's [0, 1] becomes
        // [[0, 1]], one line of two arcs.
        if (name == "LineString") {
            error = readLines(json::array({*arcs}), shape.lines);
        } else if (name == "MultiLineString") {
            error = readLines(*arcs, shape.lines);
        } else if (name == "Polygon") {
            error = readPolygons(json::array({*arcs}), shape.polygons);
        } else if (name == "MultiPolygon") {
            error = readPolygons(*arcs, shape.polygons);
        } else {
            return invalidGeometry("unknown geometry type \"" + name + "\"");
        }
        if (error) return error;
        into.push_back(std::move(shape));
        return {};
    }

    Error readCollection(const json& geometry, std::vector<Topology::Geometry>& into, int depth) const {
        // The object's own geometry is at depth 0, so sixteen collections may nest and a
        // seventeenth is refused, which bounds the recursion.
        if (depth >= kDeepestCollection) return invalidGeometry("geometry collections nested too deep");
        const auto members = geometry.find("geometries");
        if (members == geometry.end() || !members->is_array()) return invalidGeometry("a collection has no geometries");
        for (const json& member : *members) {
            if (Error error = readGeometry(member, into, depth + 1)) return error;
        }
        return {};
    }

    Error readPolygons(const json& polygons, std::vector<std::vector<Topology::ArcList>>& into) const {
        if (!polygons.is_array()) return invalidGeometry("polygons are no array");
        for (const json& rings : polygons) {
            std::vector<Topology::ArcList> polygon;
            if (Error error = readLines(rings, polygon)) return error;
            if (polygon.empty()) return invalidGeometry("a polygon has no rings");
            into.push_back(std::move(polygon));
        }
        return {};
    }

    Error readLines(const json& lines, std::vector<Topology::ArcList>& into) const {
        if (!lines.is_array()) return invalidGeometry("arc lists are no array");
        for (const json& line : lines) {
            auto list = arcList(line);
            if (!list) return invalidGeometry("a line or ring lists no valid arcs (of " + std::to_string(arcCount()) + ")");
            into.push_back(std::move(*list));
        }
        return {};
    }

    std::int64_t arcCount() const { return static_cast<std::int64_t>(topology_.arcs_.size()); }

    // None for an empty list, for a reference that is not an integer, or for one that points past
    // the arcs. With 3 arcs the valid references are 0 to 2 and -1 to -3.
    std::optional<Topology::ArcList> arcList(const json& line) const {
        if (!line.is_array() || line.empty()) return std::nullopt;
        Topology::ArcList list;
        list.reserve(line.size());
        for (const json& reference : line) {
            if (!reference.is_number_integer()) return std::nullopt;
            // Checked before the signed read below, where an unsigned value above the 64-bit
            // signed range would turn negative and could pass for a reversed arc.
            if (reference.is_number_unsigned() &&
                reference.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                return std::nullopt;
            }
            const std::int64_t index = reference.get<std::int64_t>();
            // The complement, unlike negation, cannot overflow: the lowest 64-bit value maps to
            // the highest, which the count check then refuses.
            const std::int64_t arc = index < 0 ? ~index : index;
            if (arc < 0 || arc >= arcCount()) return std::nullopt;
            list.push_back(static_cast<std::int32_t>(index));
        }
        return list;
    }

    Topology& topology_;
    std::string object_;
};

std::optional<Topology> Topology::read(std::string_view text, Error* error) {
    topology_detail::TopologySAX sax;
    const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    const auto fail = [&](Error e) -> std::optional<Topology> {
        if (error) *error = std::move(e);
        return std::nullopt;
    };
    if (!parsed) {
        return fail(sax.error ? sax.error : topology_detail::failure(kMalformedJSON, "the text is no JSON document"));
    }
    const auto type = sax.root.find("type");
    if (!sax.root.is_object() || type == sax.root.end() || *type != "Topology") {
        return fail(topology_detail::failure(kNotATopology, "the document's type is not \"Topology\""));
    }
    if (!sax.sawArcs) return fail(topology_detail::failure(kNotATopology, "no \"arcs\""));
    Topology topology;
    // The arcs must be in place before the builder runs: it decodes them there and checks
    // references against their count.
    topology.arcs_ = std::move(sax.arcs);
    TopologyBuilder builder(topology);
    if (Error e = builder.decodeArcs(sax.root)) return fail(std::move(e));
    if (Error e = builder.readObjects(sax.root)) return fail(std::move(e));
    return topology;
}

// For references {0, -3} arc 0 is followed by arc 2 run backwards, as ~-3 is 2. With arc 0 as A B
// C and arc 2 as E D C, the shared C is dropped once and the line is A B C D E.
Topology::Line Topology::stitched(const ArcList& list) const {
    Line line;
    for (const std::int32_t reference : list) {
        const bool reversed = reference < 0;
        const Line& arc = arcs_[static_cast<std::size_t>(reversed ? ~reference : reference)];
        // Each arc starts where the one before ended.
        if (!line.empty()) line.pop_back();
        if (reversed) {
            line.insert(line.end(), arc.rbegin(), arc.rend());
        } else {
            line.insert(line.end(), arc.begin(), arc.end());
        }
    }
    return line;
}

std::optional<std::vector<Topology::Polygon>> Topology::polygons(std::string_view object) const {
    const auto found = objects_.find(object);
    if (found == objects_.end()) return std::nullopt;
    std::vector<Polygon> polygons;
    for (const Geometry& geometry : found->second) {
        for (const std::vector<ArcList>& rings : geometry.polygons) {
            Polygon polygon;
            polygon.reserve(rings.size());
            for (const ArcList& ring : rings) polygon.push_back(stitched(ring));
            polygons.push_back(std::move(polygon));
        }
    }
    return polygons;
}

// Goes through the object's geometries once, noting the first to use each arc; a use by a
// different one marks it shared. The arc's direction is ignored, since neighbours usually run
// along a border in opposite ways. The result holds arcs in index order as stored, not joined into
// longer lines.
std::optional<std::vector<Topology::Line>> Topology::sharedArcs(std::string_view object) const {
    const auto found = objects_.find(object);
    if (found == objects_.end()) return std::nullopt;
    constexpr std::size_t kUnused = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> firstUser(arcs_.size(), kUnused);
    std::vector<bool> shared(arcs_.size(), false);
    const auto use = [&](std::int32_t reference, std::size_t geometry) {
        const auto arc = static_cast<std::size_t>(reference < 0 ? ~reference : reference);
        if (firstUser[arc] == kUnused) {
            firstUser[arc] = geometry;
        } else if (firstUser[arc] != geometry) {
            shared[arc] = true;
        }
    };
    const std::vector<Geometry>& geometries = found->second;
    for (std::size_t g = 0; g < geometries.size(); ++g) {
        for (const auto& rings : geometries[g].polygons) {
            for (const ArcList& ring : rings) {
                for (const std::int32_t reference : ring) use(reference, g);
            }
        }
        for (const ArcList& line : geometries[g].lines) {
            for (const std::int32_t reference : line) use(reference, g);
        }
    }
    std::vector<Line> lines;
    for (std::size_t arc = 0; arc < arcs_.size(); ++arc) {
        if (shared[arc]) lines.push_back(arcs_[arc]);
    }
    return lines;
}

}  // namespace pf::geo
