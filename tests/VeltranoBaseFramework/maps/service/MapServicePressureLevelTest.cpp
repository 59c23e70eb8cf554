/*
 * Exercises the pressure-level side of the map service: the menu of gridded parameters and the
 * frame lists kept per parameter and level. Unlike the lists of plain layers, an old list here is
 * still handed out while its replacement loads. A list is stored and reported under the parameter
 * id followed by the height its document gives, whereas the mark of a running download uses the
 * requested level, so the two agree only when the height is written the same way.
 */
#include <gtest/gtest.h>

#include "VeltranoBaseFramework/maps/service/MapCacheEntry.h"
#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "platform/foundation/RunLoop.h"
#include "tests/VeltranoBaseFramework/maps/service/MapServiceFixture.h"

namespace {

using testsupport::MapServiceFixture;
using vbase::MapCacheEntry;

constexpr const char* kMenu = "getGribParameters";
constexpr const char* kFrames = "getDtgsForGribParameter";
constexpr double kHour = 3600;

class MapServicePressureLevelTest : public MapServiceFixture {
protected:
    void downloadMenu() {
        const std::size_t before = delegate->count(kGribDone);
        service->startMapParameterGribMenuDownload();
        ASSERT_TRUE(waitFor(kGribDone, before + 1));
        pf::RunLoop::main().runUntilIdle();
    }
    // Expects one window message for each request the server has seen so far, as a list from the
    // cache sends no window. It therefore cannot be used after delegate->clear(), where the count
    // would stay behind.
    void downloadLevel(bool force = false) {
        const std::size_t before = requestsFor(kFrames).size();
        service->startMapGribParameterProductionFeedDownload("gfs_tt", 850, force);
        ASSERT_TRUE(waitForRequests(kFrames, before + 1));
        ASSERT_TRUE(waitFor(kWindow, before + 1));
        pf::RunLoop::main().runUntilIdle();
    }
};

TEST_F(MapServicePressureLevelTest, MenuAddressAsksTheGribVersion) {
    auto answers = delegate->answers();
    // The version the delegate gives for this side goes into both the menu and the frame list
    // address, in place of the usual one.
    answers.gribVersion = "1.1";
    delegate->setAnswers(answers);
    downloadMenu();
    EXPECT_EQ(requestsFor(kMenu).at(0).query,
              "method=getGribParameters&language=en&locale=en_US&productid=de.orvenna.veltrano&version=1.1");
    downloadLevel();
    EXPECT_EQ(requestsFor(kFrames).at(0).query,
              "method=getDtgsForGribParameter&parameter=gfs_tt&pressurelevel=850&productid=de.orvenna.veltrano"
              "&version=1.1");
}

TEST_F(MapServicePressureLevelTest, AStoredMenuServesForOneDayOnly) {
    downloadMenu();
    EXPECT_EQ(messagesNamed(kGribDone).back().arguments[0].array()->size(), 3u);
    // After 23 hours the menu still serves; the two hours added below make it 25, past the day.
    env.clock().advance(23 * kHour);
    delegate->clear();
    service->startMapParameterGribMenuDownload();
    EXPECT_EQ(delegate->names(), (std::vector<std::string>{"downloadNotNeededForService:", kGribDone}));
    EXPECT_TRUE(service->parameterGribDescriptorForParameterID("gfs_tt"));

    // Past the day nothing stored is served while a new menu loads.
    env.clock().advance(2 * kHour);
    delegate->clear();
    // The look-up finds nothing although an old menu is stored, and it starts the download that
    // the wait below depends on.
    EXPECT_FALSE(service->parameterGribDescriptorForParameterID("gfs_tt"));
    EXPECT_EQ(delegate->count(kGribDone), 0u);
    ASSERT_TRUE(waitFor(kGribDone));
    EXPECT_EQ(requestsFor(kMenu).size(), 2u);
}

TEST_F(MapServicePressureLevelTest, BlockFormTellsTheDelegateTwiceAndTheBlockOnce) {
    int calls = 0;
    bool onMain = false;
    // The block runs on the main thread, unlike the downloaded answer of the map menu, so plain
    // locals without a lock are enough. They are captured by reference, so the test has to stay
    // until the call has come.
    service->startMapParameterGribMenuDownload([&](std::optional<pf::Array> menu) {
        ++calls;
        onMain = pf::RunLoop::isMainThread();
        EXPECT_TRUE(menu);
    });
    // Waiting for both delegate messages and then for idle makes the exact counts below
    // meaningful.
    ASSERT_TRUE(waitFor(kGribDone, 2));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(delegate->count(kGribDone), 2u);
    EXPECT_TRUE(MapCacheEntry::content(service->mapGribParameterMenuCache()));
}

TEST_F(MapServicePressureLevelTest, BrokenMenuReachesTheBlockButIsNotStored) {
    setGribMenuBody(fixtureText("pressure-levels-broken.xml"));
    std::optional<pf::Array> received;
    bool called = false;
    service->startMapParameterGribMenuDownload([&](std::optional<pf::Array> menu) {
        received = std::move(menu);
        called = true;
    });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return called; }, 15.0));
    // The delegate hears of the failure as well, while the block still gets the one entry read
    // before the break.
    ASSERT_TRUE(waitFor("downloadFailedForService:withError:"));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->size(), 1u);
    EXPECT_FALSE(MapCacheEntry::content(service->mapGribParameterMenuCache()));
    EXPECT_EQ(delegate->count(kGribDone), 0u);
}

