/*
 * Checks what DataStore does when the current location, the smart favourite, the notification
 * centre switch or the station account changes. A change of location spreads to the group suite,
 * the watch context, the complication transfer, the default time zone and a notice, so the tests
 * read each of these back. Most state behind the store is reached through process-wide objects,
 * which is why a TestEnvironment is opened before the fakes and the store. The two table-driven
 * tests open a new set for each row.
 */
#include <gtest/gtest.h>

#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/Environment.h"
#include "platform/services/SessionUserInfoTransfer.h"
#include "platform/services/WatchSession.h"
#include "platform/services/WatchSimulator.h"
#include "tests/support/TestEnvironment.h"
#include "Veltrano/station/records/NAUser.h"
#include "Veltrano/station/records/NAUserDataStorer.h"
#include "platform/services/OAuth2Credential.h"

using app::DataStore;
namespace keys = app::keys;
using shelltest::place;

namespace {

// The station account's stored credential, as a sign-in leaves it.
void storeLinkedAccount() {
    // This credential alone makes isNetatmoLoggedIn true; no user data is needed. It has to be
    // stored under the identifier that the store looks up.
    pf::OAuth2Credential credential("access", "Bearer");
    credential.setRefreshToken("refresh");
    pf::OAuth2Credential::storeCredential(credential, "de.orvenna.veltrano.station-account",
                                          pf::Keychain::Accessibility::AfterFirstUnlock);
}

class DataStoreLocationTest : public ::testing::Test {
protected:
    void SetUp() override { store_ = DataStore::create(fakes_.context()); }

    pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }
    pf::UserDefaults& suite() { return pf::UserDefaults::suite(keys::kGroupSuite); }
    std::int64_t currentUid() const { return store_->cityObject()->uid()->integerValue(); }
    // The text may stand anywhere in a line, not just at its start.
    std::vector<std::string> loggedLines(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : pf::CrashReporter::shared().lines())
            if (line.find(prefix) != std::string::npos) found.push_back(line);
        return found;
    }

    // Members are destroyed in reverse order, so the fixture lets go of the store and the fakes
    // while the environment still exists.
    testsupport::TestEnvironment env_;
    shelltest::Fakes fakes_;
    std::shared_ptr<DataStore> store_;
};

}  // namespace

