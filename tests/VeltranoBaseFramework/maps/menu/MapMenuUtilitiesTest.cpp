/*
 * Checks how menu trees are flattened, searched and matched against a map region. Builder
 * functions make layers and nested groups in memory, and two others turn results into lists of
 * ids, so the tests compare plain strings. The later tests work out what percentage of a region a
 * layer's rectangles cover and which layer is chosen on that basis. No state is shared between the
 * tests.
 */
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"

#include <gtest/gtest.h>

#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"

namespace {

using vbase::MapGroupDescriptor;
using vbase::MapLayers;
using vbase::MapMenuItems;
using vbase::MapMenuUtilities;
using vbase::MapParameterDescriptor;
using vbase::MapRect;

struct Corners {
    double lon1, lat1, lon2, lat2;
};

// Without rectangles no map area is set at all, so such a layer also stands for one whose area is
// absent.
std::shared_ptr<MapParameterDescriptor> layer(const std::string& id, std::vector<Corners> rects = {}) {
    auto l = std::make_shared<MapParameterDescriptor>();
    l->setParamID(id);
    if (rects.empty()) return l;
    auto area = std::make_shared<vbase::MapArea>();
    for (const Corners& c : rects) {
        auto r = std::make_shared<vbase::BoundingRect>();
        r->setLongitude1(c.lon1);
        r->setLatitude1(c.lat1);
        r->setLongitude2(c.lon2);
        r->setLatitude2(c.lat2);
        area->boundingRects()->push_back(r);
    }
    l->setMapArea(area);
    return l;
}

// The type passes through its text form, so type 1 is stored as "1", and the items are moved into
// the list that items() points to.
std::shared_ptr<MapGroupDescriptor> group(const std::string& id, MapMenuItems items, int type = 0) {
    auto g = std::make_shared<MapGroupDescriptor>();
    g->setGroupID(id);
    g->setGroupType(vbase::MenuNumber(std::to_string(type)));
    *g->items() = std::move(items);
    return g;
}

// A null entry or a missing id becomes a readable word, so a wrong result shows up as a mismatch
// and not as a crash.
std::vector<std::string> ids(const MapLayers& layers) {
    std::vector<std::string> out;
    for (const auto& l : layers) out.push_back(l ? l->paramID().value_or("?") : "null");
    return out;
}

std::vector<std::string> groupIDs(const MapMenuItems& items) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        auto g = std::dynamic_pointer_cast<MapGroupDescriptor>(item);
        out.push_back(g ? g->groupID().value_or("?") : "layer");
    }
    return out;
}

TEST(MapMenuUtilitiesTest, FlatteningGoesDepthFirstInMenuOrder) {
    auto l1 = layer("L1"), l2 = layer("L2"), l3 = layer("L3"), l4 = layer("L4");
    const pf::Array menu{group("G1", {l1, group("G2", {l2, l3})}), l4, pf::Value("not an entry")};
    // G2's layers come between L1 and L4, where the group stands in the menu, and the text entry,
    // neither layer nor group, is dropped.
    EXPECT_EQ(ids(MapMenuUtilities::ungroupParameterList(menu)), (std::vector<std::string>{"L1", "L2", "L3", "L4"}));
    // The map service offers the same operations as its own.
    EXPECT_EQ(vbase::MapService::ungroupParameterList(menu).size(), 4u);
    EXPECT_TRUE(MapMenuUtilities::ungroupParameterList(pf::Array{}).empty());
}