TEST_F(MapServicePressureLevelTest, LevelListsServeStoredFramesWhileANewOneLoads) {
    setFramesBody([](const std::string& parameter, const std::string& level) {
        return frameList(parameter, 3, pf::Date(1767225600), level);
    });
    downloadLevel();
    // The key is the parameter id with the level appended: gfs_tt and 850 give gfs_tt850.
    EXPECT_EQ(messagesNamed(kDicts).back().arguments[1].stringValue(), "gfs_tt850");
    struct Case {
        double age;
        bool force;
        bool atOnce;
        bool downloads;
    };
    // After 300 s the stored list is the whole answer. After two days it comes at once and a
    // download follows. Forced right after that download, nothing comes from the cache and only
    // the new list is sent.
    const Case cases[] = {{300, false, true, false}, {2 * 24 * kHour, false, true, true}, {0, true, false, true}};
    for (const Case& c : cases) {
        env.clock().advance(c.age);
        const std::size_t requests = requestsFor(kFrames).size();
        delegate->clear();
        if (c.downloads) {
            service->startMapGribParameterProductionFeedDownload("gfs_tt", 850, c.force);
            EXPECT_EQ(delegate->count(kDicts), c.atOnce ? 1u : 0u) << c.age;
            // From the cache the frame-time window is not sent.
            EXPECT_EQ(delegate->count(kWindow), 0u) << c.age;
            ASSERT_TRUE(waitForRequests(kFrames, requests + 1)) << c.age;
            // Only a downloaded list brings a window, so this wait cannot be met by the cached
            // answer.
            ASSERT_TRUE(waitFor(kWindow)) << c.age;
        } else {
            service->startMapGribParameterProductionFeedDownload("gfs_tt", 850, c.force);
            EXPECT_EQ(delegate->names(), (std::vector<std::string>{kDicts})) << c.age;
            pf::RunLoop::main().runUntilIdle();
            EXPECT_EQ(requestsFor(kFrames).size(), requests) << c.age;
        }
    }
}

TEST_F(MapServicePressureLevelTest, AHeightWrittenOtherwiseKeepsTheLevelMarkedUntilAParserFails) {
    setFramesBody([](const std::string& parameter, const std::string&) {
        // The list names its height 850.0, so it is stored as gfs_tt850.0 while the running
        // download was marked as gfs_tt850.
        return frameList(parameter, 3, pf::Date(1767225600), "850.0");
    });
    downloadLevel();
    EXPECT_EQ(messagesNamed(kDicts).back().arguments[1].stringValue(), "gfs_tt850.0");
    EXPECT_TRUE(service->sharedState().downloadSet.contains("gfs_tt850"));
    // Neither the cache (stored under another key) nor a new request answers.
    service->startMapGribParameterProductionFeedDownload("gfs_tt", 850, true);
    pf::RunLoop::main().runUntilIdle();
    // Still the single request from before: even a forced one is ignored while the mark stands.
    EXPECT_EQ(requestsFor(kFrames).size(), 1u);

    // Any parser's failure, here a broken map menu, clears the mark.
    setMenuBody("<broken");
    service->startMapParameterMenuDownload();
    ASSERT_TRUE(waitFor("downloadFailedForService:withError:"));
    EXPECT_FALSE(service->sharedState().downloadSet.contains("gfs_tt850"));
    // With the mark gone the same level can be requested again, and the server sees its second
    // request.
    downloadLevel();
    EXPECT_EQ(requestsFor(kFrames).size(), 2u);
}

}  // namespace