TEST_F(DataStoreLocationTest, SetCityObjectCases) {
    // The defaults describe the plain case: a valid new place in Madrid's zone, a paired watch
    // without a complication, and a change that reaches everything. Rows spell out only what
    // differs from it.
    struct Case {
        const char* name;
        // A function and not a value, because the "same object" row needs the location of a store
        // that is made later, inside the loop.
        std::function<std::shared_ptr<vbase::LocationResult>(DataStore&)> location;
        bool paired = true;
        bool complication = false;
        std::int64_t watchHolds = 0;  // uid already in the watch's context
        bool expectChange = true;
        bool expectWatchContext = true;
        const char* expectZone = "Europe/Madrid";
    };
    // The first two rows show that a change is judged by the object and not by its uid: another
    // object with Berlin's uid still counts as new. The place with uid 0 is turned away and
    // nothing moves. An unknown zone does not stop the change; only the time zone stays at
    // Europe/Berlin.
    const std::vector<Case> cases{
        {"same object", [](DataStore& s) { return s.cityObject(); }, true, false, 0, false, false, "Europe/Berlin"},
        {"other object, same place", [](DataStore&) { return place(18228265, "Berlin", 52.53, 13.38, "Europe/Madrid"); }},
        {"invalid", [](DataStore&) { return place(0, "Nowhere", 1, 1); }, true, false, 0, false, false, "Europe/Berlin"},
        {"watch holds the uid", [](DataStore&) { return place(500, "Madrid", 40.4, -3.7, "Europe/Madrid"); }, true, true,
         500, true, false},
        {"no watch paired", [](DataStore&) { return place(501, "Madrid", 40.4, -3.7, "Europe/Madrid"); }, false, false, 0,
         true, false},
        {"complication on", [](DataStore&) { return place(502, "Madrid", 40.4, -3.7, "Europe/Madrid"); }, true, true},
        {"unknown zone", [](DataStore&) { return place(503, "Atlantis", 10, 10, "Atlantic/Atlantis"); }, true, false, 0,
         true, true, "Europe/Berlin"},
    };
    for (const Case& c : cases) {
        // Each row gets its own environment, fakes and store, so no location, context or transfer
        // from one row can satisfy the checks of the next.
        testsupport::TestEnvironment env;
        shelltest::Fakes fakes;
        pf::WatchSimulator watch;
        // The watch is set up before the store is created, so the store starts with the row's
        // pairing state.
        watch.setPaired(c.paired);
        watch.setWatchAppInstalled(c.paired);
        watch.setComplicationEnabled(c.complication);
        auto store = DataStore::create(fakes.context());
        auto& session = pf::WatchSession::defaultSession();
        // The context is filled in advance, either with the uid under test or with an unrelated
        // entry. That entry lets the size check below show that a new context replaces the old one
        // and is not merged into it.
        if (c.watchHolds) {
            session.activate();
            session.updateApplicationContext({{"location", pf::Dictionary{{"uid", c.watchHolds}}}});
        } else if (c.paired) {
            session.activate();
            session.updateApplicationContext({{"other", 1}});
        }
        // An earlier complication transfer is cancelled before the next is sent.
        std::shared_ptr<pf::SessionUserInfoTransfer> earlier;
        // Setting place 42 gives a first transfer to compare with, but it also puts uid 42 into
        // the watch context. A row that needs the watch to hold its uid therefore writes it again:
        // 500, then 42, then 500.
        if (c.complication) {
            store->setCityObject(place(42, "Earlier", 41, 2, "Europe/Madrid"));
            earlier = store->complicationTransferInfo();
            ASSERT_TRUE(earlier) << c.name;
            if (c.watchHolds) session.updateApplicationContext({{"location", pf::Dictionary{{"uid", c.watchHolds}}}});
        }
        // The snapshots and the notice counter come after the setup, so the change to place 42 is
        // not counted as part of the call under test.
        const auto contextBefore = session.applicationContext();
        const auto suiteBefore = suite().dictionaryForKey(keys::kSuiteLocation);
        shelltest::NoticeCounter changed(app::OVCurrentFavoriteChangedNotification);

        // Called only now, so that it sees the store as the setup left it.
        auto location = c.location(*store);
        const auto uid = location->uid()->integerValue();
        store->setCityObject(location);

        EXPECT_EQ(changed.count, c.expectChange ? 1 : 0) << c.name;
        // The store also holds the location when the same object was passed in, although nothing
        // changed then.
        EXPECT_EQ(store->cityObject() == location, c.expectChange || std::string(c.name) == "same object") << c.name;
        const auto suiteAfter = suite().dictionaryForKey(keys::kSuiteLocation);
        if (c.expectChange) {
            EXPECT_EQ(suiteAfter->at("uid"), pf::Value(uid)) << c.name;
        } else {
            EXPECT_EQ(suiteAfter, suiteBefore) << c.name;
        }
        const auto context = session.applicationContext();
        if (c.expectWatchContext) {
            ASSERT_TRUE(context.contains("location")) << c.name;
            EXPECT_EQ(context.at("location").dictionary()->at("uid"), pf::Value(uid)) << c.name;
            // Just "location" is left; the "other" entry from the setup is gone.
            EXPECT_EQ(context.size(), 1u) << c.name;
        } else {
            EXPECT_EQ(context, contextBefore) << c.name;
        }
        // The new place needs a transfer of its own: the earlier one is no longer running, and
        // another object carries the new uid.
        if (c.complication && !c.watchHolds) {
            EXPECT_FALSE(earlier->isTransferring()) << c.name;
            ASSERT_TRUE(store->complicationTransferInfo()) << c.name;
            EXPECT_NE(store->complicationTransferInfo(), earlier) << c.name;
            EXPECT_EQ(store->complicationTransferInfo()->userInfo().at("location").dictionary()->at("uid"),
                      pf::Value(uid));
        }
        // The watch already has this uid, so no new transfer is made and the earlier one stays.
        if (c.complication && c.watchHolds) {
            EXPECT_EQ(store->complicationTransferInfo(), earlier) << c.name;
        }
        EXPECT_EQ(pf::Environment::current().defaultTimeZoneName(), c.expectZone) << c.name;
    }
}

