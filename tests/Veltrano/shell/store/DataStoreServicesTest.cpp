/*
 * Exercises the calls other parts of the application make on a DataStore: questions about hosts
 * and paths, download callbacks, picture lists from the database, clean-up of rows and files, and
 * the featured and warning downloads. Each test gets its own environment, its own fakes and a
 * store built from them in SetUp. Results are read back from the fakes' log, from notification
 * counters, from the database or from the disk. Picture and file ages are set relative to now(),
 * and a test that needs time to pass moves the environment's clock instead of waiting. The two
 * tests with real requests build a second store whose host is a local FixtureServer.
 */
#include <gtest/gtest.h>

#include <sys/time.h>

#include <fstream>
#include <set>

#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/ServiceAnswers.h"
#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteStatement.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoUIFramework/symbols/OVWeatherSymbols.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/Keychain.h"
#include "platform/services/KeychainKey.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

using app::DataStore;
using testsupport::FixtureServer;
namespace fs = std::filesystem;

namespace {

class DataStoreServicesTest : public ::testing::Test {
protected:
    // Each setting gets a different host, so an answer shows which of the three it was taken from.
    void SetUp() override {
        auto context = fakes_.context();
        context.settings.contentHost = "https://content.test";
        context.settings.warningHost = "https://warnings.test";
        context.settings.weatherHost = "https://weather.test";
        store_ = DataStore::create(std::move(context));
    }

    // Takes the time from the environment's clock, the one the store is measured against, so that
    // offsets such as t - 600 keep their meaning.
    pf::Date now() const { return pf::Environment::current().clock().now(); }
    vbase::SQLiteConnection& db() const { return *vbase::MeteoDB::sharedManager().dbConnection(); }
    // Zero is SQLite's code for success. ASSERT_EQ inside a helper leaves only the helper: a
    // failed statement marks the test as failed, but the test body goes on.
    void sql(const std::string& text) { ASSERT_EQ(db().execute(text), 0) << text; }
    // Values go in by position, so their order must match the table's columns. Both times are
    // seconds since 1970: dtg decides the one-day limit of the clean-up, while insertdtg says when
    // the row was stored and decides whether a list is still fresh.
    void insertPicture(double dtg, const std::string& area, const std::string& type, std::int64_t country,
                       double insertdtg, const std::string& name) {
        sql("INSERT INTO t_data_pics VALUES(" + std::to_string(dtg) + ",'" + area + "','" + type + "','base','" + name +
            "'," + std::to_string(country) + "," + std::to_string(insertdtg) + ")");
    }
    // Counts the rows of all areas and types. A count query yields one row even for an empty
    // table, so the result of step() needs no check.
    std::int64_t pictureRows() {
        auto statement = vbase::SQLiteStatement::prepare(db(), "select count(*) from t_data_pics");
        statement->step();
        return statement->columnInt64(0);
    }
    // Picks the picture loader's entries out of the log shared by the fakes, in the order they
    // were made. The log is not cleared between steps, so tests compare running totals: a size
    // that stays the same means that no new request was made.
    std::vector<std::string> loaderCalls() const {
        std::vector<std::string> calls;
        for (const auto& line : *fakes_.log)
            if (line.starts_with("loadWithObject")) calls.push_back(line);
        return calls;
    }

    // Members are built in this order and destroyed in reverse. The environment therefore exists
    // before the fakes and the store, and is still there while they are torn down.
    testsupport::TestEnvironment env_;
    shelltest::Fakes fakes_;
    std::shared_ptr<DataStore> store_;
};

}  // namespace

