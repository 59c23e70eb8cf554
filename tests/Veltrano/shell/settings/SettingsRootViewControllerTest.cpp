/*
 * Drives the root settings screen as a user would and checks what its rows, switches and pushes
 * leave behind. Each test prepares the store, the defaults or a simulator first, since the screen
 * reads them when it opens, and then shows a root and flips switches or selects rows. The results
 * are read from four places: the store, the user defaults, the posted notices and the analytics
 * actions. Opening the screen has effects of its own, such as logging an action, so expectations
 * on the last action take that one into account.
 */
#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/shell/settings/SettingsDVCWeatherUnits.h"
#include "Veltrano/wind/settings/WindThemeSettingsTableViewController.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "platform/location/LocationSimulator.h"
#include "platform/services/MotionSimulator.h"
#include "platform/services/NotificationSimulator.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/shell/settings/SettingsFixture.h"

namespace {

using app::SettingsRootViewController;
using app::SettingsViewConfig;
using pf::ui::Device;
using pf::ui::IndexPath;
using shelltest::NoticeCounter;
using shelltest::place;

class SettingsRootTest : public settingstest::SettingsFixture {
protected:
    // The switch of the System row showing `item`.
    pf::ui::Switch& switchFor(SettingsRootViewController& root, const std::string& item) {
        // The row number is the item's place in the filtered list, because the idiom and the
        // altitude sensor decide which System rows exist.
        const auto items = SettingsRootViewController::filterSystemSectionsItems(SettingsViewConfig::systemSectionItems());
        for (std::size_t row = 0; row < items.size(); ++row) {
            if (items[row] != item) continue;
            auto cell = root.tableView().cellForRowAtIndexPath(IndexPath{1, static_cast<int>(row)});
            // A row out of view may have no cell, so it is scrolled to the middle and laid out
            // before the cell is asked for again.
            if (!cell) {
                root.tableView().scrollToRowAtIndexPath(IndexPath{1, static_cast<int>(row)},
                                                        pf::ui::TableView::ScrollPosition::Middle, false);
                root.tableView().layoutIfNeeded();
                cell = root.tableView().cellForRowAtIndexPath(IndexPath{1, static_cast<int>(row)});
            }
            // The switch belongs to the cell, so a test should fetch it again after its row has
            // been reloaded. An accessory that is not a switch makes the cast throw.
            return dynamic_cast<pf::ui::Switch&>(*cell->accessoryView());
        }
        throw std::runtime_error("no row " + item);
    }
    // The user flips it.
    void flip(pf::ui::Switch& control) {
        // The new value is set before the action goes out, so the handler reads the flipped state.
        // The loop then runs so that work queued by the handler is done when this returns.
        control.setOn(!control.isOn());
        control.sendActionsForControlEvents(pf::ui::Control::ValueChanged);
        pf::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<SettingsRootViewController> shown() {
        auto root = makeRoot();
        show(root);
        return root;
    }
};

// The sensor matters on the phone alone: without it the System section drops from 6 rows to 5,
// while the tablet shows 3 either way.
TEST_F(SettingsRootTest, RowsFollowTheIdiomAndTheAltitudeSensor) {
    struct Case {
        Device::UserInterfaceIdiom idiom;
        bool sensor;
        int programRows;
        int systemRows;
    };
    for (const Case& c : {Case{Device::UserInterfaceIdiom::Phone, true, 5, 6}, Case{Device::UserInterfaceIdiom::Phone, false, 5, 5},
                          Case{Device::UserInterfaceIdiom::Pad, true, 4, 3}, Case{Device::UserInterfaceIdiom::Pad, false, 4, 3}}) {
        // Both settings have to be in place before the root is made and shown, since its rows
        // follow them.
        Device::currentDevice().setUserInterfaceIdiom(c.idiom);
        pf::MotionSimulator::current()->setRelativeAltitudeAvailable(c.sensor);
        auto root = shown();
        EXPECT_EQ(root->tableView().numberOfSections(), 2);
        EXPECT_EQ(root->tableView().numberOfRowsInSection(0), c.programRows);
        EXPECT_EQ(root->tableView().numberOfRowsInSection(1), c.systemRows);
        // Compares two booleans: the mask must be portrait on the phone and something else on the
        // tablet.
        EXPECT_EQ(root->supportedInterfaceOrientations() == pf::ui::InterfaceOrientationMaskPortrait,
                  c.idiom == Device::UserInterfaceIdiom::Phone);
    }
    pf::MotionSimulator::current()->setRelativeAltitudeAvailable(true);
}

TEST_F(SettingsRootTest, OpeningLogsThePageAndTheGatedEvent) {
    for (bool disabled : {false, true}) {
        // A new environment for each round keeps the first round's events out of the second. It
        // comes before the flag is written, so that the flag belongs to the new round.
        testsupport::TestEnvironment fresh;
        defaults().setBool(disabled, "analyticsDisabled");
        auto root = shown();
        EXPECT_EQ(root->title(), "Settings");
        // The page view is logged in both rounds; the gate holds back the select_content action.
        EXPECT_EQ(events().front().name, "Settings_Page_View");
        EXPECT_EQ(actions(), disabled ? std::vector<std::string>{} : std::vector<std::string>{"Menu/Open settings/"});
    }
}

// Runs three switches with analytics on and off. The sensor row is stored inverted: switching it
// off writes true to hideSensorData.
TEST_F(SettingsRootTest, SwitchesStoreTheirValuesAndOnlySomePostTheUpdate) {
    struct Case {
        const char* item;
        const char* key;
        bool storedWhenOff;  // the value stored after switching the row off from on
        // Whether a flip posts SettingsUpdate and marks the store for reloading.
        bool posts;
        // The middle part of the logged action, or null for a switch that logs none.
        const char* action;
    };
    const Case cases[] = {
        {"kSystemSectionItemSensorData", "hideSensorData", true, true, nullptr},
        {"kSystemSectionItemParallax", "parallax", false, false, "Parallax"},
        {"kSystemSectionItemMapPreview", "showMapPreview", false, true, nullptr},
    };
    for (const Case& c : cases) {
        for (bool gateOpen : {true, false}) {
            SCOPED_TRACE(std::string(c.item) + (gateOpen ? " open" : " closed"));
            testsupport::TestEnvironment fresh;
            // The store is made anew inside the fresh environment, and before shown(), because
            // makeRoot() hands over whatever store the fixture holds.
            store = app::DataStore::create(fakes.context());
            defaults().setBool(!gateOpen, "analyticsDisabled");
            auto root = shown();
            // The counters start after the screen has opened, so that they count what the flips
            // post.
            NoticeCounter updates("SettingsUpdate");
            NoticeCounter defaultsChanged("OVUserDefaultsDidChangeNotification");
            // Cleared after opening, so a true value further down must come from a flip.
            store->setShouldReLoad(false);
            auto& control = switchFor(*root, c.item);
            int flips = 1;
            // A switch that starts off is turned on first, so that the last flip always goes from
            // on to off. That makes two flips in place of one, and a posting switch must post once
            // for each.
            if (!control.isOn()) flip(control), ++flips;
            flip(control);
            EXPECT_EQ(defaults().boolForKey(c.key), c.storedWhenOff);
            EXPECT_EQ(updates.count, c.posts ? flips : 0);
            EXPECT_EQ(store->shouldReLoad(), c.posts);
            EXPECT_EQ(defaultsChanged.count, 0) << "no switch posts the defaults notice";
            const auto sent = actions();
            // The label is FALSE because the last flip switched off. In the other cases the newest
            // action is the one from opening, or there is none at all when the gate is closed.
            if (c.action && gateOpen)
                EXPECT_EQ(sent.back(), std::string("Preferences/") + c.action + "/FALSE");
            else
                EXPECT_TRUE(sent.empty() || sent.back() == "Menu/Open settings/");
        }
    }
}

TEST_F(SettingsRootTest, WrongTypedDefaultsReadAsAbsentAndStayUntilChanged) {
    // Strings stand where booleans are expected. Read as absent, they leave parallax off and
    // analytics on, since the analytics key says disabled.
    defaults().setObject(pf::Value("YES"), "parallax");
    defaults().setObject(pf::Value("yes"), "analyticsDisabled");
    auto root = shown();
    EXPECT_FALSE(switchFor(*root, "kSystemSectionItemParallax").isOn());
    EXPECT_TRUE(switchFor(*root, "kSystemSectionItemAppAnalytics").isOn());
    EXPECT_EQ(defaults().objectForKey("parallax"), pf::Value("YES")) << "kept until changed";
    // The flip goes from off to on and replaces the string with a real boolean.
    flip(switchFor(*root, "kSystemSectionItemParallax"));
    EXPECT_EQ(defaults().objectForKey("parallax"), pf::Value(true));
}

TEST_F(SettingsRootTest, AnalyticsShowsItsAlertOnEveryChangeAndGatesItsEventOnTheNewValue) {
    auto root = shown();
    auto& control = switchFor(*root, "kSystemSectionItemAppAnalytics");
    EXPECT_TRUE(control.isOn()) << "never written reads on";
    // The switch is the inverse of its key: turning it off writes true to analyticsDisabled.
    flip(control);
    EXPECT_TRUE(defaults().boolForKey("analyticsDisabled"));
    auto* alert = dynamic_cast<pf::ui::AlertController*>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "After changing this setting you must restart Veltrano for it to take effect.");
    driver->pressAlertAction("OK");
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The gate is asked after the new value is stored. Switching off therefore silences its own
    // event, and switching back on lets its event through with TRUE.
    EXPECT_EQ(actions().back(), "Menu/Open settings/") << "switched off: the event is gated away";
    flip(control);
    EXPECT_NE(root->presentedViewController(), nullptr) << "again on the way back";
    EXPECT_EQ(actions().back(), "Preferences/Change analytics/TRUE");
}

TEST_F(SettingsRootTest, MyLocationRefusedFlipsBackWithTheAlertAndStoresNothing) {
    pf::LocationSimulator::current()->setAuthorizationStatus(pf::LocationAuthorizationStatus::Denied);
    store->setSmartFavoriteEnabled(false);
    auto root = shown();
    auto& control = switchFor(*root, "kSystemSectionItemLocalWeather");
    ASSERT_FALSE(control.isOn());
    flip(control);
    EXPECT_FALSE(control.isOn());
    EXPECT_FALSE(store->smartFavoriteEnabled());
    auto* alert = dynamic_cast<pf::ui::AlertController*>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Localization unavailable");
    driver->pressAlertAction("OK");
    // The user switched on, but the refusal put the switch back before the action was logged, so
    // the label says FALSE.
    EXPECT_EQ(actions().back(), "Preferences/Change local weather/FALSE");
}

TEST_F(SettingsRootTest, MyLocationSwitchesBetweenTheOwnPositionAndTheFirstFavourite) {
    // The ids tell the two places apart: 500 is the first favourite and 600 the own position, so
    // the id of cityObject shows which one the store uses.
    store->favoritesManager().setFavorites({place(500, "Madrid", 40.4, -3.7, "Europe/Madrid")->asDict()});
    store->setMyLocation(place(600, "Potsdam", 52.4, 13.06));
    store->setSmartFavoriteEnabled(false);
    auto root = shown();
    auto& control = switchFor(*root, "kSystemSectionItemLocalWeather");
    flip(control);
    EXPECT_TRUE(store->smartFavoriteEnabled());
    EXPECT_EQ(store->cityObject()->uid()->integerValue(), 600);
    EXPECT_TRUE(switchFor(*root, "kSystemSectionItemSensorData").isEnabled());
    // The switch is looked up again and the earlier reference is not reused, because the change of
    // location reloads rows.
    flip(switchFor(*root, "kSystemSectionItemLocalWeather"));
    EXPECT_FALSE(store->smartFavoriteEnabled());
    EXPECT_EQ(store->cityObject()->uid()->integerValue(), 500);
    EXPECT_FALSE(switchFor(*root, "kSystemSectionItemSensorData").isEnabled()) << "the row reload disables it";
    EXPECT_EQ(actions().back(), "Preferences/Change local weather/FALSE");

    // With no favourites the current location stays.
    store->favoritesManager().setFavorites({});
    // From off, the first flip selects the own position, 600. The second finds no favourite to go
    // back to, so 600 stays although the switch is off again.
    flip(switchFor(*root, "kSystemSectionItemLocalWeather"));
    flip(switchFor(*root, "kSystemSectionItemLocalWeather"));
    EXPECT_EQ(store->cityObject()->uid()->integerValue(), 600);
}

// Opening the screen is what brings lastSmartFavorite into line here; no switch is touched. With
// the location favourite on, the entry stays; with it off, it becomes the first favourite, or goes
// if there is none.
TEST_F(SettingsRootTest, LastSmartFavoriteFollowsTheStoredSwitchOnEveryVisit) {
    auto madrid = place(500, "Madrid", 40.4, -3.7, "Europe/Madrid")->asDict();
    const pf::Value potsdam = place(600, "Potsdam", 52.4, 13.06)->asDict();
    store->favoritesManager().setFavorites({madrid});
    store->setSmartFavoriteEnabled(true);
    store->setSmartFavorite(place(600, "Potsdam", 52.4, 13.06));
    ASSERT_TRUE(store->smartFavoriteEnabled());
    ASSERT_EQ(store->settings()->at("lastSmartFavorite"), potsdam);
    // Two visits, because a first visit that disturbed the entry or the switch could show its
    // effect at the second.
    for (int visit = 0; visit < 2; ++visit) {
        auto root = shown();
        EXPECT_EQ(store->settings()->at("lastSmartFavorite"), potsdam)
            << "visit " << visit << ": the location-based favourite is on and keeps its entry";
    }
    store->setSmartFavoriteEnabled(false);
    shown();
    EXPECT_EQ(store->settings()->at("lastSmartFavorite"), pf::Value(madrid)) << "off: the first favourite is kept";
    store->favoritesManager().setFavorites({});
    shown();
    EXPECT_EQ(store->settings()->count("lastSmartFavorite"), 0u) << "no favourites: the entry goes";
}

TEST_F(SettingsRootTest, NotificationCenterSchedulesOneNoticeTenSecondsLaterInPlaceOfTheOthers) {
    pf::NotificationSimulator simulator;
    simulator.setAuthorization(pf::NotificationSettings::AuthorizationStatus::Authorized, 7);
    pf::NotificationRequest old;
    old.identifier = "old";
    // Due in an hour, far beyond the ten seconds played here, so the old request can disappear
    // only by being removed and not by being delivered.
    old.trigger = pf::TimeIntervalNotificationTrigger{3600, false};
    pf::UserNotificationCenter::current().addNotificationRequest(old);
    store->setNotificationCenterEnabled(false);
    auto root = shown();
    auto& control = switchFor(*root, "kSystemSectionItemNotificationCenter");
    flip(control);
    EXPECT_TRUE(store->notificationCenterEnabled());
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return simulator.pendingRequests().size() == 1; }, 5));
    ASSERT_EQ(simulator.pendingRequests().size(), 1u);
    EXPECT_NE(simulator.pendingRequests().front().identifier, "old");
    EXPECT_EQ(simulator.pendingRequests().front().content.userInfo.count("lastObs"), 0u) << "no observation stored";
    // 9.9 seconds must deliver nothing and the next 0.1 completes the ten, which pins the delay
    // from both sides.
    driver->advance(9.9);
    EXPECT_TRUE(simulator.deliveredNotifications().empty());
    driver->advance(0.1);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !simulator.deliveredNotifications().empty(); }, 5));
    EXPECT_EQ(simulator.deliveredNotifications().size(), 1u);
    EXPECT_EQ(actions().back(), "Preferences/Change notification centre/TRUE");

    flip(control);
    EXPECT_FALSE(store->notificationCenterEnabled());
    // The earlier notice has been delivered by now, so a pending request here could only come from
    // switching off.
    EXPECT_TRUE(simulator.pendingRequests().empty()) << "switching off schedules nothing";
}