TEST_F(DataStoreLocationTest, SmartFavoriteIsStoredAndAnnouncedOnlyWithADictionaryForm) {
    shelltest::NoticeCounter changed(app::OVSmartFavoriteChangedNotification);
    // Start-up may have logged calls too; clearing them lets the comparison at the end be exact.
    fakes_.log->clear();
    auto incomplete = std::make_shared<vbase::LocationResult>();
    // Only the uid is set, which is not enough for a dictionary form. The object is held in memory
    // but neither stored nor announced.
    incomplete->setUid(9);
    store_->setSmartFavorite(incomplete);
    EXPECT_EQ(store_->smartFavorite(), incomplete);
    EXPECT_EQ(changed.count, 0);
    EXPECT_FALSE(store_->settings()->contains(keys::kLastSmartFavorite));

    store_->setSmartFavorite(place(9, "Here", 52.2, 13.2));
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(store_->settings()->at(keys::kLastSmartFavorite).dictionary()->at("uid"), pf::Value(9));
    // One entry for each call, so the watch is asked to sync for the incomplete place as well.
    EXPECT_EQ(*fakes_.log, (std::vector<std::string>{"syncFavoritesToWatch", "syncFavoritesToWatch"}));
}

TEST_F(DataStoreLocationTest, SwitchingTheSmartFavoriteOff) {
    store_->setSmartFavorite(place(9, "Here", 52.2, 13.2));
    // The smart favourite is made the current location, so that switching it off has to find a
    // replacement.
    store_->setCityObject(store_->smartFavorite());
    store_->favoritesManager().setFavorites({pf::Value(place(77, "Top", 50, 8)->asDict()), pf::Value(place(78, "Next", 51, 9)->asDict())});
    ASSERT_TRUE(store_->smartFavoriteActive());

    shelltest::NoticeCounter updated(app::OVFavoritesUpdated);
    // The first favourite takes over, so uid 9 gives way to 77 and not to 78.
    store_->setSmartFavoriteEnabled(false);
    EXPECT_EQ(updated.count, 1);
    EXPECT_FALSE(defaults().boolForKey(keys::kEnableSmartFavorite));
    EXPECT_FALSE(defaults().boolForKey(keys::kIsSmartFavoriteSet));
    EXPECT_EQ(currentUid(), 77);

    // Without favourites the current location stays.
    defaults().setBool(true, keys::kIsSmartFavoriteSet);
    // Switching off did not drop the smart favourite itself, so place 9 can be made current again
    // here.
    store_->setCityObject(store_->smartFavorite());
    store_->favoritesManager().setFavorites({});
    store_->setSmartFavoriteEnabled(false);
    EXPECT_EQ(currentUid(), 9);
}

TEST_F(DataStoreLocationTest, SmartFavoriteCannotBeSwitchedOnWhileLocationIsDenied) {
    auto device = pf::LocationSimulator::current();
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::Denied);
    // While access is denied the stored switch stays off; the same call works once permission is
    // given.
    store_->setSmartFavoriteEnabled(true);
    EXPECT_FALSE(defaults().boolForKey(keys::kEnableSmartFavorite));
    device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    store_->setSmartFavoriteEnabled(true);
    EXPECT_TRUE(defaults().boolForKey(keys::kEnableSmartFavorite));
}

TEST_F(DataStoreLocationTest, SmartFavoriteEnabledLogsOnlyWhenAValueChanged) {
    // Start-up read the values once already; unchanged, they are not written again.
    pf::CrashReporter::shared().clear();
    // The getter compares the values with those it saw last and logs only differences, so five
    // reads in a row add nothing.
    for (int i = 0; i < 5; ++i) store_->smartFavoriteEnabled();
    EXPECT_TRUE(loggedLines("value: ").empty());

    store_->setSmartFavorite(place(9, "Here", 52.2, 13.2));
    EXPECT_TRUE(store_->smartFavoriteEnabled());
    store_->smartFavoriteEnabled();
    EXPECT_EQ(loggedLines("Location services value: 1").size(), 1u);
    EXPECT_EQ(loggedLines("Smart services value: 1").size(), 1u);
    EXPECT_EQ(loggedLines("Smart favourite value: 1").size(), 1u);
    // One line for each of the three values and none besides, so the second read added nothing.
    EXPECT_EQ(loggedLines("value: ").size(), 3u);
}

