/*
 * Follows map tiles through the service from address to disk to picture, against a local fixture
 * server. A load looks on disk first, downloads what is missing or out of date, stores it, and
 * reports through the block, the delegate and the descriptor's flags. The tests count requests at
 * the server to tell a disk hit from a download, hold answers behind a gate to examine loads in
 * flight, and set a queue's width to 0 to examine queued work. The last tests cover the clean-up
 * of the cache and a service without a menu.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "tests/VeltranoBaseFramework/maps/tiles/MapTileFixture.h"
#include "tests/support/MapServiceIdle.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MapTileFixture;
using Tile = std::shared_ptr<vbase::KEImageDescriptor>;

constexpr const char* kDidFail = "service:didFailLoadForImageDescriptor:";
const std::string kComplete = "downloadCompleteForService:";
constexpr const char* kDidLoad = "didLoadImageForImageDescriptor:";

const pf::Color kBlue{0, 0, 1, 1};
const pf::Color kGreen{0, 1, 0, 1};

class MapTileLoadTest : public MapTileFixture {
protected:
    // A fatal failure while the menu loads in the constructor keeps GoogleTest from running the
    // test body.
    MapTileLoadTest() { loadMenu(); }

    // Needs a usable bundle identifier: without one there is no root to dereference.
    fs::path root() { return *vbase::MapService::getRootDirectory(); }

    // A layer tile of "rad_t" at 10:00, level 5, column 34, row 6.
    Tile radarTile(const std::string& layer = "rad_t") { return layerTile(layer, pf::Date(kStart), 5, 34, 6); }
    std::string radarPath(const std::string& layer = "rad_t") { return layerPath(layer, pf::Date(kStart), 5, 34, 6); }

    // Loads `tile` with a block and waits for its answer.
    std::shared_ptr<Answers> load(const Tile& tile) {
        auto answers = std::make_shared<Answers>();
        // The block keeps a plain pointer to the answers, so the wait below must see the service
        // idle before they are handed on.
        service->loadImageForImageDescriptor(tile, false, answers->imageBlock());
        EXPECT_TRUE(waitFor(*answers));
        return answers;
    }
};

TEST_F(MapTileLoadTest, TilesLieInTheirFoldersAndComeFromTheirAddresses) {
    const pf::Date frame(1709649000);  // 2024-03-05 14:30 UTC
    // With a file name and a pressure level the tile is filed under the pressure level, 850, with
    // neither level nor column in its path.
    auto pressure = layerTile("gfs_tt", frame, 3, 1, 1);
    pressure->setFilename("gfs_tt850_2024030512.png");
    pressure->setPressureLevel(850);
    struct Case {
        Tile tile;
        std::optional<fs::path> file;
    };
    // The layer's name becomes one folder below the root, so an empty name, a parent reference or
    // a name with a slash gives no file.
    const Case cases[] = {
        {backgroundTile(3, 7, 1), root() / "map/level3/7/tile_1"},
        {layerTile("radar", frame, 5, 34, 6), root() / "radar/2024-03-05 14:30:00 +0000/level5/34/tile_6"},
        {pressure, root() / "gfs_tt/2024-03-05 14:30:00 +0000/850/tile_1"},
        {layerTile("", frame, 5, 34, 6), std::nullopt},
        {layerTile("..", frame, 5, 34, 6), std::nullopt},
        {layerTile("a/b", frame, 5, 34, 6), std::nullopt},
        // Frame times beyond the calendar are pinned to its edge; one that is no number has no folder.
        {layerTile("radar", pf::Date(1e300), 5, 34, 6), root() / "radar/9999-12-31 23:59:59 +0000/level5/34/tile_6"},
        {layerTile("radar", pf::Date(std::nan("")), 5, 34, 6), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(service->tileCache().tileFile(*c.tile), c.file) << c.tile->description();

    // On disk the time is written out and the numbers are unpadded, while addresses use the menu's
    // pattern: column 34 is folder 34 here and 0034 on the server. A layer the menu does not know
    // has no address.
    vbase::MapTileLoader loader(*service);
    EXPECT_EQ(loader.tileAddress(*backgroundTile(3, 7, 1)), server.url("/bg/level3/0007/tile_0001.jpg"));
    EXPECT_EQ(loader.tileAddress(*layerTile("radar", frame, 5, 34, 6)),
              server.url("/tiles/radar/20240305_1430/5/0034/0006.png"));
    EXPECT_FALSE(loader.tileAddress(*layerTile("unknown", frame, 5, 34, 6)));
}

TEST_F(MapTileLoadTest, ABundleIdentifierThatIsNoFolderNameGivesNoRoot) {
    const fs::path caches = pf::FileManager::defaultManager().cachesDirectory();
    pf::Environment& environment = pf::Environment::current();
    const std::string identifier = environment.mainBundleIdentifier();
    // Joined to the caches folder, these names would give that folder itself, its parent, a nested
    // folder or an unrelated path instead of one folder of the app's own.
    for (const char* bad : {"", "/", "a/b", ".", ".."}) {
        environment.setMainBundleIdentifier(bad);
        EXPECT_FALSE(vbase::MapService::getRootDirectory()) << bad;
    }
    // Put back before the last check, and so that whatever runs afterwards finds the usual root.
    environment.setMainBundleIdentifier(identifier);
    EXPECT_EQ(vbase::MapService::getRootDirectory(), caches / identifier);
}

TEST_F(MapTileLoadTest, ATileWithoutDiskPathIsReadAsMissing) {
    auto tile = layerTile("..", pf::Date(kStart), 5, 34, 6);
    // The tile starts with a picture and bytes, so the test shows that the read clears them and
    // does not merely leave an empty tile empty.
    tile->setResult(std::make_shared<pf::Image>(solid(kBlue, 4)), pf::Data{1, 2, 3});
    service->loadImageFromDisk(*tile, false);
    EXPECT_FALSE(tile->image());
    EXPECT_FALSE(tile->imageData());
}

TEST_F(MapTileLoadTest, ADownloadedTileIsStoredAndServedFromTheDiskAfterwards) {
    serve(radarPath(), png(kBlue));
    auto first = load(radarTile());
    ASSERT_TRUE(first->picture);
    EXPECT_EQ(first->picture->width(), 512);
    EXPECT_FALSE(first->error);
    EXPECT_TRUE(fs::exists(*service->tileCache().tileFile(*radarTile())));
    EXPECT_EQ(delegate->count(kComplete), 1u);

    // A new descriptor brings no picture with it, so whatever it receives comes from the stored
    // file.
    auto tile = radarTile();
    auto second = std::make_shared<Answers>();
    service->loadImageForImageDescriptor(tile, false, second->imageBlock());
    // From the disk: answered inside the call, on the caller's thread.
    EXPECT_EQ(second->count(), 1);
    EXPECT_EQ(second->thread, std::this_thread::get_id());
    EXPECT_TRUE(second->picture);
    EXPECT_FALSE(tile->isLoading());
    EXPECT_EQ(requestsTo(radarPath()), 1u);
}

TEST_F(MapTileLoadTest, AFrameFolderOlderThanTheFramesDataIsDroppedWhole) {
    serve(radarPath(), png(kBlue));
    load(radarTile());  // the frame folder is made at 10:00
    // At 10:10 both changes tested below lie in the past, and a frame folder made anew is newer
    // than either of them.
    env.clock().advance(600);
    struct Case {
        double mtime;
        std::size_t requests;
    };
    // Data changed at 09:55: the stored tile serves; at 10:05, after the folder was made: the whole frame goes.
    const Case cases[] = {{kStart - 300, 1}, {kStart + 300, 2}};
    // The expected counts are running totals: the first load made request 1, the unchanged frame
    // adds none, and the changed one makes request 2.
    for (const auto& c : cases) {
        auto tile = radarTile();
        tile->setMtime(pf::Date(c.mtime));
        auto answers = load(tile);
        EXPECT_TRUE(answers->picture) << c.mtime;
        EXPECT_EQ(requestsTo(radarPath()), c.requests) << c.mtime;
    }
}

TEST_F(MapTileLoadTest, ForecastTilesAgeOutAfterTenMinutes) {
    struct Case {
        const char* layer;
        double age;
        std::size_t requests;
    };
    // The limit is 600 seconds and holds for the forecast layer alone: at 601 seconds the forecast
    // tile is fetched again, while the radar tile of that age still serves. The counts include the
    // download that first stores the tile.
    const Case cases[] = {{"tempprog", 599, 1}, {"tempprog", 601, 2}, {"radar", 599, 1}, {"radar", 601, 1}};
    for (const auto& c : cases) {
        serve(radarPath(c.layer), png(kGreen));
        // Each layer appears twice in the table and the server keeps counting, so a case measures
        // from here.
        const std::size_t before = requestsTo(radarPath(c.layer));
        load(radarTile(c.layer));
        const fs::path file = *service->tileCache().tileFile(*radarTile(c.layer));
        // Ages the stored file by its modification date and leaves the clock alone.
        pf::FileManager::defaultManager().setModificationDate(file, pf::Date::now().dateByAddingTimeInterval(-c.age));
        auto answers = load(radarTile(c.layer));
        EXPECT_TRUE(answers->picture) << c.layer << " " << c.age;
        EXPECT_EQ(requestsTo(radarPath(c.layer)) - before, c.requests) << c.layer << " " << c.age;
        // Without this the next case for the layer would find the tile on disk and its first load
        // would send no request.
        fs::remove_all(root() / c.layer);
    }
}

TEST_F(MapTileLoadTest, ConcurrentLoadsOfOneTileShareOneDownloadAndBothHearItsResult) {
    testsupport::Gate gate;
    // The gate holds back the answer, so the second load surely starts while the first download is
    // running.
    serve(radarPath(), png(kBlue), gate);
    auto first = radarTile();
    auto second = radarTile();
    Answers a, b;
    service->loadImageForImageDescriptor(first, false, a.imageBlock());
    service->loadImageForImageDescriptor(second, false, b.imageBlock());
    // The second tile joined the running download: it counts as loading and asks for no download
    // of its own.
    EXPECT_TRUE(second->isLoading());
    EXPECT_FALSE(second->needDownload());
    EXPECT_TRUE(service->hasPendingDownloads());
    gate.open();
    ASSERT_TRUE(waitFor(a));
    // Both blocks point to answers on this stack frame, so both must have been called before the
    // test ends.
    ASSERT_TRUE(waitFor(b));
    EXPECT_EQ(requestsTo(radarPath()), 1u);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_TRUE(a.picture);
    EXPECT_TRUE(b.picture);
    EXPECT_FALSE(second->isLoading());
    EXPECT_FALSE(service->hasPendingDownloads());
}

TEST_F(MapTileLoadTest, FailedAnswersStoreNothingAndSayHowTheyFailed) {
    const pf::Data whole = png(kBlue);
    struct Case {
        const char* name;
        testsupport::FixtureServer::Answer answer;
        std::int32_t failedCount;
        std::size_t completes;
    };
    // The cases fall into two groups. A 404 or a transfer that breaks off yields no body to
    // process: no failure is counted on the tile and no completion is sent. An empty or
    // undecodable body did arrive, so it counts one failure and one completion. The broken-off
    // case announces the full length but sends 200 bytes.
    const Case cases[] = {
        {"404", {.status = 404, .body = "missing"}, 0, 0},
        {"empty", {.body = ""}, 1, 1},
        {"truncated picture", {.body = std::string(whole.begin(), whole.begin() + 200)}, 1, 1},
        {"broken off", {.body = std::string(whole.begin(), whole.begin() + 200), .announcedLength = whole.size()}, 0, 0},
    };
    for (const auto& c : cases) {
        // Messages are counted per case, so those of the case before must go.
        delegate->clear();
        server.answer(radarPath(), c.answer);
        auto tile = radarTile();
        auto answers = load(tile);
        EXPECT_EQ(answers->calls, 1) << c.name;
        EXPECT_FALSE(answers->picture) << c.name;
        EXPECT_EQ(tile->downloadFailedCount(), c.failedCount) << c.name;
        // The block's load found no picture: the tile asks for another download.
        EXPECT_TRUE(tile->needDownload()) << c.name;
        EXPECT_EQ(delegate->count(kDidFail), 1u) << c.name;
        EXPECT_EQ(delegate->count(kComplete), c.completes) << c.name;
        EXPECT_FALSE(fs::exists(*service->tileCache().tileFile(*tile))) << c.name;
        // A failure must also take the address off the pending list, or the next load of this tile
        // would find a download that is no longer running.
        EXPECT_FALSE(service->hasPendingDownloads()) << c.name;
    }
}

TEST_F(MapTileLoadTest, ADamagedFileOnDiskIsReplacedByADownload) {
    serve(radarPath(), png(kBlue));
    const pf::Data whole = png(kBlue);
    const fs::path file = *service->tileCache().tileFile(*radarTile());
    // The first 300 bytes of a valid picture: the file exists but cannot be decoded, so the load
    // has to treat it as missing.
    ASSERT_TRUE(vbase::MapTileCache::writeData(pf::Data(whole.begin(), whole.begin() + 300), file.parent_path(),
                                               file.filename().string()));
    auto answers = load(radarTile());
    EXPECT_TRUE(answers->picture);
    EXPECT_EQ(requestsTo(radarPath()), 1u);
    // The download has replaced the damaged file with the complete bytes.
    EXPECT_EQ(pf::FileManager::defaultManager().readFile(file), whole);
}

TEST_F(MapTileLoadTest, ABackgroundContainerIsKeptAsBytes) {
    const pf::Data container = {0x20, 0x4F, 0x56, 0x47, 0, 0, 0, 0};
    serve(backgroundPath(3, 7, 1), container);
    auto tile = backgroundTile(3, 7, 1);
    tile->setIsLoading(true);
    // Called directly, the download runs on this thread, so its result can be read as soon as the
    // call returns.
    service->downloadImage(tile, false);
    EXPECT_FALSE(tile->image());
    // The service recognises these bytes as a container, so they stay in the data and no picture
    // is made, and the load is not reported as failed.
    EXPECT_EQ(tile->imageData(), container);
    EXPECT_EQ(delegate->count(kDidFail), 0u);

    auto again = backgroundTile(3, 7, 1);
    service->loadImageFromDisk(*again, false);
    EXPECT_FALSE(again->image());
    EXPECT_EQ(again->imageData(), container);

    // An empty answer counts as a failed download (reported), then as processed.
    serve(backgroundPath(3, 7, 3), pf::Data{});
    auto empty = backgroundTile(3, 7, 3);
    service->downloadImage(empty, false);
    EXPECT_EQ(empty->downloadFailedCount(), 1);
    // Differs from a load with a block, where the same empty answer leaves the tile asking for
    // another download because that load looks for a picture afterwards.
    EXPECT_FALSE(empty->needDownload());

    // Bytes that are neither picture nor container are reported and not stored.
    serve(backgroundPath(3, 7, 2), pf::Data{1, 2, 3, 4, 5, 6, 7, 8, 9});
    auto junk = backgroundTile(3, 7, 2);
    service->downloadImage(junk, false);
    // Two failures are expected, one from the empty answer and one from this one. They are
    // delivered through the main loop, which therefore has to turn.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return delegate->count(kDidFail) == 2; }, 15.0));
    EXPECT_FALSE(fs::exists(*service->tileCache().tileFile(*junk)));
}

TEST_F(MapTileLoadTest, SynchronousLoadsDownloadOnTheCallingThread) {
    serve(backgroundPath(3, 7, 1), jpeg(kGreen));
    server.answer(backgroundPath(3, 7, 2), testsupport::FixtureServer::Answer{.status = 404});
    auto tile = backgroundTile(3, 7, 1);
    // The result is there when the call returns, without a turn of the main loop.
    EXPECT_TRUE(service->syncLoadImageForImageDescriptor(tile, false));
    EXPECT_FALSE(tile->isLoading());
    auto missing = backgroundTile(3, 7, 2);
    // A failed synchronous load returns false and leaves the tile marked for another try.
    EXPECT_FALSE(service->syncLoadImageForImageDescriptor(missing, false));
    EXPECT_TRUE(missing->needDownload());
    EXPECT_FALSE(service->hasPendingDownloads());
}

TEST_F(MapTileLoadTest, ASynchronousLoadJoinsADownloadInFlightAndGetsItsPicture) {
    testsupport::Gate gate;
    serve(backgroundPath(3, 7, 1), jpeg(kGreen), gate);
    auto first = backgroundTile(3, 7, 1);
    Answers a;
    service->loadImageForImageDescriptor(first, false, a.imageBlock());
    // The join can be tested just while the first download is still pending.
    ASSERT_TRUE(service->hasPendingDownloads());
    auto joining = backgroundTile(3, 7, 1);
    // Marked due, so the join (which clears the mark) shows; the answer comes only after it.
    joining->setNeedDownload(true);
    // The synchronous load blocks this thread, so another one has to open the gate. It waits for
    // the mark to clear, since opening earlier could let the download finish before there was
    // anything to join.
    std::thread opener([&] {
        // The time limit opens the gate even if the join never shows, so the test cannot hang on
        // it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (joining->needDownload() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        gate.open();
    });
    EXPECT_TRUE(service->syncLoadImageForImageDescriptor(joining, false));
    // The thread refers to the gate and the tile by reference and must end before they do.
    opener.join();
    EXPECT_FALSE(joining->isLoading());
    EXPECT_FALSE(joining->needDownload());
    ASSERT_TRUE(waitFor(a));
    EXPECT_TRUE(a.picture);
    EXPECT_EQ(requestsTo(backgroundPath(3, 7, 1)), 1u);
}

TEST_F(MapTileLoadTest, QueuedLoadsAskWhetherTheTileIsStillShown) {
    serve(radarPath(), png(kBlue));
    // Not answered: nothing is downloaded, and the tile is no longer marked as loading.
    auto unseen = radarTile();
    // The queued load asks the delegate whether the tile is visible, and here the delegate has not
    // been told to say yes.
    service->loadImageForImageDescriptor(unseen, true);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*service); }, 15.0));
    EXPECT_FALSE(unseen->isLoading());
    EXPECT_EQ(requestsTo(radarPath()), 0u);

    auto answers = delegate->answers();
    answers.tileVisible = true;
    delegate->setAnswers(answers);
    auto shown = radarTile();
    service->loadImageForImageDescriptor(shown, true);
    ASSERT_TRUE(MapServiceFixture::waitFor(kDidLoad));
    EXPECT_TRUE(shown->image());
    // The load ran in a queue, but its message must arrive on the thread that turns the main loop,
    // and must carry the same descriptor object that was passed in.
    EXPECT_EQ(messagesNamed(kDidLoad).front().thread, std::this_thread::get_id());
    EXPECT_EQ(messagesNamed(kDidLoad).front().descriptor, shown);

    const auto file = service->tileCache().tileFile(*shown);
    ASSERT_TRUE(file);
    EXPECT_EQ(vbase::MapService::dataImmediateLoadWithContentsOfFile(*file), png(kBlue));
    // A file that does not exist gives no value, not empty data.
    EXPECT_FALSE(vbase::MapService::dataImmediateLoadWithContentsOfFile(root() / "none"));

    // Now on disk: found by the read on the caller's thread, without an operation.
    auto stored = radarTile();
    service->loadImageForImageDescriptor(stored, false);
    EXPECT_TRUE(stored->image());
    EXPECT_FALSE(stored->isLoading());
    EXPECT_FALSE(service->hasPendingDownloads());
}

TEST_F(MapTileLoadTest, TheTwoFlagLoadRunsALayerTileAtOnceUnlessItsDownloadIsAsynchronous) {
    testsupport::Gate gate;
    // Holding the answer keeps the download pending long enough to be seen below.
    serve(radarPath(), png(kBlue), gate);
    auto answers = delegate->answers();
    answers.tileVisible = true;
    delegate->setAnswers(answers);
    // At width 0 nothing starts, so the operation counts show exactly what was queued and where.
    service->imageQueueOverlay().setMaxConcurrentOperationCount(0);  // holds what is queued
    service->imageQueueMap().setMaxConcurrentOperationCount(0);

    // Not queued: asked on this (the main) thread and sent before the call returns.
    auto direct = radarTile();
    service->loadImageForImageDescriptor(direct, false, true);
    EXPECT_EQ(service->imageQueueOverlay().operationCount(), 0u);
    EXPECT_TRUE(service->hasPendingDownloads());
    gate.open();
    ASSERT_TRUE(MapServiceFixture::waitFor(kDidLoad));
    EXPECT_TRUE(direct->image());
    EXPECT_EQ(requestsTo(radarPath()), 1u);

    auto queued = radarTile("radar");
    // With the first flag set the layer tile goes to the overlay queue and stays there. It belongs
    // to another layer, so the picture stored above cannot answer it.
    service->loadImageForImageDescriptor(queued, true, true);
    EXPECT_EQ(service->imageQueueOverlay().operationCount(), 1u);
    auto background = backgroundTile(3, 7, 1);
    // A background tile is queued even with the first flag off, and in the map queue, not the
    // overlay queue.
    service->loadImageForImageDescriptor(background, false, true);
    EXPECT_EQ(service->imageQueueMap().operationCount(), 1u);

    // With the cache read on the caller's thread, a stored tile is found at once.
    auto stored = radarTile();
    service->loadImageForImageDescriptor(stored, false, false);
    EXPECT_TRUE(stored->image());
    EXPECT_FALSE(stored->isLoading());
    // Two operations are still held in the queues and would otherwise be pending at the end of the
    // test.
    service->cancelAllPendingDownloads();
}

TEST_F(MapTileLoadTest, CancelledTilesAreNoLongerMarkedAsLoading) {
    service->imageQueueOverlay().setMaxConcurrentOperationCount(0);  // holds every operation
    auto tile = radarTile();
    service->loadImageForImageDescriptor(tile, true);
    EXPECT_TRUE(service->hasPendingDownloads());
    // The held operation never got a slot, so the cancelling itself must clear the mark and the
    // pending entry.
    service->cancelAllPendingDownloads();
    EXPECT_FALSE(tile->isLoading());
    EXPECT_FALSE(service->hasPendingDownloads());
}

TEST_F(MapTileLoadTest, AGroupAnswersOnceWithEveryPictureItGot) {
    serve(layerPath("rad_t", pf::Date(kStart), 5, 34, 6), png(kBlue));
    serve(layerPath("rad_t", pf::Date(kStart), 5, 34, 7), png(kBlue));
    serve(layerPath("rad_t", pf::Date(kStart), 5, 34, 8), png(kGreen));
    // Two of the three tiles are stored beforehand and the third is on the server alone, so the
    // first group mixes disk reads with a download.
    load(layerTile("rad_t", pf::Date(kStart), 5, 34, 6));
    load(layerTile("rad_t", pf::Date(kStart), 5, 34, 7));
    struct Case {
        std::vector<Tile> tiles;
        std::vector<std::size_t> keys;
        bool error;
    };
    // The keys are positions in the list passed in. One tile without an address does not spoil the
    // group: picture 0 still comes, together with an error. An empty list is answered as well,
    // with no pictures and no error.
    const Case cases[] = {
        {{layerTile("rad_t", pf::Date(kStart), 5, 34, 6), layerTile("rad_t", pf::Date(kStart), 5, 34, 7),
          layerTile("rad_t", pf::Date(kStart), 5, 34, 8)},
         {0, 1, 2},
         false},
        {{layerTile("rad_t", pf::Date(kStart), 5, 34, 6), layerTile("unknown", pf::Date(kStart), 5, 34, 6)}, {0}, true},
        {{}, {}, false},
    };
    for (const auto& c : cases) {
        std::mutex mutex;
        int calls = 0;
        std::vector<std::size_t> keys;
        pf::Error error;
        service->loadImageForImagesDescriptors(c.tiles, false, [&](vbase::MapTileLoader::Pictures pictures, pf::Error e) {
            std::lock_guard lock(mutex);
            ++calls;
            // The comparison below relies on the pictures being visited in ascending order of
            // their keys.
            for (const auto& [key, picture] : pictures) keys.push_back(key);
            error = e;
        });
        pf::RunLoop::main().runUntil(
            [&] {
                std::lock_guard lock(mutex);
                return calls > 0;
            },
            15.0);
        // The group has answered by now, but waiting for idle gives a second, unwanted answer time
        // to show up in the count. It also ends work that might still use this round's variables.
        pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*service); }, 15.0);
        std::lock_guard lock(mutex);
        EXPECT_EQ(calls, 1) << c.tiles.size();
        EXPECT_EQ(keys, c.keys) << c.tiles.size();
        EXPECT_EQ(static_cast<bool>(error), c.error) << c.tiles.size();
    }
}

TEST_F(MapTileLoadTest, TheCleanUpDeletesFramesOlderThanTwoDaysAndEveryComposedPicture) {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    const fs::path old = root() / "radar" / "old";
    const fs::path young = root() / "radar" / "young";
    const fs::path background = root() / "map" / "level3";
    for (const auto& folder : {old, young, background}) ASSERT_FALSE(files.createDirectory(folder, true));
    // Two days are 172800 seconds, so the two frames lie one second on either side of the limit.
    files.setCreationDate(old, pf::Date::now().dateByAddingTimeInterval(-172801));
    files.setCreationDate(young, pf::Date::now().dateByAddingTimeInterval(-172799));
    // More than ten days old, yet kept: the age limit for frames does not apply to the background
    // map.
    files.setCreationDate(background, pf::Date::now().dateByAddingTimeInterval(-900000));
    const fs::path pictures = vbase::MapService::getCacheDirectory();
    // The folder of composed pictures has just been made and goes all the same, as its age does
    // not count.
    ASSERT_FALSE(files.createDirectory(pictures, true));

    service->clearCache();
    EXPECT_FALSE(files.fileExists(old));
    EXPECT_TRUE(files.fileExists(young));
    EXPECT_TRUE(files.fileExists(background));
    EXPECT_FALSE(files.fileExists(pictures));
}

// A write killed between its temporary file and the rename leaves ".<tile>.XXXXXX" behind; the
// clean-up removes those an hour old anywhere in the cache, the background map's folders too.
TEST_F(MapTileLoadTest, TheCleanUpRemovesTheTemporaryFilesOfWritesThatNeverFinished) {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    struct Case {
        fs::path file;
        double age;
        bool kept;
    };
    // A temporary name is a dot, the tile's name, a dot and six characters. The last entry has
    // five, so it stays despite its age, and a finished tile without the leading dot stays however
    // old it is. The frame folders are new, so the two-day rule does not take them and the result
    // depends on the files alone.
    const std::vector<Case> cases{
        {root() / "map" / "level3" / "4" / ".tile_0007.a1B2c3", 3601, false},
        {root() / "rad_t" / "young" / "level5" / "34" / ".tile_0006.XyZ789", 7200, false},
        {root() / "rad_t" / "young" / "level5" / "34" / ".tile_0005.Qw3rTy", 60, true},  // a write under way
        {root() / "map" / "level3" / "4" / "tile_0007", 900000, true},
        {root() / "map" / "level3" / "4" / ".tile_0007.a1B2c", 7200, true},  // not the temporary name
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(files.createDirectory(c.file.parent_path(), true));
        ASSERT_FALSE(files.writeAtomically(c.file, pf::Data{1, 2, 3}));
        // Set after the write, which would otherwise leave the file with a current date.
        ASSERT_FALSE(files.setModificationDate(c.file, pf::Date::now().dateByAddingTimeInterval(-c.age)));
    }
    service->clearCache();
    for (const Case& c : cases) EXPECT_EQ(files.fileExists(c.file), c.kept) << c.file;
}

// No menu was read, so the background map has no configuration.
class MapTileWithoutMenuTest : public MapTileFixture {};

// Without the menu no address can be built, so no request is sent. The outcome still matches that
// of a 404: one failure message, no completion, no counted failure, and a tile that asks for
// another download. The error code tells the two apart.
TEST_F(MapTileWithoutMenuTest, ABackgroundTileWithoutConfigurationFailsAsARequestWould) {
    auto tile = backgroundTile(3, 7, 1);
    Answers answers;
    service->loadImageForImageDescriptor(tile, false, answers.imageBlock());
    ASSERT_TRUE(waitFor(answers));
    EXPECT_EQ(answers.calls, 1);
    EXPECT_FALSE(answers.picture);
    EXPECT_EQ(answers.error.code(), vbase::MapTileLoader::kNoAddress);
    EXPECT_EQ(delegate->count(kDidFail), 1u);
    EXPECT_EQ(delegate->count(kComplete), 0u);
    EXPECT_EQ(tile->downloadFailedCount(), 0);
    EXPECT_TRUE(tile->needDownload());

    delegate->clear();
    EXPECT_FALSE(service->syncLoadImageForImageDescriptor(backgroundTile(3, 7, 2), false));
    // The synchronous call has already returned false, but its failure message still has to come
    // through the main loop.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return delegate->count(kDidFail) == 1; }, 15.0));
    EXPECT_FALSE(service->hasPendingDownloads());
}

}  // namespace
