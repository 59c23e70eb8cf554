/*
 * Checks how a DataStore puts its state together while it is created and what writeSettings saves
 * of it. Tests lay out the settings file, the user defaults and the notification counters first,
 * because loading, filling in defaults and announcing all happen inside create(). The settings
 * file is read first and the favourites are made from it; a location in the group suite then
 * replaces the current one, and Berlin stands in when no usable location is found. The last test
 * needs the process-wide store and therefore runs in a child process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "tests/support/TestEnvironment.h"

using app::DataStore;
namespace keys = app::keys;

namespace {

class DataStoreStartTest : public ::testing::Test {
protected:
    std::filesystem::path documents() const { return pf::FileManager::defaultManager().documentsDirectory(); }
    std::filesystem::path settingsPath() const { return documents() / "settings.plist"; }

    // Has to run before start(), which reads the file. The folder is created here because the
    // store has not yet had a chance to do so.
    void writeSettings(const pf::Dictionary& settings) {
        std::filesystem::create_directories(documents());
        ASSERT_TRUE(pf::PropertyList::writeFile(settingsPath(), pf::Value(settings), pf::PropertyList::Format::XML));
    }
    // A file that is absent, unreadable or holds something other than a dictionary gives an empty
    // dictionary. A check that a key is absent therefore proves something only beside one that
    // finds a key.
    pf::Dictionary readSettings() const {
        auto value = pf::PropertyList::readFile(settingsPath());
        return value && value->dictionary() ? *value->dictionary() : pf::Dictionary{};
    }
    // Builds a new store on each call, separate from the shared one, so a test can start several
    // times over the same files.
    std::shared_ptr<DataStore> start() { return DataStore::create(fakes_.context()); }
    pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }
    pf::UserDefaults& suite() { return pf::UserDefaults::suite(keys::kGroupSuite); }

    testsupport::TestEnvironment env_;
    shelltest::Fakes fakes_;
};

// Gives -1 for a null location as well as for one without a number, so a failed comparison reports
// a value instead of crashing.
std::int64_t uidOf(const std::shared_ptr<vbase::LocationResult>& location) {
    return location && location->uid() ? location->uid()->integerValue() : -1;
}

}  // namespace

TEST_F(DataStoreStartTest, FirstStartCopiesTheDeliveredFilesAndStartsInBerlin) {
    // Created before the store, since notices sent during start-up would otherwise be lost.
    shelltest::NoticeCounter changed(app::OVCurrentFavoriteChangedNotification);
    auto store = start();

    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
    EXPECT_TRUE(std::filesystem::exists(documents() / "weathercities.plist"));
    EXPECT_EQ(store->writablePath(), settingsPath());
    EXPECT_EQ(uidOf(store->cityObject()), 18228265);
    // The delivered file's empty favourites: the current location becomes the only one.
    ASSERT_EQ(store->favoritesManager().favorites().size(), 1u);
    EXPECT_EQ(store->favoritesManager().favorites()[0].dictionary()->at("uid"), pf::Value(18228265));
    EXPECT_EQ(pf::Environment::current().defaultTimeZoneName(), "Europe/Berlin");
    // No suite location yet: the current one is written there, without a notice.
    EXPECT_EQ(changed.count, 0);
    ASSERT_TRUE(suite().dictionaryForKey(keys::kSuiteLocation));
    EXPECT_EQ(suite().dictionaryForKey(keys::kSuiteLocation)->at("uid"), pf::Value(18228265));
}

TEST_F(DataStoreStartTest, NeighboursAreCalledInTheStartOrder) {
    auto store = start();
    // Handing the list over cleans it.
    const std::vector<std::string> expected{"FavoritesManager new", "setFavorites 1", "cleanFavorites",
                                            "indexFavoritesForCoreSpotlight"};
    // Compares the whole log, so an additional call fails the test just as a changed order does.
    EXPECT_EQ(*fakes_.log, expected);
    EXPECT_TRUE(store->timer() && store->timer()->isValid());
    EXPECT_TRUE(store->addonService());
    EXPECT_TRUE(store->weatherService());
}

TEST_F(DataStoreStartTest, InitialUnitsFollowTheLocaleAndNeverReplaceAChoice) {
    struct Case {
        const char* locale;
        std::vector<std::int64_t> units;
    };
    // The units are listed in the order of kUnitKeys. The German locale starts with 0, 0, 0, 2 and
    // the American one with 1, 1, 1, 4.
    for (const Case& c : {Case{"de_DE", {0, 0, 0, 2}}, Case{"en_US", {1, 1, 1, 4}}}) {
        // A new environment for each locale, so that the units chosen in the first round are not
        // taken for the user's choice in the second. The locale must be set before the store is
        // created, as the units are picked at that moment.
        testsupport::TestEnvironment env;
        pf::Environment::current().setLocaleIdentifier(c.locale);
        auto store = DataStore::create(fakes_.context());
        std::vector<std::int64_t> units;
        for (const char* key : keys::kUnitKeys) units.push_back(defaults().integerForKey(key));
        EXPECT_EQ(units, c.units) << c.locale;
        for (const char* key : keys::kUnitKeys) EXPECT_EQ(suite().integerForKey(key), defaults().integerForKey(key));
        EXPECT_TRUE(defaults().boolForKey(keys::kEnableSmartFavorite));
        EXPECT_TRUE(defaults().boolForKey(keys::kIsSmartFavoriteSet));
        EXPECT_TRUE(defaults().boolForKey(keys::kEnableNetatmo));
        EXPECT_EQ(defaults().integerForKey(keys::kNumImg), 2);
        // Altitude gets no initial value. The test asks whether an entry exists, because reading a
        // number could not tell an absent entry from a stored zero.
        EXPECT_FALSE(defaults().hasObjectForKey(keys::kAltitude));
    }
    testsupport::TestEnvironment env;
    pf::Environment::current().setLocaleIdentifier("en_US");
    defaults().setInteger(3, keys::kWind);
    // Zero and false are choices too. A default goes in only where no entry exists, so these stay
    // 0 and false instead of becoming 2 and true, while the untouched temperature unit still gets
    // the American 1.
    defaults().setInteger(0, keys::kNumImg);
    defaults().setBool(false, keys::kEnableNetatmo);
    auto store = DataStore::create(fakes_.context());
    EXPECT_EQ(defaults().integerForKey(keys::kWind), 3);
    EXPECT_EQ(defaults().integerForKey(keys::kTemperature), 1);
    EXPECT_EQ(defaults().integerForKey(keys::kNumImg), 0);
    EXPECT_FALSE(defaults().boolForKey(keys::kEnableNetatmo));
}

TEST_F(DataStoreStartTest, SuiteLocationWinsAndIsAnnouncedDuringStartUp) {
    // The file names Hamburg (100) and the suite Vienna (200), so each result below shows which
    // source it came from.
    writeSettings({{keys::kLastCity, shelltest::place(100, "Hamburg", 53.55, 9.99)->asDict()}});
    suite().setObject(shelltest::place(200, "Vienna", 48.2, 16.37, "Europe/Vienna")->asDict(), keys::kSuiteLocation);
    shelltest::NoticeCounter changed(app::OVCurrentFavoriteChangedNotification);

    auto store = start();

    EXPECT_EQ(uidOf(store->cityObject()), 200);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(pf::Environment::current().defaultTimeZoneName(), "Europe/Vienna");
    // The favourites were made from the file's location before the suite's took over.
    EXPECT_EQ(store->favoritesManager().favorites()[0].dictionary()->at("uid"), pf::Value(100));
}

TEST_F(DataStoreStartTest, WrongTypesInTheFileAndSuiteAreSkipped) {
    // Each entry is skipped by itself: the text in place of a location leads to the default, and
    // the number 7 is dropped from the favourites while Bonn beside it stays. As one favourite is
    // left, the current location is not added.
    writeSettings({{keys::kLastCity, "Hamburg"},
                   {keys::kFavorites, pf::Array{pf::Value(7), pf::Value(shelltest::place(300, "Bonn", 50.7, 7.1)->asDict())}},
                   {keys::kLastSmartFavorite, pf::Array{}},
                   {keys::kNetatmoStations, "none"}});
    suite().setObject(pf::Value(42), keys::kSuiteLocation);

    auto store = start();

    EXPECT_EQ(uidOf(store->cityObject()), 18228265);
    ASSERT_EQ(store->favoritesManager().favorites().size(), 1u);
    EXPECT_EQ(store->favoritesManager().favorites()[0].dictionary()->at("uid"), pf::Value(300));
    EXPECT_FALSE(store->smartFavorite());
    EXPECT_TRUE(store->netatmoStations().empty());
}

TEST_F(DataStoreStartTest, CorruptSettingsFileIsSetAsideAndNeverOverwritten) {
    std::filesystem::create_directories(documents());
    { std::ofstream(settingsPath()) << "<plist><dict><key>favorites</key>"; }

    auto store = start();

    std::vector<std::filesystem::path> aside;
    // Part of the new name is not fixed, so the file is searched for by its prefix. Exactly one is
    // expected.
    for (const auto& entry : std::filesystem::directory_iterator(documents())) {
        if (entry.path().filename().string().starts_with("settings.corrupt-")) aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].extension(), ".plist");
    std::ifstream kept(aside[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "<plist><dict><key>favorites</key>");
    // The delivered copy took its place.
    EXPECT_EQ(uidOf(store->cityObject()), 18228265);
    // Writes to settings.plist, which is the delivered copy by now. The file set aside has another
    // name and must outlast the write.
    store->writeSettings();
    EXPECT_TRUE(std::filesystem::exists(aside[0]));
}

TEST_F(DataStoreStartTest, MissingDeliveredFileFallsBackToTheDefaultLocation) {
    // Resources that hold no settings file: the fail-safe start.
    const auto empty = env_.sandbox() / "no-resources";
    std::filesystem::create_directories(empty / "Veltrano");
    std::filesystem::create_directories(empty / "VeltranoBaseFramework");
    // The framework's resources are copied so that its part still finds its files. Only the
    // application's own folder stays empty.
    std::filesystem::copy(std::filesystem::path(VELTRANO_RESOURCE_ROOT) / "VeltranoBaseFramework",
                          empty / "VeltranoBaseFramework", std::filesystem::copy_options::recursive);
    pf::Environment::current().setResourceRoot(empty);
    shelltest::NoticeCounter changed(app::OVCurrentFavoriteChangedNotification);

    auto store = start();

    EXPECT_EQ(uidOf(store->cityObject()), 18228265);
    // No settings were loaded, so the pointer is null. The setter further down must cope with that
    // and must not create them.
    EXPECT_FALSE(store->settings());
    // Announced by the fail-safe step, and again when the suite's copy of it is adopted.
    EXPECT_GE(changed.count, 1);
    store->setSmartFavorite(shelltest::place(5, "Kiel", 54.3, 10.1));
    EXPECT_FALSE(store->settings());
    // Saving works from the store's present state and not from loaded settings, so a complete file
    // appears even here.
    store->writeSettings();
    const auto written = readSettings();
    EXPECT_TRUE(written.contains(keys::kLastCity));
    EXPECT_TRUE(written.contains(keys::kFavorites));
}

TEST_F(DataStoreStartTest, WriteSettingsRoundTrip) {
    writeSettings({{keys::kLastCity, shelltest::place(100, "Hamburg", 53.55, 9.99)->asDict()},
                   {"unknownKey", "gone"},
                   {keys::kFavorites, pf::Array{pf::Value(shelltest::place(100, "Hamburg", 53.55, 9.99)->asDict())}}});
    {
        // The inner block ends the store before the file is read and before the next start.
        auto store = start();
        store->writeSettings();
    }
    auto written = readSettings();
    EXPECT_FALSE(written.contains("unknownKey"));
    EXPECT_FALSE(written.contains(keys::kNetatmoStations));
    EXPECT_FALSE(written.contains(keys::kLastSmartFavorite));
    // Also proves that the file could be read, since an empty dictionary would pass the three
    // checks above.
    EXPECT_EQ(written.at(keys::kLastCity).dictionary()->at("uid"), pf::Value(100));

    // Stations and a location-based favourite come back on the next start.
    {
        auto store = start();
        store->setNetatmoStations(pf::Array{pf::Value(shelltest::place(7, "Station", 52.0, 13.0)->asDict())});
        store->setSmartFavorite(shelltest::place(8, "Here", 52.1, 13.1));
        store->writeSettings();
    }
    auto store = start();
    EXPECT_EQ(store->netatmoStations().size(), 1u);
    ASSERT_TRUE(store->smartFavorite());
    EXPECT_EQ(uidOf(store->smartFavorite()), 8);
}

TEST_F(DataStoreStartTest, InvalidCurrentLocationIsWrittenAsTheDefault) {
    auto store = start();
    // setCityObject refuses it, so only a record changed in place can be invalid at write time.
    store->cityObject()->setUid(0);
    store->writeSettings();
    // The number 0 makes the record invalid. Instead of saving it, writeSettings puts the default
    // location in its place, name included.
    EXPECT_EQ(readSettings().at(keys::kLastCity).dictionary()->at("uid"), pf::Value(18228265));
    EXPECT_EQ(readSettings().at(keys::kLastCity).dictionary()->at("name"), pf::Value("Berlin"));
}

namespace {

// Runs in a child process: the shared store lives as long as its process.
[[noreturn]] void startSharedStoreWithAnObserverThatAsksForIt() {
    // The child needs its own environment. The suite location set below is what makes the start-up
    // send its notice.
    testsupport::TestEnvironment env;
    shelltest::Fakes fakes;
    pf::UserDefaults::suite(keys::kGroupSuite)
        .setObject(shelltest::place(200, "Vienna", 48.2, 16.37, "Europe/Vienna")->asDict(), keys::kSuiteLocation);
    DataStore* seen = nullptr;
    // The observer runs while the first sharedManager() call is still starting the store, and
    // calls sharedManager() again from inside it. It must get the same object back, not a second
    // store or an endless wait.
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        app::OVCurrentFavoriteChangedNotification, nullptr,
        [&seen](const pf::Notification&) { seen = &DataStore::sharedManager(); });
    // The context has to be registered before the first sharedManager() call, which builds the
    // store from it.
    DataStore::registerContext(fakes.context());
    DataStore& store = DataStore::sharedManager();
    const bool same = seen == &store && &DataStore::sharedManager() == &store;
    // Ends the process at once, without running destructors or exit handlers. Code 0 means that
    // all three ways led to one store and that the suite's location was adopted.
    std::_Exit(same && store.cityObject()->uid()->integerValue() == 200 ? 0 : 1);
}

}  // namespace

TEST(DataStoreSharedTest, ObserversOfStartUpNoticesReachTheSharedStore) {
    // In this style the child runs the test program again from its start instead of continuing
    // from a plain fork, so threads of earlier tests cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startSharedStoreWithAnObserverThatAsksForIt(), ::testing::ExitedWithCode(0), "");
}