TEST_F(DataStoreServicesTest, HostsAndPathsByTheServicesClass) {
    const auto content = std::make_shared<vbase::AddOnService>();
    vbase::OVAlertInfoProxy proxy("en", "en_US");
    // The service is held by reference, as the store chooses by the class of the object it is
    // handed. The objects must outlive the loop, which is why the add-on service and the proxy are
    // locals of the test.
    struct Case {
        const char* name;
        const pf::Object& service;
        const char* server;
        const char* path;
    };
    // Warnings and warning texts come from two classes but share one host and path. The last row
    // passes the store itself, which is none of these services, and shows that the weather host is
    // the fallback.
    for (const Case& c : {Case{"content", *content, "https://content.test", "/veltrano"},
                          Case{"warnings", vbase::OVAlertService::sharedManager(), "https://warnings.test", "/service"},
                          Case{"warning texts", proxy, "https://warnings.test", "/service"},
                          Case{"weather", vbase::WeatherService::sharedManager(), "https://weather.test", "/veltrano"},
                          Case{"anything else", *store_, "https://weather.test", "/veltrano"}}) {
        EXPECT_EQ(store_->serverForService(c.service), c.server) << c.name;
        EXPECT_EQ(store_->pathForService(c.service), c.path) << c.name;
    }
    EXPECT_EQ(store_->languageForService(*store_), "en");
    EXPECT_EQ(store_->localeForService(*store_)->identifier(), "en_US");
    EXPECT_EQ(store_->storageURLForGUIDs(), pf::FileManager::defaultManager().cachesDirectory() / "guidstore.plist");
    EXPECT_EQ(store_->configURLForService(*store_),
              pf::FileManager::defaultManager().documentsDirectory() / "AlertConfig.plist");
}