TEST(MapMenuUtilitiesTest, GroupChainRunsFromTheOutermostGroup) {
    auto l1 = layer("L1"), l2 = layer("L2"), l3 = layer("L3");
    auto g2 = group("G2", {l2, l3});
    const pf::Array menu{group("G1", {l1, g2})};
    struct Case {
        std::shared_ptr<MapParameterDescriptor> layer;
        pf::Array menu;
        std::vector<std::string> chain;
    };
    // The search goes by object identity, so l1 and l3 must be the very pointers placed in the
    // menu above. A layer that is not found gives an empty chain.
    const Case cases[] = {
        {l3, menu, {"G1", "G2"}},
        {l1, menu, {"G1"}},
        {layer("L3"), menu, {}},  // equal id, another object
        {l3, pf::Array{}, {}},
        // A layer at the top yields the list's first entry.
        {l3, pf::Array{group("first", {}), l3}, {"first"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(groupIDs(MapMenuUtilities::groupArrayForParameter(c.layer, c.menu)), c.chain);
    }
}

TEST(MapMenuUtilitiesTest, GroupsOfATypeAreNotSearchedFurther) {
    // A has type 0 and is searched, which finds B. C has type 1 too but lies inside the match B,
    // so it is not reported.
    const pf::Array menu{group("A", {group("B", {group("C", {}, 1)}, 1)}, 0), group("D", {}, 1), layer("x")};
    std::vector<std::string> found;
    for (const auto& g : MapMenuUtilities::filterParameterList(menu, 1)) found.push_back(*g->groupID());
    EXPECT_EQ(found, (std::vector<std::string>{"B", "D"}));
}

TEST(MapMenuUtilitiesTest, CoveredPercentage) {
    const Corners square{0, 10, 10, 0};
    struct Case {
        std::vector<Corners> rects;
        MapRect query;
        std::int32_t percent;
    };
    // The query runs from its origin towards growing longitude and latitude: {5, 5} with 10 by 10
    // reaches 15, 15 and shares 5 by 5 of its 100 square degrees with the square, hence 25.
    const Case cases[] = {
        {{square}, {{5, 5}, 10, 10}, 25},
        {{square, square}, {{5, 5}, 10, 10}, 50},  // each rectangle counts
        {{{10, 0, 0, 10}}, {{5, 5}, 10, 10}, 25},  // corners in either order
        {{square}, {{15, 5}, -10, -10}, 25},       // a query with negative spans
        {{square}, {{0, 0}, 10, 10}, 100},
        {{square}, {{20, 20}, 5, 5}, 0},
        {{}, {{0, 0}, 10, 10}, 0},
        {{square}, {{0, 0}, 0, 10}, 0},  // no area to cover
        {{{0, 1, 1, 0}}, {{0, 0}, 1, 200}, 1},  // 0.5 rounds away from zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapMenuUtilities::descriptorIntersection(*layer("x", c.rects), c.query), c.percent)
            << c.query.origin.x << "," << c.query.origin.y << " " << c.query.width << "x" << c.query.height;
    }
}

TEST(MapMenuUtilitiesTest, BestFit) {
    const MapRect query{{2, 2}, 4, 4};
    auto big = layer("big", {{0, 20, 20, 0}});
    auto small = layer("small", {{0, 10, 10, 0}});
    auto halfOver = layer("half", {{4, 10, 10, 0}});
    auto corner = layer("corner", {{5, 10, 10, 5}});
    auto far = layer("far", {{50, 60, 60, 50}});
    auto farther = layer("farther", {{70, 80, 80, 70}});
    struct Case {
        MapLayers layers;
        std::string best;
    };
    // The query covers 2 to 6 both ways, 16 square degrees. The half layer shares 2 by 4 of them,
    // 50 percent, and the corner layer 1 by 1, about 6.
    const Case cases[] = {
        {{big, small}, "small"},          // both contain it: the smaller area
        {{small, big}, "small"},
        {{big, halfOver}, "big"},         // the only one containing it
        {{corner, halfOver}, "half"},     // none contains it: the larger overlap
        {{far, farther}, "far"},          // nothing overlaps: the first
        {{layer("bare"), far}, "bare"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapMenuUtilities::testFit(c.layers, query)->paramID(), c.best) << c.best;
    }
    EXPECT_FALSE(MapMenuUtilities::testFit({}, query));
    EXPECT_FALSE(MapMenuUtilities::descriptorWithLargestIntersection({}, query));
    // A layer without rectangles has area 0 and so is the smallest.
    EXPECT_EQ(MapMenuUtilities::descriptorWithSmallerArea({big, layer("bare")})->paramID(), "bare");
}

TEST(MapMenuUtilitiesTest, OneLayerPerFamilyWhenItCoversTheCentre) {
    const MapRect query{{0, 0}, 40, 40};
    // The centre is (10, 10) to (30, 30).
    auto europe = layer("rad_eu", {{0, 40, 40, 0}});
    // Same family as rad_eu. Both cover the whole centre, but these two rectangles add up to an
    // area of 2000 against 1600.
    auto alps = layer("rad_alps", {{0, 40, 40, 0}, {0, 20, 20, 0}});
    auto satellite = layer("sat", {{0, 30, 30, 0}});     // the whole centre
    auto edge = layer("temp", {{25, 40, 40, 0}});        // a quarter of the centre
    const MapLayers layers{europe, alps, satellite, edge, layer("")};
    EXPECT_EQ(ids(MapMenuUtilities::filterDoubleParamsFromArray(layers, query)),
              (std::vector<std::string>{"rad_eu", "sat"}));
    // Asking for temp by name brings out its layer although it covers only 5 by 20 of the centre's
    // 400, too little for the list above.
    EXPECT_EQ(ids(MapMenuUtilities::filterDoubleParamsFromArray(layers, query, "temp")),
              (std::vector<std::string>{"temp"}));
    EXPECT_TRUE(MapMenuUtilities::filterDoubleParamsFromArray(layers, query, "none").empty());
    // The family is the part before the first underscore, or the whole id when there is none.
    EXPECT_EQ(MapMenuUtilities::family("rad_eu_x"), "rad");
    EXPECT_EQ(MapMenuUtilities::family("sat"), "sat");
}

}  // namespace
