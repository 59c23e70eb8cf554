/*
 * Tests the way from a position on the globe to a location identifier: the arithmetic from degrees
 * to tile and cell, the decoding of a cell's four bytes, and the service that gets the tiles. The
 * service takes a tile from memory, from the cache folder or from the server, here a local fixture
 * answering /N.plist.gz. A lookup with a completion waits for the tile; the immediate form returns
 * 0 if the tile must be fetched first and leaves the download to the background. Answers that had
 * to wait arrive through the main run loop, so the tests must run it.
 */
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"

namespace {

using testsupport::FixtureServer;
using testsupport::TestEnvironment;
using testsupport::TestServiceDelegate;
using vbase::OVLocationIDService;
using S = OVLocationIDService;

// One position and the grid numbers expected for it. Columns run from 0 to 3599 eastwards from
// -180 degrees, rows from 0 to 1799 southwards from +90, in tenths of a degree. Tiles are 450
// cells wide and high, eight to a row; x and y count from 0 to 449 within a tile.
struct GridCase {
    float latitude;
    float longitude;
    int column;
    int row;
    int tile;
    int x;
    int y;
};

class GridGeometryTest : public testing::TestWithParam<GridCase> {};

TEST_P(GridGeometryTest, PositionNamesItsTileAndPoint) {
    const GridCase& c = GetParam();
    EXPECT_EQ(S::picPositionForLon(c.longitude), c.column);
    EXPECT_EQ(S::picPositionForLat(c.latitude), c.row);
    EXPECT_EQ(S::imageForLat(c.latitude, c.longitude), c.tile);
    EXPECT_EQ(S::xPositionInTileForLon(c.longitude), c.x);
    EXPECT_EQ(S::yPositionInTileForLat(c.latitude), c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridGeometryTest,
    testing::Values(GridCase{90, -180, 0, 0, 0, 0, 0}, GridCase{0, 0, 1800, 900, 20, 0, 0},
                    GridCase{52.52f, 13.40f, 1934, 375, 4, 134, 375},
                    // tile edges: the last point of tile 3 and the first of tile 12
                    GridCase{45.06f, -0.06f, 1799, 449, 3, 449, 449}, GridCase{45, 0, 1800, 450, 12, 0, 0},
                    // halves round away from zero
                    GridCase{0, -0.25f, 1797, 900, 19, 447, 0}, GridCase{0, 0.25f, 1803, 900, 20, 3, 0},
                    // the date line: +180 and the points rounding to it are the meridian of -180
                    GridCase{0, 180, 0, 900, 16, 0, 0}, GridCase{0, 179.96f, 0, 900, 16, 0, 0},
                    GridCase{0, 179.94f, 3599, 900, 23, 449, 0}, GridCase{90, 180, 0, 0, 0, 0, 0},
                    // the south pole belongs to the last row
                    GridCase{-90, -180, 0, 1799, 24, 0, 449}, GridCase{-89.96f, 180, 0, 1799, 24, 0, 449},
                    GridCase{-90, 179.9f, 3599, 1799, 31, 449, 449}));

// Unlike the tile functions, this index neither wraps at the date line nor pulls the pole into the
// last row: the south-east corner counts as row 1800 and column 3600, so 4 * 6483600 = 25934400.
// One step south adds 4 * 3600 = 14400.
TEST(GridGeometryTest, CellIndexCountsBytesOfOneUndividedWorldGrid) {
    struct Case {
        float latitude;
        float longitude;
        std::int64_t index;
    };
    for (const Case& c : {Case{90, -180, 0}, Case{90, -179.9f, 4}, Case{89.9f, -180, 4 * 3600},
                          Case{0, 0, 4 * (900 * 3600 + 1800)}, Case{52.52f, 13.40f, 4 * (375 * 3600 + 1934)},
                          Case{-90, 180, 4 * (1800 * 3600 + 3600)}}) {
        EXPECT_EQ(S::indexForCoordinate(c.latitude, c.longitude), c.index) << c.latitude << " " << c.longitude;
    }
}

// A tile of the server's format with the given cells set.
struct Cell {
    int x;
    int y;
    std::uint8_t bytes[4];
};

// Starts from a tile of zeros, so a cell not listed reads as identifier 0, which stands for no
// location.
pf::Data tileWith(std::initializer_list<Cell> cells) {
    pf::Data tile(S::kTileBytes, 0);
    for (const Cell& cell : cells) {
        // Rows lie one after another at four bytes a cell: the Berlin cell at 134, 375 starts at
        // 375 * 1800 + 134 * 4 = 675536.
        const std::size_t at = static_cast<std::size_t>(cell.y) * S::kRowBytes + static_cast<std::size_t>(cell.x) * 4;
        std::copy(std::begin(cell.bytes), std::end(cell.bytes), tile.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return tile;
}

std::string gzipped(const pf::Data& data) {
    const pf::Data compressed = *pf::Gzip::deflate(data);
    return std::string(compressed.begin(), compressed.end());
}

// The first three bytes are a number, highest byte first: 0x01E240 is 123456. The last bytes used
// here fit (255 - b) / 2 in whole numbers: 241 puts 7 in front, 253 puts 1, 0 puts 127, 254 and
// 255 nothing. Digits are joined in decimal, so 127 and 16777215 make 12716777215, which needs 64
// bits. A number of 0 stays 0 even with 241 behind it.
TEST(GridCellTest, CellDigitsFollowTheLeadingNumber) {
    struct Case {
        std::uint8_t bytes[4];
        std::int64_t id;
    };
    for (const Case& c : {Case{{0x01, 0xE2, 0x40, 241}, 7123456}, Case{{0x01, 0xE2, 0x40, 255}, 123456},
                          Case{{0x01, 0xE2, 0x40, 254}, 123456}, Case{{0x01, 0xE2, 0x40, 0}, 127123456},
                          Case{{0x7D, 0x8D, 0xA9, 253}, 18228265}, Case{{0, 0, 0, 0}, 0}, Case{{0, 0, 0, 241}, 0},
                          Case{{0xFF, 0xFF, 0xFF, 0}, 12716777215}}) {
        const pf::Data tile = tileWith({Cell{134, 375, {c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]}}});
        EXPECT_EQ(S::calculateLocationIdForLat(52.52f, 13.40f, tile), c.id) << int(c.bytes[3]);
    }
    const pf::Data berlin = tileWith({Cell{134, 375, {0x7D, 0x8D, 0xA9, 253}}});
    // The cell's last byte is at offset 675539, so 675540 bytes suffice, and one fewer must yield
    // 0 instead of a read past the end.
    EXPECT_EQ(S::calculateLocationIdForLat(52.52f, 13.40f, pf::Data(berlin.begin(), berlin.begin() + 675539)), 0);
    EXPECT_EQ(S::calculateLocationIdForLat(52.52f, 13.40f, pf::Data(berlin.begin(), berlin.begin() + 675540)),
              18228265);
    EXPECT_EQ(S::calculateLocationIdForLat(52.52f, 13.40f, pf::Data()), 0);
    EXPECT_EQ(S::prependNumber(0, 5), 5);
    EXPECT_EQ(S::prependNumber(12, 5), 125);
    EXPECT_EQ(S::prependNumber(3, 1000), 31000);
}

// An error answer that closes its connection, so the server stops without waiting.
FixtureServer::Answer failing(int status) {
    return FixtureServer::Answer{.status = status, .body = "no tile", .headers = {{"Connection", "close"}}};
}

// The identifier starts at -1 because 0 is a real answer, nothing found; a lookup that never
// completes stays recognisable.
struct LookupOutcome {
    bool done = false;
    std::int64_t id = -1;
    pf::Error error;
    bool onMainThread = false;
};

// The delegate is set before a test looks anything up, since the service asks it for the server.
// Tiles 4, 16 and 31 are served from the start; tests that need another tile add its answer
// themselves.
class OVLocationIDServiceTest : public ::testing::Test {
protected:
    OVLocationIDServiceTest() {
        pf::RunLoop::main();
        service->setDelegate(delegate);
        serveTile(4, tileWith({Cell{134, 375, {0x7D, 0x8D, 0xA9, 253}}}));  // Berlin
        // Tile 16 begins at the date line: its first column is both -180 and +180.
        serveTile(16, tileWith({Cell{0, 0, {0x01, 0xE2, 0x40, 255}}}));
        // The south-east tile ends at the pole and at the date line.
        serveTile(31, tileWith({Cell{449, 449, {0x00, 0x00, 0x2A, 255}}}));
    }

    void serveTile(int tile, const pf::Data& data) {
        server.answer("/" + std::to_string(tile) + ".plist.gz",
                      FixtureServer::Answer{.body = gzipped(data), .contentType = "application/octet-stream"});
    }

    // Runs a lookup to its end on the main run loop, waiting at most 15 seconds. The outcome is
    // shared with the completion, so an answer coming after the time limit still writes to live
    // memory.
    LookupOutcome lookUp(float latitude, float longitude) {
        auto outcome = std::make_shared<LookupOutcome>();
        service->findLocationIdForLat(latitude, longitude, [outcome](std::int64_t id, pf::Error error) {
            *outcome = LookupOutcome{true, id, std::move(error), pf::RunLoop::isMainThread()};
        });
        pf::RunLoop::main().runUntil([outcome] { return outcome->done; }, 15.0);
        pf::RunLoop::main().runUntilIdle();
        return *outcome;
    }

    std::size_t requestCount() const { return server.requests().size(); }

    // Berlin from the tile it lies in, through the completion form and then at once.
    void expectBerlinBothWays() {
        const LookupOutcome found = lookUp(52.52f, 13.40f);
        EXPECT_EQ(found.id, 18228265);
        EXPECT_FALSE(found.error) << found.error.description();
        EXPECT_EQ(service->findLocationIdForLat(52.52f, 13.40f), 18228265);
        EXPECT_EQ(service->latestImgNumber(), 4);
    }

    TestEnvironment env;
    FixtureServer server;
    // Declared after the server, because this initializer needs the server's address and members
    // are built in order of declaration.
    std::shared_ptr<TestServiceDelegate> delegate = std::make_shared<TestServiceDelegate>(server.baseURL());
    std::shared_ptr<OVLocationIDService> service = OVLocationIDService::create();
};

TEST_F(OVLocationIDServiceTest, FirstLookupFetchesAndCachesTheTileTheSecondIsAnsweredAtOnce) {
    const LookupOutcome first = lookUp(52.52f, 13.40f);
    ASSERT_TRUE(first.done);
    EXPECT_EQ(first.id, 18228265);
    EXPECT_FALSE(first.error);
    EXPECT_TRUE(first.onMainThread);
    ASSERT_EQ(requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/4.plist.gz");
    EXPECT_EQ(service->latestImgNumber(), 4);
    ASSERT_TRUE(service->locationData());
    EXPECT_EQ(service->locationData()->size(), S::kTileBytes);

    const auto cached = pf::FileManager::defaultManager().readFile(env.sandbox() / "Library/Caches/locations/4.plist.gz");
    ASSERT_TRUE(cached);
    EXPECT_EQ(*pf::Gzip::inflate(*cached), tileWith({Cell{134, 375, {0x7D, 0x8D, 0xA9, 253}}}));

    // Checked without running the loop in between, so the completion must have been called before
    // the lookup returned; that is also why capturing by reference works here.
    bool answered = false;
    service->findLocationIdForLat(52.52f, 13.40f, [&](std::int64_t id, pf::Error error) {
        answered = true;
        EXPECT_EQ(id, 18228265);
        EXPECT_FALSE(error);
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_EQ(service->findLocationIdForLat(52.52f, 13.40f), 18228265);
}

// Tile number 0 must not be confused with no tile held, which latestImgNumber() expresses as an
// empty value. With nothing held, the lookup has to fetch the tile and not take 0 for a match.
TEST_F(OVLocationIDServiceTest, FirstLookupInTileZeroWithNothingHeldFetchesIt) {
    serveTile(0, tileWith({Cell{0, 0, {0x01, 0xE2, 0x40, 241}}}));
    ASSERT_FALSE(service->latestImgNumber());
    const LookupOutcome first = lookUp(90, -180);
    EXPECT_EQ(first.id, 7123456);
    EXPECT_FALSE(first.error);
    ASSERT_EQ(requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/0.plist.gz");
    EXPECT_EQ(service->latestImgNumber(), 0);

    auto other = OVLocationIDService::create();
    other->setDelegate(delegate);
    EXPECT_EQ(other->findLocationIdForLat(90, -180), 7123456);  // read from the cache
    EXPECT_EQ(other->latestImgNumber(), 0);
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_TRUE(service->downloadsInProcess().empty());
}

// Holding Berlin's tile, an immediate lookup in a tile still being fetched lets go of it; the
// way back reads Berlin's tile again instead of answering from nothing.
TEST_F(OVLocationIDServiceTest, LookupInATileOnItsWayLetsGoOfTheTileHeld) {
    expectBerlinBothWays();
    server.answer("/5.plist.gz", failing(404));
    // Longitude 50 is column 2300, which lies in tile 5. That tile is neither held nor cached, so
    // the call returns 0 and its download runs in the background.
    EXPECT_EQ(service->findLocationIdForLat(52.0f, 50.0f), 0);
    EXPECT_FALSE(service->latestImgNumber());
    EXPECT_FALSE(service->locationData());
    expectBerlinBothWays();
    // Waits until the background download has failed before counting; otherwise the missing tile's
    // request might not have arrived yet.
    pf::RunLoop::main().runUntil([this] { return delegate->count("downloadFailedForService:withError:") == 1; },
                                 15.0);
    EXPECT_EQ(requestCount(), 2u);  // Berlin's tile once, the missing one once
}

TEST_F(OVLocationIDServiceTest, DownloadedTileThatDoesNotInflateLeavesNothingHeld) {
    expectBerlinBothWays();
    // The body arrives but cannot be inflated; the lookup then reports the same error domain as
    // for a cell without a location.
    server.answer("/5.plist.gz", FixtureServer::Answer{.body = "not gzip", .headers = {{"Connection", "close"}}});
    const LookupOutcome damaged = lookUp(52.0f, 50.0f);
    EXPECT_EQ(damaged.id, 0);
    EXPECT_EQ(damaged.error.domain(), "de.orvenna.locationservice.notfound");
    EXPECT_FALSE(service->latestImgNumber());
    EXPECT_FALSE(service->locationData());
    expectBerlinBothWays();
}

// A cached tile is held as soon as it is read, though its answer waits for the main queue: a
// lookup in the tile held before, meanwhile, reads that tile's cells and not the new one's.
TEST_F(OVLocationIDServiceTest, LookupWhileACachedTileIsBeingHandedOverReadsItsOwnTile) {
    expectBerlinBothWays();
    const auto path = OVLocationIDService::cachedTilePath(5);
    // Longitude 58.40 is 45 degrees east of Berlin, exactly one tile, so both positions have x 134
    // and y 375. Reading the wrong tile would therefore show at once, as 42 instead of 18228265 or
    // the reverse.
    std::ofstream(path, std::ios::binary) << gzipped(tileWith({Cell{134, 375, {0x00, 0x00, 0x2A, 255}}}));

    auto east = std::make_shared<LookupOutcome>();
    service->findLocationIdForLat(52.52f, 58.40f, [east](std::int64_t id, pf::Error error) {
        *east = LookupOutcome{true, id, std::move(error), pf::RunLoop::isMainThread()};
    });
    EXPECT_FALSE(east->done);
    EXPECT_EQ(service->latestImgNumber(), 5);
    EXPECT_EQ(service->findLocationIdForLat(52.52f, 13.40f), 18228265);

    pf::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(east->done);
    // The queued answer keeps to the cells of tile 5 although tile 4 is held again by now, and
    // delivering it does not swap the tiles once more.
    EXPECT_EQ(east->id, 42);
    EXPECT_FALSE(east->error);
    EXPECT_EQ(service->latestImgNumber(), 4);
    expectBerlinBothWays();
    EXPECT_EQ(requestCount(), 1u);
}

// Both signs of 180 lead to column 0 of tile 16. Latitude -89.96 rounds to -90.0, which would be
// row 1800, and is taken into the last row, 1799, the same cell as the pole itself.
TEST_F(OVLocationIDServiceTest, DateLineAndPoleCellsComeFromTheirTiles) {
    EXPECT_EQ(lookUp(0, -180).id, 123456);
    EXPECT_EQ(lookUp(0, 180).id, 123456);
    EXPECT_EQ(lookUp(-90, 179.9f).id, 42);
    EXPECT_EQ(lookUp(-89.96f, 179.9f).id, 42);
    EXPECT_EQ(server.requests().size(), 2u);  // tile 16, then tile 31 for both
}

// A background download first fills the cache and shows the order of delegate messages. The new
// service then answers from the file: the delegate hears that no download was needed and is not
// asked for server or path.
TEST_F(OVLocationIDServiceTest, CachedTileIsReadWithoutARequest) {
    ASSERT_FALSE(service->dataForTileID(4));  // fetched in the background
    pf::RunLoop::main().runUntil([this] { return delegate->count("downloadCompleteForService:") == 1; }, 15.0);
    EXPECT_EQ((std::vector<std::string>{"serverForService:", "pathForService:", "downloadStartedForService:",
                                        "downloadCompleteForService:"}),
              delegate->names());
    delegate->clear();

    auto other = OVLocationIDService::create();
    other->setDelegate(delegate);
    EXPECT_EQ(other->findLocationIdForLat(52.52f, 13.40f), 18228265);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->names(), std::vector<std::string>{"downloadNotNeededForService:"});
    EXPECT_EQ(requestCount(), 1u);
}

TEST_F(OVLocationIDServiceTest, CachedTileThatDoesNotInflateIsDeletedAndFetchedAgain) {
    const auto path = OVLocationIDService::cachedTilePath(4);
    std::filesystem::create_directories(path.parent_path());
    const std::string gzip = gzipped(tileWith({}));
    std::ofstream(path, std::ios::binary) << gzip.substr(0, gzip.size() / 2);  // cut short

    // The completion form hides the damage: it waits for the tile fetched anew, and the cache file
    // is whole afterwards.
    const LookupOutcome outcome = lookUp(52.52f, 13.40f);
    EXPECT_EQ(outcome.id, 18228265);
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_TRUE(pf::Gzip::inflate(*pf::FileManager::defaultManager().readFile(path)));

    // The immediate form heals the same way: nothing now, the identifier once the tile is back.
    std::ofstream(path, std::ios::binary) << "not gzip";
    // Needs a new service, since the first one holds tile 4 in memory and would answer without
    // reading the file.
    auto other = OVLocationIDService::create();
    other->setDelegate(delegate);
    EXPECT_EQ(other->findLocationIdForLat(52.52f, 13.40f), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    pf::RunLoop::main().runUntil([this] { return delegate->count("downloadCompleteForService:") == 1; }, 15.0);
    EXPECT_EQ(other->findLocationIdForLat(52.52f, 13.40f), 18228265);
}

// Each refusal must call the completion exactly once, counted after the loop has drained. NaN is a
// case of its own: it is neither smaller nor greater than a limit, so a range check asking only
// for these would let it pass.
TEST_F(OVLocationIDServiceTest, PositionsOffTheGlobeAreRefusedWithoutALookup) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (auto [lat, lon] : {std::pair{91.0f, 0.0f}, {-90.5f, 0.0f}, {0.0f, -181.0f}, {0.0f, 180.5f}, {nan, 0.0f}}) {
        int calls = 0;
        service->findLocationIdForLat(lat, lon, [&](std::int64_t id, pf::Error error) {
            ++calls;
            EXPECT_EQ(id, 0);
            EXPECT_EQ(error.domain(), "de.orvenna.locationservice.invalidLocation");
            EXPECT_EQ(error.code(), -9999);
            EXPECT_EQ(error.userInfo().at("resason"), pf::Value("invalid location given"));
        });
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(calls, 1) << lat << " " << lon;
        EXPECT_EQ(service->findLocationIdForLat(lat, lon), 0);
    }
    EXPECT_EQ(requestCount(), 0u);
}

TEST_F(OVLocationIDServiceTest, EmptyCellMissingTileAndUnreachableServerAreReported) {
    const LookupOutcome empty = lookUp(52.0f, 13.0f);
    EXPECT_EQ(empty.id, 0);
    EXPECT_EQ(empty.error.domain(), "de.orvenna.locationservice.notfound");
    EXPECT_EQ(empty.error.userInfo().at("resason"), pf::Value("no location found for coordinates"));

    server.answer("/5.plist.gz", failing(404));
    const LookupOutcome missing = lookUp(52.0f, 50.0f);
    EXPECT_EQ(missing.id, 0);
    EXPECT_EQ(missing.error.domain(), "de.orvenna.locationservice.notfound");
    EXPECT_FALSE(std::filesystem::exists(OVLocationIDService::cachedTilePath(5)));

    delegate->setServerFor<OVLocationIDService>("http://127.0.0.1:1");
    // Longitudes 100 and 150 lie in tiles 6 and 7, which are neither held nor cached at this
    // point; a tile already at hand would be answered without contacting a server.
    const LookupOutcome unreachable = lookUp(52.0f, 100.0f);
    EXPECT_EQ(unreachable.id, 0);
    EXPECT_EQ(unreachable.error.domain(), "NSURLErrorDomain");

    delegate->setServerFor<OVLocationIDService>(std::nullopt);
    const LookupOutcome noServer = lookUp(52.0f, 150.0f);
    EXPECT_EQ(noServer.id, 0);
    EXPECT_EQ(noServer.error.domain(), "NSURLErrorDomain");
}

// The immediate form has no completion to tell, so the failure goes to the delegate, on the thread
// that runs the loop. The message carries no error although the server answered 500.
TEST_F(OVLocationIDServiceTest, BackgroundDownloadThatFailsTellsTheDelegateWithoutAnError) {
    server.answer("/5.plist.gz", failing(500));
    EXPECT_EQ(service->findLocationIdForLat(52.0f, 50.0f), 0);
    pf::RunLoop::main().runUntil([this] { return delegate->count("downloadFailedForService:withError:") == 1; },
                                 15.0);
    const auto messages = delegate->messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().name, "downloadFailedForService:withError:");
    EXPECT_FALSE(messages.back().error);
    EXPECT_EQ(messages.back().thread, std::this_thread::get_id());
}

// The completion runs inside the call, with no turn of the run loop, and the blocking form returns
// an empty value.
TEST_F(OVLocationIDServiceTest, DownloadOfATileBelowZeroIsRefused) {
    bool called = false;
    service->downloadTile(-1, [&](std::optional<pf::Data> data, pf::Error error) {
        called = true;
        EXPECT_FALSE(data);
        EXPECT_EQ(error.domain(), "OVInvalidTile");
        EXPECT_EQ(error.code(), -9999);
    });
    EXPECT_TRUE(called);
    EXPECT_FALSE(service->downloadTile(-1));
    EXPECT_EQ(requestCount(), 0u);
}

// The blocking form returns the compressed bytes, and the cache file must hold exactly these. A
// 404 yields an empty value and leaves no cache file, so a later lookup cannot mistake the error
// text for a tile.
TEST_F(OVLocationIDServiceTest, SynchronousDownloadCachesTheTileAsServed) {
    const auto data = service->downloadTile(16);
    ASSERT_TRUE(data);
    EXPECT_EQ(*pf::Gzip::inflate(*data), tileWith({Cell{0, 0, {0x01, 0xE2, 0x40, 255}}}));
    EXPECT_EQ(pf::FileManager::defaultManager().readFile(OVLocationIDService::cachedTilePath(16)), data);
    server.answer("/6.plist.gz", failing(404));
    EXPECT_FALSE(service->downloadTile(6));
    EXPECT_FALSE(std::filesystem::exists(OVLocationIDService::cachedTilePath(6)));
}

}  // namespace