TEST_F(DataStoreServicesTest, WarningTypeConfigurationFromTheBundle) {
    vbase::OVAlertDescriptor thunder;
    thunder.setType(1);
    EXPECT_EQ(store_->configForDescriptor(thunder).at("title"), pf::Value("Thunderstorm"));
    vbase::OVAlertDescriptor unknown;
    unknown.setType(999);
    // A type without an entry gives an empty dictionary, not an error, so a caller has to look
    // before it reads a title.
    EXPECT_TRUE(store_->configForDescriptor(unknown).empty());
    // Services ask from their own queues.
    std::vector<std::thread> threads;
    // Atomic because eight threads add to it at once. The total is compared after all of them have
    // been joined: 8 means that no thread got an answer without a title.
    std::atomic<int> found{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            vbase::OVAlertDescriptor wind;
            wind.setType(2);
            if (store_->configForDescriptor(wind).contains("title")) ++found;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(found.load(), 8);
}

TEST_F(DataStoreServicesTest, DownloadCallbacks) {
    auto& weather = vbase::WeatherService::sharedManager();
    // The counters have to exist before the first callback, since they can count only what is
    // posted from then on.
    shelltest::NoticeCounter started(app::OVWeatherServiceDidStartDownloading);
    shelltest::NoticeCounter failed(app::OVWeatherServiceDidFailToDownload);

    store_->downloadStartedForService(weather);
    store_->downloadCompleteForService(weather);
    store_->downloadNotNeededForService(weather);
    store_->downloadFailedForService(weather, pf::Error("x", 1));
    // One entry per call: the start switches the indicator on, and complete, not needed and failed
    // each switch it off. Starts and ends are not balanced against each other, as the single start
    // is followed by three entries of false.
    EXPECT_EQ(fakes_.application->indicator, (std::vector<bool>{true, false, false, false}));

    store_->downloadStartedForService(weather, pf::Dictionary{{vbase::OVMeteoUpdatedTypeKey, vbase::OVMeteoUpdatedTypeObs}});
    // Zero covers two calls: the start without details further up, and this one, whose type is an
    // observation update and not a full one.
    EXPECT_EQ(started.count, 0);
    const pf::Dictionary full{{vbase::OVMeteoUpdatedTypeKey, vbase::OVMeteoUpdatedTypeFull}, {"uid", 5}};
    // The details would qualify, but the sender is not the weather service, so nothing is posted.
    // Together with the call before, this shows that the type and the service must both match.
    store_->downloadStartedForService(*store_, full);
    EXPECT_EQ(started.count, 0);
    store_->downloadStartedForService(weather, full);
    EXPECT_EQ(started.count, 1);
    // The notice names the store as its sender, not the weather service that reported the start,
    // and passes the details on unchanged.
    EXPECT_EQ(started.last.sender, store_.get());
    EXPECT_EQ(started.last.userInfo, full);

    store_->downloadFailedForService(weather, pf::Error("net", 7), 12);
    // One notice, although two failures were reported: the earlier one came without a location
    // number and only switched the indicator off. The number given here returns under "uid",
    // beside the error.
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(failed.last.userInfo.at("uid"), pf::Value(12));
    EXPECT_TRUE(failed.last.userInfo.contains("error"));
}

TEST_F(DataStoreServicesTest, ContentResultsOtherThanConfigurationsAndFeedsAreIgnored) {
    const auto content = std::make_shared<vbase::AddOnService>();
    shelltest::NoticeCounter featured(app::FeaturedConfigUpdatedNotification);
    store_->didCompleteDownload(*content, pf::Value("text"));
    // A dictionary has the right form for a configuration, but it comes from the weather service
    // and must not be taken for featured content.
    store_->didCompleteDownload(vbase::WeatherService::sharedManager(), pf::Value(pf::Dictionary{{"a", 1}}));
    // The notice is delivered through the main run loop. Without draining it first, a notice still
    // waiting there would go unseen and the count of zero would prove nothing.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(featured.count, 0);
    EXPECT_TRUE(store_->featuredConfig().empty());

    // An empty configuration still replaces the last one and is announced, with no feed to fetch.
    store_->didCompleteDownload(*content, pf::Value(pf::Dictionary{}));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(featured.count, 1);
}

TEST_F(DataStoreServicesTest, PictureListsAroundThePointOrByCountry) {
    const double t = now().timeIntervalSince1970();
    // Inserted as b, a, c with ages of 600, 1200 and 300 seconds. The list must come back as a, b,
    // c, oldest picture first, whatever the order of insertion.
    insertPicture(t - 600, "de", "radar", 49, t - 100, "b.png");
    insertPicture(t - 1200, "de", "radar", 49, t - 100, "a.png");
    insertPicture(t - 300, "de", "radar", 49, t - 100, "c.png");
    auto radar = store_->availableImagesForCountry(49, "radar").at("Descriptors").objectAs<vbase::ImageList>();
    ASSERT_TRUE(radar);
    ASSERT_EQ(radar->images().size(), 3u);
    EXPECT_EQ(radar->images()[0]->name(), "a.png");
    EXPECT_EQ(radar->images()[2]->name(), "c.png");

    // Satellite pictures are filed under a region worked out from longitude and latitude, in that
    // order. The point must lie in the same region as the store's current location, or the lookup
    // below would find nothing.
    const auto region = vbase::ImageList::regionForLongitude(13.38, 52.53, "satellit");
    ASSERT_TRUE(region);
    // The row carries country 0, and the query below asks for country 12345. It can be found only
    // through the region of the current location's coordinates.
    insertPicture(t - 600, *region, "satellit", 0, t - 100, "sat.png");
    auto satellite = store_->availableImagesForCountry(12345, "satellit").at("Descriptors").objectAs<vbase::ImageList>();
    ASSERT_EQ(satellite->images().size(), 1u);
    // Without coordinates the country's own region is asked, which country 12345 has not.
    store_->cityObject()->setLongitude(std::nullopt);
    satellite = store_->availableImagesForCountry(12345, "satellit").at("Descriptors").objectAs<vbase::ImageList>();
    EXPECT_TRUE(satellite->images().empty());
}

TEST_F(DataStoreServicesTest, RegionLookupTakesTheLastRow) {
    sql("INSERT INTO t_list_country_to_region VALUES(9901, 'first')");
    sql("INSERT INTO t_list_country_to_region VALUES(9901, 'second')");
    // An empty region name counts as no region: 9902 gives the same nullopt as 9903, which has no
    // row at all.
    sql("INSERT INTO t_list_country_to_region VALUES(9902, '')");
    EXPECT_EQ(DataStore::regionForCountryId(9901), "second");
    EXPECT_EQ(DataStore::regionForCountryId(9902), std::nullopt);
    EXPECT_EQ(DataStore::regionForCountryId(9903), std::nullopt);
    // Releases the prepared statements. The lookup after it has to prepare its statement again and
    // must give the same answer as before.
    DataStore::finalizeStatements();
    EXPECT_EQ(DataStore::regionForCountryId(9901), "second");
}

TEST_F(DataStoreServicesTest, PictureConfigurationIsCheckedAtMostOnceAMinute) {
    store_->loadMyPictureConfig();
    EXPECT_EQ(loaderCalls(), (std::vector<std::string>{"loadWithObject 49 <none>"}));
    // The limit itself still blocks: at exactly 60 seconds the count stays at 1, and one more
    // second, 61 in all, lets the next request through.
    env_.clock().advance(60);
    store_->loadMyPictureConfig();
    EXPECT_EQ(loaderCalls().size(), 1u);
    env_.clock().advance(1);
    store_->loadMyPictureConfig();
    EXPECT_EQ(loaderCalls().size(), 2u);
    // A new current location may ask at once.
    store_->setCityObject(shelltest::place(77, "Top", 50, 8));
    store_->loadMyPictureConfig();
    // The clock has not moved since the second request, so only the change of location can have
    // lifted the limit.
    EXPECT_EQ(loaderCalls().size(), 3u);
}

TEST_F(DataStoreServicesTest, FreshListsNeedNoRequest) {
    const double t = now().timeIntervalSince1970();
    const auto region = vbase::ImageList::regionForLongitude(13.38, 52.53, "satellit");
    ASSERT_TRUE(region);
    // Both lists are needed: the radar pictures of country 49 and the satellite pictures of the
    // current location's region. Both were stored 100 seconds ago, well within the limit of 900.
    insertPicture(t - 600, "de", "radar", 49, t - 100, "r.png");
    insertPicture(t - 600, *region, "satellit", 0, t - 100, "s.png");
    store_->loadMyPictureConfig();
    EXPECT_TRUE(loaderCalls().empty());
    // Stored more than 900 s ago: stale.
    env_.clock().advance(850);
    store_->loadMyPictureConfig();
    EXPECT_EQ(loaderCalls().size(), 1u);
}

TEST_F(DataStoreServicesTest, PictureUpdateKeysWithAndWithoutType) {
    const pf::Notification typed{app::NeedPictureConfigUpdateNotification, nullptr, {{"imgType", "satellit"}}};
    // The store made in SetUp listens for this notification and takes the picture type from its
    // details. The direct call with nullptr carries no type, so the log shows one request of each
    // kind.
    pf::NotificationCenter::defaultCenter().post(typed);
    store_->picupdate(nullptr);
    EXPECT_EQ(loaderCalls(), (std::vector<std::string>{"loadWithObject 49 satellit", "loadWithObject 49 <none>"}));

    // The application fake now reports both downloads as under way. The key joins country and
    // type, so the same two requests are held back and the total stays at 2.
    fakes_.application->downloads = {app::PictureListStarter::downloadKey(49, "satellit"), app::PictureListStarter::downloadKey(49, std::nullopt)};
    pf::NotificationCenter::defaultCenter().post(typed);
    store_->picupdate(nullptr);
    EXPECT_EQ(loaderCalls().size(), 2u);
    EXPECT_EQ(app::PictureListStarter::downloadKey(49, "radar"), "49_radar");

    store_->cityObject()->setCountry(std::nullopt);
    // With the running downloads cleared, the lack of a country is the one reason left for not
    // asking.
    fakes_.application->downloads.clear();
    store_->picupdate(nullptr);
    EXPECT_EQ(loaderCalls().size(), 2u);
}

TEST_F(DataStoreServicesTest, DatabaseCleanUpDropsPictureRowsOlderThanADay) {
    const double t = now().timeIntervalSince1970();
    // A day is 86400 seconds, so the two rows lie one second either side of the limit. Both were
    // stored just now, which shows that the clean-up goes by the picture's own time and not by the
    // time of storing.
    insertPicture(t - 86401, "de", "radar", 49, t, "old.png");
    insertPicture(t - 86399, "de", "radar", 49, t, "young.png");
    store_->cleanupDatabase();
    EXPECT_EQ(pictureRows(), 1);
    // The statements were freed and are made again on use.
    EXPECT_EQ(store_->availableImagesForCountry(49, "radar").at("Descriptors").objectAs<vbase::ImageList>()->images().size(), 1u);
}

namespace {

// Creates the folders, writes the file and sets its date last, since writing would replace the
// date with the present time. The stream is a temporary and is closed at the end of its statement.
// setModificationDate returns an error, which is false on success.
void makeFile(const fs::path& file, pf::Date modified) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "picture";
    ASSERT_FALSE(pf::FileManager::defaultManager().setModificationDate(file, modified));
}

// Sets the date of the link itself: lutimes does not follow a symbolic link to its target. The
// array holds access time and modification time, cut to whole seconds.
void setLinkTime(const fs::path& link, pf::Date modified) {
    const auto seconds = static_cast<time_t>(modified.timeIntervalSince1970());
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::lutimes(link.c_str(), times), 0);
}

}  // namespace

