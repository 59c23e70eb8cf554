/*
 * Checks how a layer turns its URL pattern and an image request into a finished address. Each test
 * sets a pattern, fills it from a request and compares the text, for tile numbers, for bounding
 * boxes and for dates. Unknown names and values the request lacks stay in the text as written. The
 * date format is fixed by the first fill, so it has to be set before that.
 */
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {

using vbase::KEImageDescriptor;
using vbase::MapParameterDescriptor;

// 5 March 2024 14:30 UTC.
constexpr double kFrameTime = 1709649000;

// The file name contains "$1" on purpose: it has to come out unchanged, not be taken as a
// placeholder or a group reference.
KEImageDescriptor request(std::int64_t zoom, std::int64_t col, std::int64_t row) {
    KEImageDescriptor d;
    d.setDtg(pf::Date(kFrameTime));
    d.setZoomLevel(zoom);
    d.setCol(col);
    d.setRow(row);
    d.setPressureLevel(850);
    d.setFilename("frame_$1.png");
    return d;
}

TEST(MapLayerPatternTest, TileFills) {
    testsupport::TestEnvironment env;
    struct Case {
        const char* pattern;
        std::int64_t col;
        const char* filled;
    };
    // Names match in any letter case but only as whole words, so "$lvl_" and "$col1" are left
    // alone. Column and row are padded to four digits and never cut: 7 gives 0007 and 12345 stays
    // 12345. The zoom level is not padded. A plain tile layer leaves the corner names unfilled.
    const Case cases[] = {
        {"/$dtg/$lvl/$col/$row.png", 7, "/20240305_1430/3/0007/0012.png"},
        {"/$DTG/$Lvl/$col/$row.png", 7, "/20240305_1430/3/0007/0012.png"},
        {"$lvl_$col", 7, "$lvl_0007"},
        {"$col1-$col", 7, "$col1-0007"},
        {"c=$col", 12345, "c=12345"},
        {"$lvl.$lvl-$row", 7, "3.3-0012"},
        {"p$pressurelevel/$FILENAME", 7, "p850/frame_$1.png"},
        {"$minLon,$minLat,$maxLon,$maxLat", 7, "$minLon,$minLat,$maxLon,$maxLat"},
        {"$unknown/$lvl", 7, "$unknown/3"},
        {"", 7, ""},
    };
    for (const auto& c : cases) {
        MapParameterDescriptor layer;
        layer.setPattern(c.pattern);
        EXPECT_EQ(layer.patternWithImageDescriptor(request(3, c.col, 12)), c.filled) << c.pattern;
        // Filling must not alter the stored pattern, since the same layer serves many requests.
        EXPECT_EQ(layer.pattern(), c.pattern);
    }
}

TEST(MapLayerPatternTest, BoundingBoxFills) {
    testsupport::TestEnvironment env;
    struct Case {
        std::int64_t zoom, col, row;
        const char* filled;
    };
    // A tile spans 180 / 2^zoom degrees each way, with columns counted from the west and rows from
    // the north. At zoom 2 that is 45 degrees, so row 3 has its top at 90 - 3 * 45 = -45 and its
    // bottom at -90.
    const Case cases[] = {
        {0, 0, 0, "-180.00000,-90.00000,0.00000,90.00000"},
        {1, 3, 0, "90.00000,0.00000,180.00000,90.00000"},
        {2, 0, 3, "-180.00000,-90.00000,-135.00000,-45.00000"},
    };
    for (const auto& c : cases) {
        MapParameterDescriptor layer;
        layer.setServiceType(MapParameterDescriptor::kBoundingBoxServiceType);
        layer.setPattern("$MINLON,$minLat,$maxLon,$maxLat");
        const auto tile = request(c.zoom, c.col, c.row);
        EXPECT_EQ(layer.patternWithImageDescriptor(tile), c.filled) << c.zoom << "/" << c.col << "/" << c.row;
        EXPECT_EQ(layer.wmsPatternWithImageDescriptor(tile), c.filled);
    }
}

// The layer keeps its default service type, yet the explicit bounding-box call fills the corner
// names as well as the tile names.
TEST(MapLayerPatternTest, TileLayerAskedForBoundingBoxFillsBoth) {
    testsupport::TestEnvironment env;
    MapParameterDescriptor layer;
    layer.setPattern("$lvl:$minLon");
    EXPECT_EQ(layer.wmsPatternWithImageDescriptor(request(0, 0, 0)), "0:-180.00000");
}

// A layer without a pattern gives an empty optional, unlike a layer with an empty pattern, which
// gives an empty string.
TEST(MapLayerPatternTest, NoPatternGivesNothing) {
    testsupport::TestEnvironment env;
    MapParameterDescriptor layer;
    EXPECT_FALSE(layer.patternWithImageDescriptor(request(0, 0, 0)));
    EXPECT_FALSE(layer.wmsPatternWithImageDescriptor(request(0, 0, 0)));
}

TEST(MapLayerPatternTest, MissingRequestValuesLeaveTheirPlaceholders) {
    testsupport::TestEnvironment env;
    MapParameterDescriptor layer;
    layer.setPattern("$dtg/$filename/$lvl");
    KEImageDescriptor d;
    d.setZoomLevel(2);
    EXPECT_EQ(layer.patternWithImageDescriptor(d), "$dtg/$filename/2");
}

TEST(MapLayerPatternTest, DatesInUtcWithTheFirstFormat) {
    testsupport::TestEnvironment env;
    MapParameterDescriptor layer;
    layer.setPattern("$dtg");
    layer.setDateFormat("yyyy-MM-dd HH:mm a");
    // The hour is in UTC, and the "a" marker produces no text, which leaves the trailing space.
    EXPECT_EQ(layer.patternWithImageDescriptor(request(0, 0, 0)), "2024-03-05 14:30 ");
    layer.setDateFormat("yyyy");
    // The later format has no effect, because the first fill has settled the one in use.
    EXPECT_EQ(layer.patternWithImageDescriptor(request(0, 0, 0)), "2024-03-05 14:30 ");
}

TEST(MapLayerPatternTest, ConcurrentFillsOfOneLayerAgree) {
    testsupport::TestEnvironment env;
    MapParameterDescriptor layer;
    layer.setPattern("/$dtg/$lvl/$col/$row.png");
    // Sized before the threads start, so each thread writes its own slot and the vector never
    // reallocates.
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // The index is captured by value, since the loop variable changes while the threads run.
        // No fill has happened before, so the threads also compete for the layer's first one.
        threads.emplace_back([&, i] { results[i] = layer.patternWithImageDescriptor(request(3, 7, 12)).value_or(""); });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (const auto& r : results) {
        EXPECT_EQ(r, "/20240305_1430/3/0007/0012.png");
    }
}

}  // namespace
