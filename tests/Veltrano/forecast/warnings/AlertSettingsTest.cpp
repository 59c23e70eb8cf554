/*
 * Drives the warning settings screen and checks the property list in which it keeps one entry per
 * warn type and level. The screen merges that file with the warn types known to the proxy when it
 * loads, and writes it back when a row or the tick button is pressed. The tests therefore prepare
 * the file first, open a new screen, act on it and read the file again. The warning service reads
 * the same file, and the master switch is kept apart from it in the user defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/forecast/warnings/SettingsDVAlertsViewController.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/table/TableView.h"
#include "tests/Veltrano/forecast/warnings/WarningsWorld.h"
#include "tests/support/KeptAside.h"

using app::SettingsDVAlertsViewController;
using warningstest::kDay;
using warningstest::kHour;
using warningstest::WarningsWorld;

namespace {

// Helpers here come in two kinds: those that read or write the file directly, and those that look
// at a loaded screen. Comparing both sides shows whether rows and file agree.
class AlertSettingsTest : public ::testing::Test {
protected:
    AlertSettingsTest() { app::AppComposition::registerSettings(); }
    // The user defaults outlive a test, so a master switch left off would otherwise cover the rows
    // in the next one.
    ~AlertSettingsTest() override { pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::keys::kAlertsDisabled); }

    // Gives a new controller at each call. A second call stands for a later visit, which knows
    // nothing of the first screen but what the file holds.
    std::shared_ptr<SettingsDVAlertsViewController> screen() {
        return pf::ui::Storyboard::named(app::SettingsRootViewController::kStoryboardName)
            ->instantiate<SettingsDVAlertsViewController>(SettingsDVAlertsViewController::kNibName);
    }
    static std::filesystem::path file() { return pf::FileManager::defaultManager().documentsDirectory() / "AlertConfig.plist"; }
    // An absent file, an unreadable one and one whose root is not a list all come back as an empty
    // list, so callers check the size before they index into it.
    static pf::Array stored() {
        const auto root = pf::PropertyList::readFile(file());
        return root && root->array() ? *root->array() : pf::Array{};
    }
    // The header has to exist already, so the view must be loaded before this is called. Throwing
    // keeps the return type a plain reference.
    static pf::ui::Switch& master(SettingsDVAlertsViewController& settings) {
        for (const auto& view : settings.headerView->subviews())
            if (auto* control = dynamic_cast<pf::ui::Switch*>(view.get())) return *control;
        throw std::runtime_error("no switch");
    }
    // Asks the controller for the cells rather than the table, so rows outside the visible area
    // are counted too. The result is flat, section after section, in the same order as the stored
    // entries.
    static std::vector<bool> ticks(SettingsDVAlertsViewController& settings) {
        std::vector<bool> shown;
        auto& table = settings.tableView();
        for (int section = 0; section < table.numberOfSections(); ++section)
            for (int row = 0; row < table.numberOfRowsInSection(section); ++row)
                shown.push_back(settings.cellForRowAtIndexPath(table, {section, row})->accessoryView() != nullptr);
        return shown;
    }
    // Accepts both forms the screen writes: a tap on a row stores a number, the tick button a
    // boolean. An entry with neither counts as off.
    static int active(const pf::Array& entries) {
        int on = 0;
        for (const auto& entry : entries) {
            const pf::Value& value = entry["active"];
            on += value.boolValue().value_or(value.numberValue().value_or(0) != 0);
        }
        return on;
    }
    // The stored entries with `count` ticked, the first ones.
    static void writeTicked(const pf::Array& entries, int count) {
        pf::Array written = entries;
        // The dictionary is changed in place inside the copied list. With a count of 13, entries 0
        // to 12 get 1 and the rest 0; the count must not be negative, as it is converted to an
        // unsigned type.
        for (std::size_t i = 0; i < written.size(); ++i) (*written[i].dictionary())["active"] = pf::Value(std::int64_t(i < std::size_t(count)));
        ASSERT_TRUE(pf::PropertyList::writeFile(file(), pf::Value(written), pf::PropertyList::Format::XML));
    }

    // The feed server's warn types, only the first `count` of them.
    static std::string firstWarnTypes(std::size_t count) {
        const std::string whole = tools::WarnTypeFeedGenerator::document("en", "en_US");
        // The space at the end keeps the search from matching the enclosing "<WarnDescriptors"
        // tag.
        const std::string element = "<WarnDescriptor ";
        std::size_t cut = whole.find(element);
        // The first find stands on element 0 and each step moves one further, so a count of 5 ends
        // at the start of the sixth element, the first to be dropped. If there are fewer, the
        // position becomes npos and the min below keeps the whole document.
        for (std::size_t i = 0; i < count && cut != std::string::npos; ++i) cut = whole.find(element, cut + 1);
        const std::size_t end = whole.rfind("</WarnDescriptors>");
        return whole.substr(0, std::min(cut, end)) + whole.substr(end);
    }

    WarningsWorld world_;
};

}  // namespace

TEST_F(AlertSettingsTest, AFirstVisitTicksEveryLevelAndWritesOnlyAtATap) {
    ASSERT_TRUE(world_.warnTypes());
    auto settings = screen();
    pagetest::Phone phone(settings);
    EXPECT_EQ(settings->navigationItem().title(), "Alert Settings");
    auto& table = settings->tableView();
    ASSERT_EQ(table.numberOfSections(), 7);
    EXPECT_EQ(table.numberOfRowsInSection(0), 4);
    EXPECT_EQ(settings->descriptorConfig().size(), 28u);
    EXPECT_EQ(settings->sectionIds(), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(ticks(*settings), std::vector<bool>(28, true));
    EXPECT_EQ(table.tableHeaderView(), settings->headerView);
    EXPECT_TRUE(master(*settings).isOn());
    // Loading the screen fills in defaults in memory only; a file at this point would mean that a
    // mere visit had stored choices.
    EXPECT_FALSE(std::filesystem::exists(file()));

    // The second level of the second type: all six keys, only its "active" changed.
    table.cellForRowAtIndexPath({1, 1});
    phone.driver().selectRow({1, 1});
    const pf::Array entries = stored();
    ASSERT_EQ(entries.size(), 28u);
    EXPECT_EQ(active(entries), 27);
    // The first type fills entries 0 to 3, so section 1, row 1 is entry 4 + 1 = 5.
    const pf::Value& tapped = entries[5];
    EXPECT_EQ(tapped["type"], pf::Value(std::int64_t{2}));
    EXPECT_EQ(tapped["severity"], pf::Value(std::int64_t{2}));
    EXPECT_EQ(tapped["active"], pf::Value(std::int64_t{0}));
    for (const char* key : {"type", "severity", "title", "extendedTitle", "longDescription", "active"}) {
        EXPECT_TRUE(tapped.dictionary()->count(key)) << key;
    }
    EXPECT_FALSE(table.cellForRowAtIndexPath({1, 1})->accessoryView());
    EXPECT_FALSE(table.indexPathForSelectedRow());

    // Read back by a new screen, and by the warning service on the server: just that pair goes.
    auto again = screen();
    again->loadViewIfNeeded();
    EXPECT_EQ(again->descriptorConfig(), entries);
    const double today = pagetest::PageWorld::berlinDay(0);
    // Each warning is start, end, severity, type. The first is level 2 of type 2, the pair just
    // unticked; the others differ from it in either level or type, so dropping by one of the two
    // alone would show.
    world_.setWarnings({{today + 14 * kHour, today + 16 * kHour, 2, 2}, {today + 14 * kHour, today + 16 * kHour, 1, 2},
                        {today + 14 * kHour, today + 16 * kHour, 2, 3}});
    const auto kept = vbase::OVAlertService::sharedManager().getAlertsForLocation(WarningsWorld::berlin());
    ASSERT_TRUE(kept);
    std::vector<std::pair<int, int>> pairs;
    for (const auto& value : *kept) {
        const auto warning = value.objectAs<vbase::OVAlertDescriptor>();
        pairs.emplace_back(warning->type()->intValue(), warning->severity()->intValue());
    }
    // Sorted because the order in which the service returns warnings is not what is checked here.
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}}));
}

TEST_F(AlertSettingsTest, TheTickButtonTicksAllBelowHalfAndUnticksAllFromHalf) {
    ASSERT_TRUE(world_.warnTypes());
    auto first = screen();
    first->loadViewIfNeeded();
    const pf::Array fresh = first->descriptorConfig();
    // Half of 28 is 14. With 13 ticked the button ticks all, with 14 it unticks all, and with none
    // it ticks all again. The file has to be written before the screen is made, since the screen
    // reads it while loading.
    for (const auto& [ticked, after] : {std::pair{13, 28}, std::pair{14, 0}, std::pair{0, 28}}) {
        SCOPED_TRACE(ticked);
        writeTicked(fresh, ticked);
        auto settings = screen();
        pagetest::Phone phone(settings);
        settings->tickPressed();
        const pf::Array entries = stored();
        EXPECT_EQ(active(entries), after);
        // The button writes booleans, and the rows follow.
        EXPECT_TRUE(entries.front()["active"].boolValue());
        EXPECT_EQ(ticks(*settings), std::vector<bool>(28, after != 0));
    }
}

TEST_F(AlertSettingsTest, ShortListsFollowTheRoundedDownHalfToo) {
    // The server knows five levels for "en_US" (four of the first type, one of the second) and a
    // single one for "en_GB". The world's own text source began downloading all 28 as it was made:
    // that download ends and its archive goes before the short answers are served to a new source.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([this] { return !world_.proxy->downloadInProgress(); }, 15.0));
    std::filesystem::remove(vbase::OVAlertInfoProxy::archivePath("en", "en_US"));
    // The answer depends on the locale in the query, so a single handler serves both list lengths:
    // one warn type for "en_GB", five for anything else.
    world_.server.answer("/service/AlertInfoFeed.php", [](const testsupport::FixtureServer::Request& request) {
        const std::size_t count = pagetest::PageWorld::parameter(request.query, "locale") == "en_GB" ? 1 : 5;
        return testsupport::FixtureServer::Answer{.body = firstWarnTypes(count), .contentType = "text/xml"};
    });
    // `ticked` is how many entries are on before the button is pressed, `after` how many must be
    // on afterwards.
    struct Case {
        const char* locale;
        std::size_t entries;
        int ticked, after;
    };
    // Five: 2 ticked is not below 2, so all go; 1 ticked is, so all come. One: half is 0, so the
    // button always unticks.
    const Case cases[] = {{"en_US", 5, 2, 0}, {"en_US", 5, 1, 5}, {"en_US", 5, 0, 5}, {"en_GB", 1, 1, 0}, {"en_GB", 1, 0, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.locale) + " " + std::to_string(test.ticked));
        // A new proxy is needed when the locale changes, and also for the first case, where the
        // world's own proxy may have the right locale but already holds the full list. Later cases
        // of the same locale go on with the proxy they have.
        if (world_.proxy->localeIdentifier() != test.locale || &test == &cases[0]) {
            // The proxy gets its delegate as a weak pointer, so it is world_.store that keeps the
            // delegate alive.
            world_.proxy = std::make_shared<vbase::OVAlertInfoProxy>(
                "en", test.locale, std::weak_ptr<vbase::OVServiceDelegate>(std::static_pointer_cast<vbase::OVAlertServiceDelegate>(world_.store)));
            vbase::OVAlertService::sharedManager().setInfoProxy(world_.proxy);
        }
        ASSERT_TRUE(world_.warnTypes());
        // This screen only supplies the fresh entries. The one that is tested is made after the
        // prepared file is written.
        auto first = screen();
        first->loadViewIfNeeded();
        ASSERT_EQ(first->descriptorConfig().size(), test.entries);
        writeTicked(first->descriptorConfig(), test.ticked);
        auto settings = screen();
        pagetest::Phone phone(settings);
        EXPECT_EQ(ticks(*settings).size(), test.entries);
        settings->tickPressed();
        const pf::Array entries = stored();
        ASSERT_EQ(entries.size(), test.entries);
        EXPECT_EQ(active(entries), test.after);
        EXPECT_EQ(ticks(*settings), std::vector<bool>(test.entries, test.after != 0));
    }
}

TEST_F(AlertSettingsTest, WithoutAServiceDelegateTheStoreBecomesIt) {
    auto& service = vbase::OVAlertService::sharedManager();
    // Takes away the delegate before the screen loads, so that the one found afterwards can only
    // come from loading it.
    service.setServiceDelegate({});
    ASSERT_FALSE(service.serviceDelegate());
    auto settings = screen();
    settings->loadViewIfNeeded();
    const auto delegate = service.serviceDelegate();
    ASSERT_TRUE(delegate);
    // The cast gives the address of the delegate base inside the store, which need not be the
    // address of the store object itself.
    EXPECT_EQ(delegate.get(), static_cast<vbase::OVAlertServiceDelegate*>(&app::DataStore::sharedManager()));
    // The store names the file the screen writes: the service reads the same choices.
    EXPECT_EQ(delegate->configURLForService(service), std::optional<std::filesystem::path>(file()));
}

TEST_F(AlertSettingsTest, AStoredListOfOtherLevelsKeepsItsChoices) {
    ASSERT_TRUE(world_.warnTypes());
    auto first = screen();
    first->loadViewIfNeeded();
    // The feed had a level fewer of the first type when the choices were made; its third level was off.
    pf::Array older = first->descriptorConfig();
    // Erasing entry 3 moves all later entries down by one, so entry 9 of this older list is entry
    // 10 of the full one. A merge by position instead of by type and level would put that choice
    // on the wrong row.
    older.erase(older.begin() + 3);
    (*older[2].dictionary())["active"] = pf::Value(false);
    (*older[9].dictionary())["active"] = pf::Value(std::int64_t{0});
    ASSERT_TRUE(pf::PropertyList::writeFile(file(), pf::Value(older), pf::PropertyList::Format::XML));
    // The time is taken after the write above, so that any later write by the screen shows as a
    // difference.
    const auto before = std::filesystem::last_write_time(file());

    auto settings = screen();
    settings->loadViewIfNeeded();
    const pf::Array& entries = settings->descriptorConfig();
    ASSERT_EQ(entries.size(), 28u);
    EXPECT_EQ(entries[2]["active"], pf::Value(false));
    EXPECT_EQ(entries[3]["active"], pf::Value(std::int64_t{1}));  // the new level starts ticked
    EXPECT_EQ(entries[10]["active"], pf::Value(std::int64_t{0}));
    // Two of the 28 are off: entries 2 and 10. The boolean and the number both keep the form they
    // were stored in.
    EXPECT_EQ(active(entries), 26);
    // Nothing is written before a tap.
    EXPECT_EQ(stored().size(), 27u);
    EXPECT_EQ(std::filesystem::last_write_time(file()), before);
}

// Unreadable, not a list, or entries without their keys: the screen starts from a fresh list,
// and the file is kept aside before the first tap writes that list in its place.
TEST_F(AlertSettingsTest, AFileThatHoldsNoChoicesIsKeptAsideBeforeATapReplacesIt) {
    ASSERT_TRUE(world_.warnTypes());
    // The three bodies fail at different depths: no property list at all, a dictionary as root,
    // and a list whose entry lacks a severity and holds its choice as a string.
    for (const std::string& body :
         {std::string("not a plist"), std::string("<?xml version=\"1.0\"?><plist><dict/></plist>"),
          std::string("<?xml version=\"1.0\"?><plist><array><dict><key>type</key><integer>1</integer>"
                      "<key>active</key><string>1</string></dict></array></plist>")}) {
        SCOPED_TRACE(body);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the screen reads it.
        std::ofstream(file(), std::ios::trunc) << body;
        auto fresh = screen();
        pagetest::Phone phone(fresh);
        EXPECT_EQ(active(fresh->descriptorConfig()), 28);
        phone.driver().selectRow({0, 0});
        EXPECT_EQ(active(stored()), 27);

        // The copy has to equal the original text exactly. Both files are then removed so that the
        // next body starts from an empty place and finds its own copy.
        const auto aside = testsupport::keptAside(file());
        ASSERT_TRUE(aside);
        std::ifstream in(*aside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);
        std::filesystem::remove(*aside);
        std::filesystem::remove(file());
    }
}

// A stored "active" that is not a number equals no copy of itself: a tap still changes that
// entry, in place, and the list keeps its length.
TEST_F(AlertSettingsTest, ATapOnAnEntryWhoseChoiceIsNotANumberChangesThatEntry) {
    ASSERT_TRUE(world_.warnTypes());
    auto first = screen();
    first->loadViewIfNeeded();
    pf::Array odd = first->descriptorConfig();
    // NaN is unequal even to itself, so a search for the tapped entry by equality would find
    // nothing in this list.
    for (auto& entry : odd) (*entry.dictionary())["active"] = pf::Value(std::numeric_limits<double>::quiet_NaN());
    ASSERT_TRUE(pf::PropertyList::writeFile(file(), pf::Value(odd), pf::PropertyList::Format::XML));

    auto settings = screen();
    settings->loadViewIfNeeded();
    ASSERT_EQ(settings->descriptorConfig().size(), 28u);
    // The fallback of 0 makes a missing number fail here, as 0 is not NaN.
    ASSERT_TRUE(std::isnan(settings->descriptorConfig()[0]["active"].numberValue().value_or(0))) << "the file is taken as it is";
    auto& table = settings->tableView();
    // The rows are selected through the controller directly. They stand for entries 0 and 5, which
    // is why two entries must have changed, entry 0 among them.
    for (const pf::ui::IndexPath path : {pf::ui::IndexPath{0, 0}, pf::ui::IndexPath{1, 1}}) settings->didSelectRowAtIndexPath(table, path);
    const pf::Array written = stored();
    ASSERT_EQ(written.size(), 28u);
    int changed = 0;
    for (const auto& entry : written) changed += !std::isnan(entry["active"].numberValue().value_or(0));
    EXPECT_EQ(changed, 2);
    EXPECT_FALSE(std::isnan(written[0]["active"].numberValue().value_or(0)));
}

TEST_F(AlertSettingsTest, TheMasterSwitchCoversTheRowsAndTurnsThePagesWarningsOff) {
    const double today = pagetest::PageWorld::berlinDay(0);
    // The warning is set before the page is made, and its button must be visible first; otherwise
    // its being hidden later would prove nothing.
    world_.setWarnings({{today + 14 * kHour, today + 20 * kHour, 2, 2}});
    auto page = world_.page(WarningsWorld::berlin());
    pagetest::Phone pagePhone(page);
    pagetest::PageWorld::settle();
    ASSERT_FALSE(page->alertButton().isHidden());

    ASSERT_TRUE(world_.warnTypes());
    auto settings = screen();
    pagetest::Phone phone(settings);
    int notices = 0;
    auto token = pf::NotificationCenter::defaultCenter().addObserver(app::OVUserDefaultsDidChangeNotification, settings.get(),
                                                                     [&](const pf::Notification&) { ++notices; });
    auto& control = master(*settings);
    control.setOn(false);
    // The action is sent by hand, as a user's tap would cause it. Setting the switch and sending
    // the action must together post exactly one notice.
    control.sendActionsForControlEvents(pf::ui::Control::ValueChanged);
    EXPECT_TRUE(pf::UserDefaults::standardUserDefaults().boolForKey(app::keys::kAlertsDisabled));
    EXPECT_EQ(notices, 1);
    ASSERT_TRUE(settings->darkOverlay());
    EXPECT_FALSE(settings->navigationItem().rightBarButtonItem()->isEnabled());
    // Lets the fade-in run to its end before the opacity is read.
    phone.driver().advance(0.35);
    phone.settle();
    EXPECT_EQ(settings->darkOverlay()->alpha(), 1);
    // The overlay starts below the header, so the switch stays within reach to turn the warnings
    // on again, and as the last subview it lies above the rows.
    EXPECT_EQ(settings->darkOverlay()->frame().y, settings->headerView->frame().height);
    EXPECT_EQ(settings->tableView().subviews().back(), settings->darkOverlay());
    // A tap on a row lands on the overlay.
    phone.driver().tap(*settings->tableView().cellForRowAtIndexPath({0, 0}));
    // A row that received the tap would have written the file, so its absence shows that the
    // overlay took the tap.
    EXPECT_FALSE(std::filesystem::exists(file()));

    page->checkIfUpdateNecessary();
    pagetest::PageWorld::settle();
    EXPECT_TRUE(page->alertButton().isHidden());

    // On again: the overlay fades away. A screen opened while off starts covered.
    control.setOn(true);
    control.sendActionsForControlEvents(pf::ui::Control::ValueChanged);
    // The accessor is empty as soon as the action has run, without waiting for the fade to finish.
    EXPECT_FALSE(settings->darkOverlay());
    EXPECT_TRUE(settings->navigationItem().rightBarButtonItem()->isEnabled());
    // Sets the default directly, without the switch, so the new screen has to read its state while
    // loading.
    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kAlertsDisabled);
    auto covered = screen();
    covered->loadViewIfNeeded();
    EXPECT_TRUE(covered->darkOverlay());
    EXPECT_FALSE(master(*covered).isOn());
}

TEST_F(AlertSettingsTest, WithoutDescriptionsOrDocumentsFolderTheFileIsLeftAlone) {
    // The warn types have not arrived: no rows, an inert tick button, the stored file kept.
    const auto empty = std::make_shared<vbase::OVAlertInfoProxy>("en", "en_US");
    vbase::OVAlertService::sharedManager().setInfoProxy(empty);
    // Type 2, level 1 is switched off. It is the only stored entry, so any write by a screen
    // without rows would be seen as a changed list.
    const pf::Array choice{pf::Dictionary{{"type", 2}, {"severity", 1}, {"active", 0}}};
    ASSERT_TRUE(pf::PropertyList::writeFile(file(), pf::Value(choice), pf::PropertyList::Format::XML));
    auto settings = screen();
    pagetest::Phone phone(settings);
    EXPECT_EQ(settings->tableView().numberOfSections(), 0);
    settings->tickPressed();
    EXPECT_EQ(stored(), choice);

    // They arrive; the screen takes them when it is shown again.
    vbase::OVAlertService::sharedManager().setInfoProxy(world_.proxy);
    ASSERT_TRUE(world_.warnTypes());
    // Called by hand to stand for the return to the screen. The one stored choice is merged into
    // the 28 entries, which leaves 27 on.
    settings->viewDidAppear(false);
    EXPECT_EQ(settings->tableView().numberOfSections(), 7);
    EXPECT_EQ(active(settings->descriptorConfig()), 27);

    // No documents folder (a file stands in its place): the choices live in memory only. The
    // first proxy's own download writes its archive there: it has to be over first.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !empty->downloadInProgress(); }, 30.0));
    const auto documents = pf::FileManager::defaultManager().documentsDirectory();
    // Removes the stored choices along with the folder. The plain file put at the same path
    // prevents a folder from being created there.
    std::filesystem::remove_all(documents);
    std::ofstream(documents) << "not a folder";
    EXPECT_FALSE(SettingsDVAlertsViewController::getRootDirectory());
    phone.driver().selectRow({0, 0});
    settings->tickPressed();
    // Neither the tap nor the tick button may replace the file in the folder's place. It is
    // removed afterwards so that the path is free again.
    EXPECT_TRUE(std::filesystem::is_regular_file(documents));
    std::filesystem::remove(documents);
}

TEST_F(AlertSettingsTest, TheSettingsRowOpensIt) {
    ASSERT_TRUE(world_.warnTypes());
    auto root = pf::ui::Storyboard::named(app::SettingsRootViewController::kStoryboardName)
                    ->instantiate<app::SettingsRootViewController>(app::SettingsRootViewController::kStoryboardIdentifier);
    // The store is handed over before the phone shows the screen, so the rows are built with it.
    root->setStore(world_.store);
    pagetest::Phone phone(root);
    auto& table = root->tableView();
    std::optional<pf::ui::IndexPath> item;
    // Finds the row by its text, so the test does not depend on its position. Both loops also stop
    // once it is found, which makes the first match count.
    for (int section = 0; section < table.numberOfSections() && !item; ++section)
        for (int row = 0; row < table.numberOfRowsInSection(section) && !item; ++row)
            if (table.cellForRowAtIndexPath({section, row})->textLabel().text() == "Alert Settings") item = pf::ui::IndexPath{section, row};
    ASSERT_TRUE(item);
    phone.driver().selectRow(*item);
    phone.settle();
    // The screen is taken from the top of the navigation stack, so this fails if the tap opened
    // nothing or another kind of screen.
    auto* opened = dynamic_cast<SettingsDVAlertsViewController*>(phone.navigation().topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->navigationItem().title(), "Alert Settings");
    ASSERT_TRUE(opened->headerView);
    EXPECT_EQ(opened->tableView().numberOfSections(), 7);
    for (const auto& view : opened->headerView->subviews()) {
        if (auto* label = dynamic_cast<pf::ui::Label*>(view.get())) {
            EXPECT_EQ(label->text(), "Activate");
        }
    }
}