TEST_F(DataStoreLocationTest, NotificationCentreIsSwitchedOffOnceForAnInstalledWidget) {
    EXPECT_FALSE(store_->notificationCenterEnabled());
    store_->setNotificationCenterEnabled(true);
    EXPECT_TRUE(store_->notificationCenterEnabled());
    suite().setBool(true, keys::kSuiteWidgetInstalled);
    // The read itself does the switching off: with the widget flag set it clears the stored
    // setting and notes in the suite that it has done so.
    EXPECT_FALSE(store_->notificationCenterEnabled());
    EXPECT_FALSE(defaults().boolForKey(keys::kNotificationCenterEnabled));
    EXPECT_TRUE(suite().boolForKey(keys::kSuiteDidDisableNotificationCenter));
    EXPECT_FALSE(store_->notificationCenterEnabled());
    store_->setNotificationCenterEnabled(true);
    // The note in the suite keeps this from happening twice, so a setting switched on again stays
    // on although the widget flag is still set. The second read confirms it.
    EXPECT_TRUE(store_->notificationCenterEnabled());
    EXPECT_TRUE(store_->notificationCenterEnabled());
}

TEST_F(DataStoreLocationTest, LogoutFallsBackWhenAStationIsCurrent) {
    // A current station gives way to the first favourite, 77, or without favourites to the start
    // location, 18228265. Place 300 is no station and stays.
    struct Case {
        const char* name;
        bool stationCurrent;
        bool favourites;
        std::int64_t expected;
    };
    for (const Case& c : {Case{"station, favourites", true, true, 77}, Case{"station, none", true, false, 18228265},
                          Case{"no station", false, true, 300}}) {
        testsupport::TestEnvironment env;
        shelltest::Fakes fakes;
        auto store = DataStore::create(fakes.context());
        auto current = place(300, "Garden", 52.4, 13.4);
        // The device id is what makes this place a station.
        if (c.stationCurrent) current->setDeviceId(std::string("70:ee:50:00:00:01"));
        store->setCityObject(current);
        store->setNetatmoStations(pf::Array{pf::Value(current->asDict())});
        store->favoritesManager().setFavorites(c.favourites ? pf::Array{pf::Value(place(77, "Top", 50, 8)->asDict())}
                                                            : pf::Array{});
        auto& storer = app::NAUserDataStorer::gUserDataStorer();
        // Device, history, user data and credential are all filled first, so the checks below show
        // that the logout removed them.
        storer.storeData(pf::Value("70:ee:50:00:00:01"), app::NAUserDataStorer::kCurrentDeviceKey);
        storer.storeData(pf::Value(pf::Dictionary{{"indoor", pf::Array{}}}), app::NAUserDataStorer::kDeviceHistoryKey);
        app::NAUser::globalUser().setData(pf::Dictionary{{"mail", pf::Value("owner@example.org")}});
        storeLinkedAccount();
        // Created after the favourites are set, so only notices from the logout count.
        shelltest::NoticeCounter updated(app::OVFavoritesUpdated);

        // Switching the stations off is the logout: one call drops the station list, the
        // credential and the user's data, and announces the favourites once even if the location
        // stays.
        store->setNetatmoEnabled(false);

        EXPECT_EQ(store->cityObject()->uid()->integerValue(), c.expected) << c.name;
        EXPECT_TRUE(store->netatmoStations().empty()) << c.name;
        EXPECT_EQ(updated.count, 1) << c.name;
        EXPECT_FALSE(store->isNetatmoLoggedIn()) << c.name;
        EXPECT_FALSE(app::NAUser::globalUser().data()) << c.name;
        EXPECT_TRUE(storer.getUserDataForKey(app::NAUserDataStorer::kCurrentDeviceKey).isNull()) << c.name;
        EXPECT_TRUE(storer.getUserDataForKey(app::NAUserDataStorer::kDeviceHistoryKey).isNull()) << c.name;
    }
}

TEST_F(DataStoreLocationTest, StationsSwitchedOnAnnounceTheFavourites) {
    shelltest::NoticeCounter updated(app::OVFavoritesUpdated);
    store_->setNetatmoEnabled(true);
    EXPECT_EQ(updated.count, 1);
    EXPECT_TRUE(store_->netatmoEnabled());
    // Switched on and logged in are separate states; the second needs a stored credential.
    EXPECT_FALSE(store_->isNetatmoLoggedIn());
    storeLinkedAccount();
    EXPECT_TRUE(store_->isNetatmoLoggedIn());
}
