/*
 * Exercises the map menu: its request address, how old a stored menu may be for each way of
 * asking, and what a download stores besides the menu. A good download replaces the cached menu
 * and the configuration, writes the files the delegate names, and drops background tiles when the
 * configuration version changes. Broken or empty menus and failed transfers leave stored data as
 * it was. The cache is shared between service instances, so tests that need a real download first
 * advance the clock by a day.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "VeltranoBaseFramework/maps/service/MapCacheEntry.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "tests/VeltranoBaseFramework/maps/service/MapServiceFixture.h"

namespace {

using testsupport::MapServiceFixture;
using vbase::MapCacheEntry;

constexpr double kDay = 86400;

// What a completion block received, and on which thread.
struct MenuCalls {
    // Guards both vectors, which a download thread may extend while the test thread counts. They
    // grow together, so menus[i] arrived on threads[i]. They are vectors because one request can
    // answer twice, first with the stored menu and later with the new one.
    std::mutex mutex;
    std::vector<std::optional<pf::Array>> menus;
    std::vector<std::thread::id> threads;

    // The block keeps this object's address, so a test has to wait for the last expected call
    // before its MenuCalls goes out of scope.
    vbase::MapService::MenuCompletion block() {
        return [this](std::optional<pf::Array> menu) {
            std::lock_guard lock(mutex);
            menus.push_back(std::move(menu));
            threads.push_back(std::this_thread::get_id());
        };
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return menus.size();
    }
    // Succeeds as soon as at least n calls have come. Tests that need an exact number let the loop
    // go idle and compare count() afterwards.
    bool waitFor(std::size_t n) {
        return pf::RunLoop::main().runUntil([&] { return count() >= n; }, 15.0);
    }
};

class MapServiceMenuTest : public MapServiceFixture {
protected:
    // One menu download by delegate, to its end. The service runs one menu download at a time and
    // drops a request while one is queued, so it waits for the last one (a failure is heard a
    // moment before its operation leaves the queue).
    void downloadMenu() {
        const auto menuQueueEmpty = [this] { return service->menuLoadingQueue().operationCount() == 0; };
        ASSERT_TRUE(pf::RunLoop::main().runUntil(menuQueueEmpty, 15.0));
        const std::size_t before = delegate->count(kMenuDone);
        service->startMapParameterMenuDownload();
        ASSERT_TRUE(waitFor(kMenuDone, before + 1));
        pf::RunLoop::main().runUntilIdle();
    }

    // A file inside the map cache folder, used as a marker: whether it survives a download shows
    // if the service cleared the stored background.
    std::filesystem::path backgroundTile() const {
        return env.sandbox() / "Library/Caches/de.orvenna.veltrano/map/level3/7/tile_1";
    }
    void storeBackgroundTile() {
        const pf::FileManager& files = pf::FileManager::defaultManager();
        // Both file calls return an error value, so false means success.
        ASSERT_FALSE(files.createDirectory(backgroundTile().parent_path()));
        ASSERT_FALSE(files.writeAtomically(backgroundTile(), pf::Data{1, 2, 3}));
    }
};

TEST_F(MapServiceMenuTest, AddressesCarryTheDelegateAnswersInOrder) {
    struct Case {
        std::optional<std::string> menuServer;
        std::string layer;
        std::string menuQuery;
        std::string framesQuery;
    };
    const std::string tail = "&productid=de.orvenna.veltrano&version=3.0";
    // In the second case the layer id holds a space, an ampersand, an equals sign and a slash.
    // They have to arrive as +, %26, %3D and %2F, or the id would split into further parameters.
    const Case cases[] = {
        {std::nullopt, "rad_eu", "method=getParameters&language=en&locale=en_US" + tail,
         "method=getDtgsForParameter&parameter=rad_eu" + tail},
        // The menu server serves menus only; a layer id is one parameter whatever it holds.
        {server.baseURL(), "rad eu&x=1/2", "method=getParameters&language=en&locale=en_US" + tail,
         "method=getDtgsForParameter&parameter=rad+eu%26x%3D1%2F2" + tail},
    };
    for (const Case& c : cases) {
        auto answers = delegate->answers();
        answers.menuServer = c.menuServer;
        delegate->setAnswers(answers);
        service = std::make_shared<vbase::MapService>();
        service->setServiceDelegate(delegate);
        // The server's log grows over the cases, so each case counts on from what is already
        // there.
        const std::size_t menus = requestsFor("getParameters").size();
        const std::size_t frames = requestsFor("getDtgsForParameter").size();
        // A new service instance still sees the menu stored by the previous case; a day later that
        // menu is stale and a request really goes out.
        env.clock().advance(kDay);
        service->startMapParameterMenuDownload();
        service->startMapParameterProductionFeedDownload(c.layer);
        ASSERT_TRUE(waitForRequests("getParameters", menus + 1));
        ASSERT_TRUE(waitForRequests("getDtgsForParameter", frames + 1));
        const auto menu = requestsFor("getParameters").back();
        // An empty path gives two slashes after the server.
        EXPECT_EQ(menu.path, "//MapService.php");
        EXPECT_EQ(menu.query, c.menuQuery);
        EXPECT_EQ(requestsFor("getDtgsForParameter").back().query, c.framesQuery);
        // The delegate's log is not cleared between the cases, so the one without a menu server
        // has to come first.
        EXPECT_EQ(delegate->count("serverForMenuOfService:") > 0, c.menuServer.has_value());
    }
}

TEST_F(MapServiceMenuTest, AStoredMenuAnswersByDelegateForOneDay) {
    downloadMenu();
    EXPECT_EQ(delegate->names().back(), kMenuDone);
    EXPECT_EQ(delegate->count(kComplete), 1u);
    const auto downloaded = messagesNamed(kMenuDone).back().arguments[0];
    ASSERT_EQ(downloaded.array()->size(), 4u);

    // Within the day: both answers at once, on the caller's thread, and no request.
    env.clock().advance(kDay - 1);
    delegate->clear();
    service->startMapParameterMenuDownload();
    const auto names = delegate->names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], kNotNeeded);
    EXPECT_EQ(names[1], kMenuDone);
    EXPECT_EQ(messagesNamed(kMenuDone)[0].arguments[0], downloaded);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(requestsFor("getParameters").size(), 1u);

    // Another instance shares the cache.
    auto other = std::make_shared<vbase::MapService>();
    other->setServiceDelegate(delegate);
    other->startMapParameterMenuDownload();
    EXPECT_EQ(delegate->count(kNotNeeded), 2u);

    // Brings the age to a day and one second. Being served from the cache did not renew the menu's
    // age, and since downloadMenu() would also be content with a cached answer, the request count
    // is what proves the download.
    env.clock().advance(2);
    downloadMenu();
    EXPECT_EQ(requestsFor("getParameters").size(), 2u);
}

TEST_F(MapServiceMenuTest, BlockGetsAMenuUpToFiveDaysOldAtOnceAndANewOneLater) {
    downloadMenu();
    struct Case {
        double age;
        std::size_t atOnce;
        std::size_t inAll;
    };
    // Under a day, the stored menu is the only answer. Between one and five days it comes at once
    // and the new one follows. Beyond that only the new one comes. In the second case the menu is
    // already a second short of a day old before two days are added, which still falls in the
    // middle range.
    const Case cases[] = {{kDay - 1, 1, 1}, {2 * kDay, 1, 2}, {6 * kDay, 0, 1}};
    for (const Case& c : cases) {
        // A fresh store for each case: stored now, then aged.
        downloadMenu();
        env.clock().advance(c.age);
        const std::size_t requests = requestsFor("getParameters").size();
        MenuCalls calls;
        service->startMapParameterMenuDownload(calls.block());
        EXPECT_EQ(calls.count(), c.atOnce) << c.age;
        if (c.inAll > c.atOnce) {
            ASSERT_TRUE(calls.waitFor(c.inAll)) << c.age;
        }
        // Lets pending work run before the exact comparison, so that a surplus call would be
        // noticed.
        pf::RunLoop::main().runUntilIdle();
        ASSERT_EQ(calls.count(), c.inAll) << c.age;
        // A request goes out once the age reaches a day, whether or not the stored menu was handed
        // over first.
        EXPECT_EQ(requestsFor("getParameters").size(), requests + (c.age >= kDay ? 1 : 0)) << c.age;
        for (std::size_t i = 0; i < calls.count(); ++i) {
            ASSERT_TRUE(calls.menus[i]) << c.age;
            EXPECT_EQ(calls.menus[i]->size(), 4u) << c.age;
        }
        // The downloaded answer comes on the download's thread, not the caller's.
        if (c.inAll > c.atOnce) {
            EXPECT_NE(calls.threads.back(), std::this_thread::get_id()) << c.age;
        }
    }
}

TEST_F(MapServiceMenuTest, ConfigurationVersionDecidesWhetherTheBackgroundStays) {
    const std::filesystem::path config = env.sandbox() / "Library/Caches/de.orvenna.veltrano/map/config.plist";
    struct Case {
        std::string version;
        bool tileKept;
    };
    // No stored configuration counts as version 0.
    const Case cases[] = {{"0", true}, {"7", false}, {"7", true}, {"8", false}};
    // The order of the cases matters, as each is compared with the version the one before it
    // stored: 0 against nothing stored keeps the tile, 7 against 0 removes it, 7 against 7 keeps
    // it, 8 against 7 removes it.
    for (const Case& c : cases) {
        // Written anew each time, because the previous case may have removed it.
        storeBackgroundTile();
        // The descriptor is needed: a menu without entries counts as a failed download, and its
        // configuration would not be stored.
        setMenuBody("<m><Config version=\"" + c.version +
                    "\" backgroundBaseURL=\"http://bg.example\"/><MapParameterDescriptor id=\"rad_eu\"/></m>");
        // Makes the previous case's menu stale, so that the new body is fetched at all.
        env.clock().advance(kDay);
        downloadMenu();
        EXPECT_EQ(pf::FileManager::defaultManager().fileExists(backgroundTile()), c.tileKept) << c.version;
        const auto stored = pf::PropertyList::readFile(config);
        ASSERT_TRUE(stored) << c.version;
        EXPECT_EQ((*stored)["version"].stringValue(), c.version);
        EXPECT_EQ(service->config()["backgroundBaseURL"].stringValue(), "http://bg.example");
    }
}

TEST_F(MapServiceMenuTest, BlockFormStoresConfigurationAndTheDelegateFilesAsWell) {
    const std::filesystem::path files = env.sandbox() / "Documents/map";
    auto answers = delegate->answers();
    answers.menuConfigCache = files / "menuconfig.plist";
    answers.menuCache = files / "menu.archive";
    delegate->setAnswers(answers);
    storeBackgroundTile();
    MenuCalls calls;
    service->startMapParameterMenuDownload(calls.block());
    ASSERT_TRUE(calls.waitFor(1));
    // Checked as soon as the block has been called, so the test relies on the configuration and
    // files being dealt with before the block runs.
    EXPECT_FALSE(pf::FileManager::defaultManager().fileExists(backgroundTile()));
    EXPECT_EQ(service->config()["version"].stringValue(), "7");
    EXPECT_EQ((*pf::PropertyList::readFile(files / "menuconfig.plist"))["version"].stringValue(), "7");

    // A later process with the same files starts from them.
    const auto archive = files / "menu.archive";
    ASSERT_TRUE(pf::FileManager::defaultManager().fileExists(archive));
    const pf::Data bytes = *pf::FileManager::defaultManager().readFile(archive);
    // A second environment has its own sandbox, so the archive is carried over as bytes.
    testsupport::TestEnvironment later;
    const std::filesystem::path laterFile = later.sandbox() / "menu.archive";
    ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(laterFile, bytes));
    auto laterDelegate = std::make_shared<testsupport::TestServiceDelegate>(server.baseURL(), "");
    auto laterAnswers = laterDelegate->answers();
    laterAnswers.menuCache = laterFile;
    laterDelegate->setAnswers(laterAnswers);
    auto laterService = std::make_shared<vbase::MapService>();
    laterService->setServiceDelegate(laterDelegate);
    // No download has been started on this service: the four entries can only come from the
    // archive.
    const pf::Dictionary cache = laterService->mapParameterMenuCache();
    ASSERT_TRUE(MapCacheEntry::content(cache));
    EXPECT_EQ(MapCacheEntry::content(cache)->array()->size(), 4u);
    // The look-up answers only from a fresh menu, so a hit shows that the archived entry still
    // counts as fresh.
    EXPECT_TRUE(laterService->parameterDescriptorForParameterID("rad_eu"));
}

TEST_F(MapServiceMenuTest, BrokenMenuReachesTheBlockButIsNotStored) {
    setMenuBody(fixtureText("map-menu-broken.xml"));
    storeBackgroundTile();
    MenuCalls calls;
    service->startMapParameterMenuDownload(calls.block());
    ASSERT_TRUE(calls.waitFor(1));
    ASSERT_TRUE(calls.menus[0]);
    // The block receives the two entries read before the text breaks off, though nothing is stored
    // from them.
    EXPECT_EQ(calls.menus[0]->size(), 2u);
    EXPECT_FALSE(MapCacheEntry::content(service->mapParameterMenuCache()));
    // The configuration is not applied from a broken menu either, so the background stays.
    EXPECT_TRUE(pf::FileManager::defaultManager().fileExists(backgroundTile()));

    // By delegate it is a failure, and the next request asks again.
    service->startMapParameterMenuDownload();
    ASSERT_TRUE(waitFor("downloadFailedForService:withError:"));
    EXPECT_EQ(delegate->count(kMenuDone), 0u);
    EXPECT_EQ(requestsFor("getParameters").size(), 2u);
}

// A well-formed menu without entries holds nothing a screen can show: in either form it is a failed
// download that leaves the stored menu, its file and the configuration alone.
TEST_F(MapServiceMenuTest, WellFormedEmptyMenuIsAFailedDownloadInBothForms) {
    const std::filesystem::path archive = env.sandbox() / "Documents/map/menu.archive";
    auto answers = delegate->answers();
    answers.menuCache = archive;
    delegate->setAnswers(answers);
    for (const bool byDelegate : {false, true}) {
        // A full menu two days old: the block gets it at once, and nothing after the download.
        setMenuBody(fixtureText("map-menu.xml"));
        env.clock().advance(kDay);
        downloadMenu();
        // The cache entry and the file's bytes are kept here for comparison after the failed
        // download.
        const pf::Dictionary stored = service->mapParameterMenuCache();
        const pf::Data written = *pf::FileManager::defaultManager().readFile(archive);
        env.clock().advance(2 * kDay);
        // Carries a new configuration version but no entry. Were it accepted, the version would
        // become 8 and the background would be cleared.
        setMenuBody("<MapService><Config version=\"8\"/></MapService>");
        if (byDelegate) {
            const std::size_t failed = delegate->count(kFailed);
            const std::size_t done = delegate->count(kMenuDone);
            service->startMapParameterMenuDownload();
            ASSERT_TRUE(waitFor(kFailed, failed + 1));
            pf::RunLoop::main().runUntilIdle();
            // An unchanged count also shows that the delegate form does not offer the two-day-old
            // menu, unlike the block form below.
            EXPECT_EQ(delegate->count(kMenuDone), done);
            const pf::Error error = messagesNamed(kFailed).back().error;
            EXPECT_EQ(error.domain(), vbase::MapService::kInvalidFeedDomain);
            EXPECT_EQ(error.code(), vbase::MapService::kInvalidFeedError);
        } else {
            MenuCalls calls;
            service->startMapParameterMenuDownload(calls.block());
            // Two calls are due: the stored menu at once, then an empty optional that reports the
            // failed download.
            ASSERT_TRUE(calls.waitFor(2));
            pf::RunLoop::main().runUntilIdle();
            EXPECT_EQ(calls.count(), 2u);
            EXPECT_TRUE(calls.menus[0]);
            EXPECT_FALSE(calls.menus[1]);
        }
        EXPECT_EQ(pf::Value(service->mapParameterMenuCache()), pf::Value(stored)) << byDelegate;
        EXPECT_EQ(*pf::FileManager::defaultManager().readFile(archive), written) << byDelegate;
        EXPECT_EQ(service->config()["version"].stringValue(), "7") << byDelegate;

        // Nothing new was stored, so the next request downloads again.
        const std::size_t requests = requestsFor("getParameters").size();
        setMenuBody(fixtureText("map-menu.xml"));
        downloadMenu();
        EXPECT_EQ(requestsFor("getParameters").size(), requests + 1) << byDelegate;
    }
}

TEST_F(MapServiceMenuTest, FailedTransferGivesTheBlockNothing) {
    auto answers = delegate->answers();
    {
        // The server is destroyed at the end of this scope. Its address stays in the answers, so
        // the menu request goes to a port where it no longer listens.
        testsupport::FixtureServer gone;
        answers.menuServer = gone.baseURL();
    }
    delegate->setAnswers(answers);
    MenuCalls calls;
    service->startMapParameterMenuDownload(calls.block());
    ASSERT_TRUE(calls.waitFor(1));
    // The block is called even though the transfer failed, with no menu, so a caller can tell the
    // failure from an answer still to come.
    EXPECT_FALSE(calls.menus[0]);
    EXPECT_FALSE(MapCacheEntry::content(service->mapParameterMenuCache()));
}

TEST_F(MapServiceMenuTest, LookUpNeedsAFreshMenuAndStartsOne) {
    // With nothing stored the look-up returns empty at once and starts a menu download on the
    // side; the caller has to ask again after the menu message.
    EXPECT_FALSE(service->parameterDescriptorForParameterID("rad_eu"));
    ASSERT_TRUE(waitFor(kMenuDone));
    const auto europe = service->parameterDescriptorForParameterID("rad_eu");
    ASSERT_TRUE(europe);
    EXPECT_EQ(europe->name(), "Europe");
    EXPECT_EQ(service->parameterDescriptorForParameterID("rad_at")->name(), "Austria");
    // An unknown id in a fresh menu starts nothing.
    EXPECT_FALSE(service->parameterDescriptorForParameterID("nothing"));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(requestsFor("getParameters").size(), 1u);

    // A whole day is already too old, so a known id is no longer found until the new menu has
    // arrived.
    env.clock().advance(kDay);
    EXPECT_FALSE(service->parameterDescriptorForParameterID("rad_eu"));
    ASSERT_TRUE(waitFor(kMenuDone, 2));
    EXPECT_EQ(requestsFor("getParameters").size(), 2u);
}

TEST_F(MapServiceMenuTest, WhileAMenuOperationIsQueuedNoOtherIsAdded) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Occupies the queue until released, which keeps the state of a running download in place for
    // the three requests below.
    service->menuLoadingQueue().addOperation([released] { released.wait(); });
    MenuCalls calls;
    service->startMapParameterMenuDownload();
    service->startMapParameterMenuDownload(calls.block());
    EXPECT_FALSE(service->parameterDescriptorForParameterID("rad_eu"));
    // Only the blocking operation is counted: both forms and the look-up left the queue alone.
    EXPECT_EQ(service->menuLoadingQueue().operationCount(), 1u);
    // Has to come before the wait below, which would otherwise never end.
    release.set_value();
    service->menuLoadingQueue().waitUntilAllOperationsAreFinished();
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(requestsFor("getParameters").empty());
    // A dropped request is not made up for later, and its block is never called. Callers cannot
    // count on an answer while another menu operation is queued.
    EXPECT_EQ(calls.count(), 0u);
}

}  // namespace