TEST_F(DataStoreServicesTest, FileCleanUpByAgeAndForecastMarker) {
    const auto& files = pf::FileManager::defaultManager();
    const auto documents = files.documentsDirectory();
    const auto caches = files.cachesDirectory();
    const pf::Date t = now();
    // The age is in seconds before now, and kept is what must hold after the clean-up.
    struct Case {
        fs::path file;
        double age;
        bool kept;
    };
    // "prog" in a folder or file name removes a picture after only 600 seconds. Other pictures go
    // by age, with the limit between 47 hours (169200 s, kept) and 49 hours (176400 s, removed).
    // These rules hold in the player and URLCache folders; the file under "elsewhere" matches both
    // and still stays.
    const std::vector<Case> cases{
        {documents / "player/prog/de/1.png", 600, false},
        {caches / "player/x/progwind.png", 600, false},
        {documents / "URLCache/prog.cache", 600, false},
        {documents / "player/radar/47h.png", 47 * 3600, true},
        {caches / "player/49h.png", 49 * 3600, false},
        {documents / "URLCache/a/b/c/49h.cache", 49 * 3600, false},
        {documents / "elsewhere/prog.png", 49 * 3600, true},
        // Temporary files of picture writes: an unfinished one an hour old goes whatever its
        // folder, one under way stays even among the forecast pictures.
        {caches / "player/eu/radar/.eu_202601010000.png.Ab3dE9", 3601, false},
        {documents / "URLCache/a/.b.cache.Xy7zQ2", 7200, false},
        {caches / "player/eu/progradar/.eu_202601010100.png.Qw3rTy", 30, true},
    };
    for (const auto& c : cases) makeFile(c.file, t.dateByAddingTimeInterval(-c.age));
    // A link out of the folder: the link may go, what it points to stays.
    const auto outside = env_.sandbox() / "outside/keep.png";
    // The target is 49 hours old too, so it would be removed by age if the pass followed either
    // link to it.
    makeFile(outside, t.dateByAddingTimeInterval(-49 * 3600));
    fs::create_symlink(outside, documents / "player/link.png");
    // A new link carries the present time and would be kept as young, so its own date has to be
    // set back as well.
    setLinkTime(documents / "player/link.png", t.dateByAddingTimeInterval(-49 * 3600));
    // A linked folder leads to the same old picture by a second way. The pass must not walk
    // through it.
    fs::create_directory_symlink(env_.sandbox() / "outside", documents / "player/dirlink");

    DataStore::cleanupFileSystem();

    for (const auto& c : cases) EXPECT_EQ(fs::exists(c.file), c.kept) << c.file;
    EXPECT_TRUE(fs::exists(outside));
    // Asks about the link itself, because exists() would follow it and report on the target.
    EXPECT_FALSE(fs::is_symlink(documents / "player/link.png"));
    EXPECT_TRUE(fs::exists(documents / "player/radar"));
}