TEST_F(SettingsRootTest, ProgramRowsPushTheirScreenTitledProgramSettings) {
    struct Case {
        int row;
        // The action expected after the row is selected, or null when the row logs none and the
        // opening action stays the newest.
        const char* event;
    };
    for (const Case& c : {Case{0, nullptr}, Case{2, "Preferences/Change alert settings/"}, Case{3, nullptr}}) {
        // Each row gets a newly shown root, which logs its opening again. Without that, the alert
        // action from row 2 would still be the newest when row 3 is checked.
        auto root = shown();
        driver->selectRow(IndexPath{0, c.row});
        driver->runUntilIdle();
        // Gives the push a second to complete before the stack is counted; the way back below gets
        // the same.
        driver->advance(1);
        ASSERT_EQ(navigation->viewControllers().size(), 2u) << c.row;
        // The warning and wind look settings name themselves.
        const char* title = c.row == 2 ? "Alert Settings" : c.row == 3 ? "Wind Theme" : "Program Settings";
        EXPECT_EQ(navigation->topViewController()->navigationItem().title(), title);
        if (c.row == 3) {
            EXPECT_NE(dynamic_cast<app::WindThemeSettingsTableViewController*>(navigation->topViewController()), nullptr);
        }
        EXPECT_EQ(actions().back(), c.event ? std::string(c.event) : std::string("Menu/Open settings/"));
        driver->goBack();
        driver->advance(1);
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
    }
    // The loop compares titles, and "Program Settings" does not tell which screen was pushed, so
    // the type behind row 0 is checked here.
    auto root = shown();
    driver->selectRow(IndexPath{0, 0});
    driver->advance(1);
    EXPECT_NE(dynamic_cast<app::SettingsDVCWeatherUnits*>(navigation->topViewController()), nullptr);
}

TEST_F(SettingsRootTest, WritesTheRootScreenForPeopleToLookAt) {
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    auto phone = makeRoot();
    EXPECT_FALSE(gallery.write(std::make_shared<pf::ui::NavigationController>(phone), "settings-root",
                               pf::ui::testing::Gallery::Device::Phone));
    // The idiom is switched before the tablet root is made, because the rows depend on it.
    // TearDown sets it back to Phone.
    Device::currentDevice().setUserInterfaceIdiom(Device::UserInterfaceIdiom::Pad);
    auto tablet = makeRoot();
    EXPECT_FALSE(gallery.write(std::make_shared<pf::ui::NavigationController>(tablet), "settings-root-tablet",
                               pf::ui::testing::Gallery::Device::Tablet));
}

}  // namespace
