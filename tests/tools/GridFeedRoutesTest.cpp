/*
 * Checks the grid tiles that turn a position into a place identifier, from a single cell up to a
 * lookup over HTTP. The generator writes identifiers into four-byte cells and the application's
 * location service decodes them, so the tests hold the two sides against each other and against
 * the gazetteer. The first tests hand tiles to the decoder directly. The fixture then starts a
 * feed server, points the service at it through its delegate and turns the main run loop until the
 * answer arrives.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/feed-server/GridTileGenerator.h"

namespace {

using tools::Gazetteer;
using tools::GridTileGenerator;
using vbase::OVLocationIDService;

// Great-circle distance by the haversine formula on a sphere of radius 6371 km; one degree along a
// meridian gives about 111.2 km. Rounding can lift the root slightly above 1 for opposite points,
// where asin would return NaN, hence the min.
double kilometresBetween(double lat1, double lon1, double lat2, double lon2) {
    constexpr double rad = 3.141592653589793 / 180;
    const double a = std::pow(std::sin((lat2 - lat1) * rad / 2), 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::pow(std::sin((lon2 - lon1) * rad / 2), 2);
    return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(a)));
}

// An unknown name gives -1, not 0, because 0 is what an empty cell decodes to and a misspelt name
// could then pass as a match.
std::int64_t uidOf(const std::string& name) {
    for (const auto& place : Gazetteer::places()) {
        if (place.name == name) return place.uid;
    }
    return -1;
}

TEST(GridTileGeneratorTest, CellsHoldWhatTheReaderDecodes) {
    struct Case {
        std::int64_t uid;
        std::optional<std::array<std::uint8_t, 4>> cell;
    };
    // The first three bytes form a big-endian number and the fourth tells how much to add:
    // 0x7D8DA9 is 8228265, which with 253 stands for 18228265, and 0x0F4240 is 1000000, which with
    // 251 stands for 21000000. With 255 nothing is added, up to 16777215, the most three bytes
    // hold. Zero, negative numbers and 1000000000 get no cell.
    for (const Case& c : {Case{18228265, {{0x7D, 0x8D, 0xA9, 253}}}, Case{123, {{0, 0, 123, 255}}},
                          Case{21000000, {{0x0F, 0x42, 0x40, 251}}}, Case{16777215, {{0xFF, 0xFF, 0xFF, 255}}},
                          Case{1000000000, std::nullopt}, Case{0, std::nullopt}, Case{-5, std::nullopt}}) {
        EXPECT_EQ(GridTileGenerator::cellFor(c.uid), c.cell) << c.uid;
    }
    for (const auto& place : Gazetteer::places()) {
        const auto cell = GridTileGenerator::cellFor(place.uid);
        ASSERT_TRUE(cell) << place.name;
        // The cell goes to the start of an otherwise zero tile, and latitude 90 with longitude
        // -180, the north-west corner of the grid, reads exactly that first cell back.
        pf::Data tile(OVLocationIDService::kTileBytes, 0);
        std::copy(cell->begin(), cell->end(), tile.begin());
        EXPECT_EQ(OVLocationIDService::calculateLocationIdForLat(90, -180, tile), place.uid) << place.name;
    }
}

// Every sampled point holds the nearest place when it is within reach, and nothing otherwise.
TEST(GridTileGeneratorTest, TilesAgreeWithTheNearestPlaceOfTheGazetteer) {
    for (int number : {4, 12, 31}) {
        const auto tile = GridTileGenerator::tile(number);
        ASSERT_EQ(tile.size(), GridTileGenerator::kTileBytes);
        const pf::Data data(tile.begin(), tile.end());
        for (int y = 0; y < 450; y += 5) {
            for (int x = 0; x < 450; x += 5) {
                // Tiles lie eight to a row with 450 by 450 cells of a tenth of a degree, counted
                // from 90 north and 180 west. Tile 12 therefore starts at column 4 * 450 = 1800
                // and row 450, which is longitude 0 and latitude 45.
                const int column = number % 8 * 450 + x;
                const int row = number / 8 * 450 + y;
                const double lat = (900 - row) / 10.0;
                const double lon = (column - 1800) / 10.0;
                const auto* nearest = Gazetteer::nearest(lat, lon);
                const double km = kilometresBetween(lat, lon, nearest->latitude, nearest->longitude);
                // Within ten metres of the reach, rounding could let this distance and the
                // generator's fall on different sides, so such points are left out.
                if (std::abs(km - GridTileGenerator::kReachKilometres) < 0.01) continue;
                const std::int64_t expected = km <= GridTileGenerator::kReachKilometres ? nearest->uid : 0;
                ASSERT_EQ(OVLocationIDService::calculateLocationIdForLat(static_cast<float>(lat), static_cast<float>(lon), data),
                          expected)
                    << lat << " " << lon << " near " << nearest->name;
            }
        }
    }
    // Valid numbers run from 0 to 31; the neighbours on both ends give an empty tile.
    EXPECT_TRUE(GridTileGenerator::tile(32).empty());
    EXPECT_TRUE(GridTileGenerator::tile(-1).empty());
}

// The defaults mark a lookup that was never answered: done stays false and the id is -1, which
// differs from the 0 of an empty cell.
struct Lookup {
    bool done = false;
    std::int64_t id = -1;
    pf::Error error;
};

class GridFeedRoutesTest : public ::testing::Test {
protected:
    GridFeedRoutesTest() {
        pf::RunLoop::main();
        service->setDelegate(delegate);
    }

    // Turns the main run loop until the service answers or 30 seconds pass. The outcome is shared
    // with the callback, so a late answer still writes to a live object, while the caller gets a
    // copy.
    Lookup lookUp(float latitude, float longitude) {
        auto outcome = std::make_shared<Lookup>();
        service->findLocationIdForLat(latitude, longitude, [outcome](std::int64_t id, pf::Error error) {
            *outcome = Lookup{true, id, std::move(error)};
        });
        pf::RunLoop::main().runUntil([outcome] { return outcome->done; }, 30.0);
        return *outcome;
    }

    testsupport::TestEnvironment env;
    // Declared before the delegate, whose initialiser asks for the server's address; members are
    // initialised in the order of declaration.
    tools::FeedServer server;
    std::shared_ptr<testsupport::TestServiceDelegate> delegate =
        std::make_shared<testsupport::TestServiceDelegate>(server.baseURL());
    std::shared_ptr<OVLocationIDService> service = OVLocationIDService::create();
};

TEST_F(GridFeedRoutesTest, PositionsNearPlacesGiveTheirIdentifiers) {
    struct Case {
        float latitude;
        float longitude;
        std::int64_t uid;
    };
    // The south pole gives row (90 + 90) * 10 = 1800, one past the last row 1799, and longitude
    // 180 gives column 3600, one past 3599. Both must be brought back into the grid to find a
    // place.
    for (const Case& c : {Case{52.52f, 13.405f, 18228265}, Case{52.60f, 13.30f, 18228265},
                          Case{78.22f, 15.63f, uidOf("Longyearbyen")},
                          // the pole's last row, whichever meridian, up to the date line
                          Case{-90, -180, uidOf("Amundsen-Scott South Pole Station")},
                          Case{-90, 180, uidOf("Amundsen-Scott South Pole Station")},
                          Case{-89.96f, 179.9f, uidOf("Amundsen-Scott South Pole Station")}}) {
        const Lookup found = lookUp(c.latitude, c.longitude);
        ASSERT_TRUE(found.done);
        EXPECT_EQ(found.id, c.uid) << c.latitude << " " << c.longitude;
        EXPECT_FALSE(found.error) << found.error.description();
    }
    // The open ocean on both sides of the date line lies in one tile and holds nothing: the
    // fetched tile says so with an error, the tile held with 0 alone.
    const Lookup east = lookUp(0, 180);
    EXPECT_EQ(east.id, 0);
    EXPECT_EQ(east.error.domain(), OVLocationIDService::kNotFoundDomain);
    // Latitude 0 is row 900, in the third row of tiles, and longitude 180 shares column 0 with
    // -180, so the tile is 2 * 8 + 0 = 16. This lookup has to come before the western one, which
    // relies on the tile being held already.
    EXPECT_EQ(service->latestImgNumber(), 16);
    const Lookup west = lookUp(0, -180);
    EXPECT_EQ(west.id, 0);
    EXPECT_FALSE(west.error);
}

TEST_F(GridFeedRoutesTest, TilesLieAtTheRootAndOnlyThe32Exist) {
    auto session = pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
    const auto tile = session->sendSynchronous(pf::URLRequest(server.baseURL() + "/20.plist.gz"));
    ASSERT_EQ(tile.response->statusCode(), 200);
    // The body arrives still compressed; the tile size applies to the inflated data.
    const auto inflated = pf::Gzip::inflate(tile.data);
    ASSERT_TRUE(inflated);
    EXPECT_EQ(inflated->size(), GridTileGenerator::kTileBytes);
    // A number past the last tile, an existing tile below a directory, and a name that is no
    // number.
    for (const char* path : {"/32.plist.gz", "/veltrano/20.plist.gz", "/x.plist.gz"}) {
        EXPECT_EQ(session->sendSynchronous(pf::URLRequest(server.baseURL() + path)).response->statusCode(), 404) << path;
    }
    session->invalidateAndCancel();
}

}  // namespace