// Owners of atomic writes that never look into their folder again: the pass removes what a kill
// left of their writes, once an hour old, at any depth, and leaves the shared containers alone.
TEST_F(DataStoreServicesTest, FileCleanUpRemovesStaleTemporariesOfEveryFolderOfTheApplication) {
    const auto& files = pf::FileManager::defaultManager();
    const fs::path sandbox = env_.sandbox();
    const fs::path keychain = pf::Keychain::fileForDeliverable("de.orvenna.veltrano");
    // Only the folder and name of each path are used here. The files themselves are not created by
    // this test, just the temporaries that would lie beside them.
    const std::vector<fs::path> owned{
        sandbox / "Media/PhotoLibrary/Assets/IMG_0001.png",
        sandbox / "Media/PhotoLibrary/Photos.plist",
        files.documentsDirectory() / "settings.plist",
        vui::OVWeatherSymbols::documentsDir() / "symbol-7-44.png",
        vbase::OVLocationIDService::cachedTilePath(4),
        pf::KeyValueStore::fileForDeliverable("de.orvenna.veltrano"),
        sandbox / "Library/RemoteConfig/RemoteConfig.plist",
        pf::KeychainKey::fileFor(keychain),
        keychain,
        pf::UserDefaults::fileForSuite("de.orvenna.veltrano"),
    };
    const pf::Date t = now();
    // Builds the name an unfinished atomic write leaves in the same folder: Photos.plist with the
    // suffix Ab3dE9 becomes .Photos.plist.Ab3dE9.
    const auto temporary = [](const fs::path& file, const char* suffix) {
        return file.parent_path() / ("." + file.filename().string() + "." + suffix);
    };
    // Every folder gets a pair, one 3601 seconds old and one 30 seconds old, either side of the
    // hour. The second stands for a write still under way, whose file must not be taken from it.
    for (const fs::path& file : owned) {
        makeFile(temporary(file, "Ab3dE9"), t.dateByAddingTimeInterval(-3601));
        makeFile(temporary(file, "Qw3rTy"), t.dateByAddingTimeInterval(-30));
    }
    // Shared with the extensions, or the URL session's: theirs to clean.
    const fs::path group = files.containerForApplicationGroup("group.Veltrano") / "Library/Preferences/.group.Veltrano.plist.Ab3dE9";
    const fs::path download = sandbox / "tmp/.feed.xml.Ab3dE9";
    // At two hours both are past the limit, so only the folder they lie in can save them.
    for (const fs::path& other : {group, download}) makeFile(other, t.dateByAddingTimeInterval(-7200));

    DataStore::cleanupFileSystem();

    for (const fs::path& file : owned) {
        EXPECT_FALSE(fs::exists(temporary(file, "Ab3dE9"))) << file;
        EXPECT_TRUE(fs::exists(temporary(file, "Qw3rTy"))) << file;
    }
    EXPECT_TRUE(fs::exists(group));
    EXPECT_TRUE(fs::exists(download));
}

