/*
 * Reads small TopoJSON documents through Topology::read and checks both what it yields and how it
 * refuses bad input. Two tests take their text from a fixture with two neighbouring countries and
 * one from a fixture with a lake; the last builds its texts inline. A successful read is then
 * queried by object name for polygons or shared arcs, where an unknown name gives no value and a
 * known one without matches gives an empty list. A failed read must give no topology and fill the
 * error with a domain, a code and a prefixed message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/geo/Topology.h"

namespace {

using pf::geo::GeoPoint;
using pf::geo::Topology;

// A fixture that cannot be opened gives an empty string, not a failure here, so the test stops at
// its own check that read succeeded.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(VELTRANO_FIXTURES) + "/geo/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TopologyTest, DecodesQuantisedArcsAndStitchesRings) {
    pf::Error error;
    const auto topology = Topology::read(fixture("two-countries.json"), &error);
    ASSERT_TRUE(topology) << error.description();
    ASSERT_EQ(topology->arcs().size(), 3u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(topology->arcs()[2], (Topology::Line{{10.5, 50}, {11, 50}, {11, 50.25}, {10.5, 50.25}}));

    const auto countries = topology->polygons("countries");
    ASSERT_TRUE(countries);
    // The point and the empty geometry add nothing; the second country runs the shared arc backwards.
    ASSERT_EQ(countries->size(), 2u);
    // A ring is closed, so its first position is repeated at the end. Arcs that meet share their
    // joint: the two points of the common border and the four of the coast make 2 + 4 - 1 = 5.
    EXPECT_EQ((*countries)[0], (Topology::Polygon{{{10.5, 50}, {10.5, 50.25}, {10, 50.25}, {10, 50}, {10.5, 50}}}));
    EXPECT_EQ((*countries)[1], (Topology::Polygon{{{10.5, 50}, {11, 50}, {11, 50.25}, {10.5, 50.25}, {10.5, 50}}}));

    const auto land = topology->polygons("land");
    ASSERT_TRUE(land);
    ASSERT_EQ(land->size(), 1u);
    // Seven positions fit one outline around both countries: six different corners and the first
    // one again. The common border is not drawn inside it.
    EXPECT_EQ((*land)[0][0].size(), 7u);
    EXPECT_FALSE(topology->polygons("oceans"));
}

TEST(TopologyTest, SharedArcsAreThoseOfTwoDifferentGeometries) {
    const auto topology = Topology::read(fixture("two-countries.json"));
    ASSERT_TRUE(topology);
    // Between the two countries, not their coasts.
    EXPECT_EQ(topology->sharedArcs("countries"), (std::vector<Topology::Line>{{{10.5, 50}, {10.5, 50.25}}}));
    // One geometry shares nothing with itself.
    EXPECT_EQ(topology->sharedArcs("land"), std::vector<Topology::Line>{});
    // An object that is there but shares no arcs gives an empty list, while the unknown name below
    // gives no value at all.
    EXPECT_EQ(topology->sharedArcs("river"), std::vector<Topology::Line>{});
    EXPECT_FALSE(topology->sharedArcs("oceans"));
}

TEST(TopologyTest, ReadsPositionsInDegreesWithoutATransform) {
    const auto topology = Topology::read(fixture("lake.json"));
    ASSERT_TRUE(topology);
    const auto land = topology->polygons("land");
    ASSERT_TRUE(land);
    ASSERT_EQ(land->size(), 1u);
    ASSERT_EQ((*land)[0].size(), 2u);  // the shore and the lake in it
    // The indices are polygon, ring and position: the third position of the inner ring. The
    // numbers must come through unscaled.
    EXPECT_EQ((*land)[0][1][2], (GeoPoint{3, 3}));
}

TEST(TopologyTest, RefusesWhatIsNoTopology) {
    // One arc, so 0 is the highest valid index. A negative index means the arc at its bitwise
    // complement run backwards: -1 is arc 0, and -2 would be arc 1, which does not exist.
    const std::string arcs = R"("arcs":[[[0,0],[1,1]]])";
    // Each pass puts the geometry so far inside a new collection, ending with a polygon twenty
    // collections deep.
    const std::string nested = [] {
        std::string geometry = R"({"type":"Polygon","arcs":[[0]]})";
        for (int i = 0; i < 20; ++i) geometry = R"({"type":"GeometryCollection","geometries":[)" + geometry + "]}";
        return geometry;
    }();
    struct Case {
        std::string text;
        Topology::ErrorCode code;
    };
    // Codes follow the stage that refuses: syntax, then the top-level members, then arcs, then
    // geometries. In the transform case 1e300 times 1e300 exceeds a double's range and becomes
    // infinite. The index 18446744073709551615 is 2^64 - 1, which would turn into the valid index
    // -1 if it were squeezed into a signed 64-bit integer.
    const Case cases[] = {
        {"", Topology::kMalformedJSON},
        {R"({"type":"Topology","objects":{},)" + arcs, Topology::kMalformedJSON},  // cut short
        {"[1, 2]", Topology::kNotATopology},
        {"17", Topology::kNotATopology},
        {R"({"type":"FeatureCollection","objects":{},)" + arcs + "}", Topology::kNotATopology},
        {R"({"type":"Topology","objects":{}})", Topology::kNotATopology},
        {R"({"type":"Topology",)" + arcs + "}", Topology::kNotATopology},
        {R"({"type":"Topology","objects":{},"transform":{"scale":[1]},)" + arcs + "}", Topology::kNotATopology},
        {R"({"type":"Topology","objects":{},"arcs":[[[0,0],"a"]]})", Topology::kInvalidArc},
        {R"({"type":"Topology","objects":{},"arcs":[[[0,0],{"x":1}]]})", Topology::kInvalidArc},
        {R"({"type":"Topology","objects":{},"arcs":[[[0,0],[1]]]})", Topology::kInvalidArc},
        {R"({"type":"Topology","objects":{},"arcs":[[[0,0],[1,[2]]]]})", Topology::kInvalidArc},
        {R"({"type":"Topology","objects":{},"arcs":[[]]})", Topology::kInvalidArc},
        {R"({"type":"Topology","objects":{},"arcs":[[0,1]]})", Topology::kInvalidArc},
        {R"({"type":"Topology","objects":{},"arcs":7})", Topology::kInvalidArc},
        {R"({"type":"Topology","objects":{},)" + arcs + "," + arcs + "}", Topology::kInvalidArc},
        {R"({"type":"Topology","objects":{},"transform":{"scale":[1e300,1e300],"translate":[0,0]},)"
         R"("arcs":[[[1e300,0],[1e300,0]]]})",
         Topology::kInvalidArc},
        {R"({"type":"Topology","objects":{"a":{"type":"Polygon","arcs":[[1]]}},)" + arcs + "}", Topology::kInvalidGeometry},
        {R"({"type":"Topology","objects":{"a":{"type":"Polygon","arcs":[[-2]]}},)" + arcs + "}", Topology::kInvalidGeometry},
        {R"({"type":"Topology","objects":{"a":{"type":"Polygon","arcs":[[0.5]]}},)" + arcs + "}", Topology::kInvalidGeometry},
        {R"({"type":"Topology","objects":{"a":{"type":"Polygon","arcs":[[18446744073709551615]]}},)" + arcs + "}",
         Topology::kInvalidGeometry},
        {R"({"type":"Topology","objects":{"a":{"type":"Polygon","arcs":[[]]}},)" + arcs + "}", Topology::kInvalidGeometry},
        {R"({"type":"Topology","objects":{"a":{"type":"Circle","arcs":[[0]]}},)" + arcs + "}", Topology::kInvalidGeometry},
        {R"({"type":"Topology","objects":{"a":{"type":"Polygon"}},)" + arcs + "}", Topology::kInvalidGeometry},
        {R"({"type":"Topology","objects":{"a":{"type":"GeometryCollection"}},)" + arcs + "}", Topology::kInvalidGeometry},
        {R"({"type":"Topology","objects":{"a":3},)" + arcs + "}", Topology::kInvalidGeometry},
        {R"({"type":"Topology","objects":{"a":)" + nested + "}," + arcs + "}", Topology::kInvalidGeometry},
    };
    // Each text gets a fresh error, so a code left by an earlier case cannot satisfy a later one.
    for (const Case& c : cases) {
        pf::Error error;
        EXPECT_FALSE(Topology::read(c.text, &error)) << c.text;
        EXPECT_EQ(error.domain(), Topology::kErrorDomain) << c.text;
        EXPECT_EQ(error.code(), c.code) << c.text << ": " << error.localizedDescription();
        EXPECT_TRUE(error.localizedDescription().starts_with("TopoJSON: ")) << error.localizedDescription();
    }
}

}  // namespace