TEST_F(DataStoreServicesTest, FeaturedContentReachesTheMainThreadAndFetchesTheFirstFeed) {
    FixtureServer server;
    // Three entries in one section: a video, then two feeds. The first entry is no feed, so "first
    // feed" must mean the first one of that type, /news.rss, and /other.rss must stay unasked.
    const pf::Dictionary configuration{
        {"Sections", pf::Array{pf::Value(pf::Dictionary{
                         {"title", "News"},
                         {"Feeds", pf::Array{pf::Value(pf::Dictionary{{"type", "video"}, {"link", server.url("/video.mp4")}}),
                                             pf::Value(pf::Dictionary{{"type", "feed"}, {"title", "Weather"},
                                                                      {"link", server.url("/news.rss")}}),
                                             pf::Value(pf::Dictionary{{"type", "feed"}, {"link", server.url("/other.rss")}})}}})}}};
    const auto bytes = pf::PropertyList::write(pf::Value(configuration), pf::PropertyList::Format::XML);
    server.answer("/veltrano/getFeaturedContent.php",
                  FixtureServer::Answer{.body = std::string(bytes->begin(), bytes->end()), .contentType = "application/xml"});
    std::ifstream rss(testsupport::TestEnvironment::fixture("maps/news.rss"));
    server.answer("/news.rss", FixtureServer::Answer{.body = std::string(std::istreambuf_iterator<char>(rss), {}),
                                                     .contentType = "application/rss+xml"});
    // The store from SetUp has its host already, so a second one is created with the address of
    // the fixture server.
    auto context = fakes_.context();
    context.settings.contentHost = server.baseURL();
    auto store = DataStore::create(std::move(context));

    bool onMain = false;
    int posted = 0;
    auto token = pf::NotificationCenter::defaultCenter().addObserver(app::FeaturedConfigUpdatedNotification, nullptr,
                                                                     [&](const pf::Notification&) {
                                                                         ++posted;
                                                                         onMain = pf::RunLoop::isMainThread();
                                                                     });
    store->loadFeaturedConfig();
    // The answer arrives while the loop runs, so the test has to keep it turning. The assertion
    // ends the test here if no notice comes, before the configuration is compared.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return posted > 0; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(store->featuredConfig(), configuration);
    // The feed is fetched separately from the configuration, so its request may reach the server
    // after the notice. The test waits for it before checking which feeds were asked for.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] {
        for (const auto& request : server.requests())
            if (request.path == "/news.rss") return true;
        return false;
    }));
    for (const auto& request : server.requests()) EXPECT_NE(request.path, "/other.rss");
    // The news items were checked against the read list; none is read yet.
    EXPECT_TRUE(store->addonService()->wasReadGUIDs().empty());
    // Lets work still queued on the main loop finish while the server and the store exist.
    pf::RunLoop::main().runUntilIdle();
}

TEST_F(DataStoreServicesTest, WarningServiceAsksTheStoreForItsHostAndPath) {
    FixtureServer server;
    std::ifstream feed(testsupport::TestEnvironment::fixture("alerts/alert-feed.xml"));
    server.answer("/service/AlertFeed.php", FixtureServer::Answer{.body = std::string(std::istreambuf_iterator<char>(feed), {}),
                                                                  .contentType = "text/xml"});
    auto context = fakes_.context();
    // The shared warning service is given no address here. Its request can reach the fixture
    // server only if it asks the store created below for the host.
    context.settings.warningHost = server.baseURL();
    auto store = DataStore::create(std::move(context));

    // The list comes on a network worker.
    testsupport::CompletionOutcome<std::optional<pf::Array>, pf::Error> outcome;
    vbase::OVAlertService::sharedManager().getAlertsForLocation(store->cityObject(), outcome.receiver());
    ASSERT_TRUE(outcome.wait());
    // The receiver stores the list first and the error second. The list is optional, so it is
    // tested for a value before it is tested for being empty.
    const std::optional<pf::Array> alerts = std::get<0>(outcome.values);
    // The feed, and the warning texts of the proxy the service made, both on the warning host:
    // the texts once the proxy's download is over.
    const auto asked = [&](const std::string& path) {
        for (const auto& request : server.requests())
            if (request.path == path) return true;
        return false;
    };
    const auto proxy = vbase::OVAlertService::sharedManager().installedProxy();
    ASSERT_TRUE(proxy);
    // Seeing the request is not enough, as the proxy may still be reading the answer. Waiting for
    // both keeps the server and the store alive until it has finished.
    ASSERT_TRUE(pf::RunLoop::main().runUntil(
        [&] { return asked("/service/AlertInfoFeed.php") && !proxy->downloadInProgress(); }));
    EXPECT_TRUE(asked("/service/AlertFeed.php"));
    EXPECT_TRUE(asked("/service/AlertInfoFeed.php"));
    EXPECT_TRUE(alerts && !alerts->empty());
}
