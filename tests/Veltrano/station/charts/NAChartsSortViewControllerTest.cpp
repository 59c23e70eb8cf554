/*
 * Exercises the screen on which the station's charts are put in order: the rows it lists, the
 * order it stores, the notification it posts and how it answers its presentation. Rows are read
 * through the screen's own table methods, while the stored order is read back from the user
 * defaults, so what is shown and what is saved are checked apart. User defaults, language and
 * appearance rules are shared by the whole process. A test therefore removes the keys it wrote,
 * and the fixture puts back the language and the appearance. Tests that need a real appearance or
 * presentation host the screen in a simulated phone or tablet and settle it before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/charts/SettingsCell.h"
#include "Veltrano/station/charts/NAChartsSortViewController.h"
#include "Veltrano/station/charts/StationChartOrder.h"
#include "Veltrano/station/charts/StationImages.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::NAChartsSortViewController;
using app::StationChartOrder;
using Order = std::vector<std::string>;

class NAChartsSortTest : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT has ended the test early, so neither a German localization
    // nor appearance rules leak into the next test. The members are still alive while this body
    // runs, which is why the saved language can be read here.
    ~NAChartsSortTest() override {
        pf::Environment::current().setPreferredLocalization(savedLanguage);
        pf::ui::Appearance::shared().removeAllRules();
    }
    static pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }
    // Goes to the defaults and not to a screen, so it shows what was really saved. With nothing
    // stored the result is empty, and an entry that is no text becomes "?" so that a comparison
    // fails visibly instead of skipping it.
    static Order stored() {
        Order order;
        for (const auto& entry : defaults().arrayForKey(StationChartOrder::kSortingKey).value_or(pf::Array{}))
            order.push_back(entry.stringValue().value_or("?"));
        return order;
    }
    // Asks the screen for the cell of each row directly, which also reaches rows the table would
    // not have on display. A cell of another type yields "?". As a side check, each settings cell
    // must carry an icon.
    static std::vector<std::string> titles(NAChartsSortViewController& screen) {
        std::vector<std::string> shown;
        auto& table = screen.tableView();
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<app::SettingsCell>(screen.cellForRowAtIndexPath(table, {0, row}));
            shown.push_back(cell ? cell->textLabel()->text() : "?");
            if (cell) { EXPECT_NE(cell->icon()->image(), nullptr) << row; }
        }
        return shown;
    }

    testsupport::TestEnvironment env;
    // Members are initialised in the order they are declared, so this is read after env exists and
    // before a test body can change the language.
    std::string savedLanguage = pf::Environment::current().preferredLocalization();
};

TEST_F(NAChartsSortTest, ListsTheNineKindsWithUnitsInEnglishAndGerman) {
    struct Case {
        std::string language;
        int temperature, pressure;
        std::string first, third, last;
    };
    // The integers are the stored unit choices: 0 gives °C and hPa, 1 gives °F and inHg. The
    // German row keeps 0 for both, so only the wording differs from the first row.
    const std::vector<Case> cases = {
        {"en", 0, 0, "Indoor temperature in °C", "Pressure in hPa", "Wind Gauge"},
        {"en", 1, 1, "Indoor temperature in °F", "Pressure in inHg", "Wind Gauge"},
        {"de", 0, 0, "Innentemperatur in °C", "Luftdruck in hPa", "Windmesser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + std::to_string(c.temperature));
        pf::Environment::current().setPreferredLocalization(c.language);
        defaults().setInteger(c.temperature, "temperature");
        defaults().setInteger(c.pressure, "pressure");
        // A new screen for each case, made after language and units are set, so that no text from
        // the case before can linger.
        auto screen = std::make_shared<NAChartsSortViewController>();
        screen->loadViewIfNeeded();
        const std::vector<std::string> shown = titles(*screen);
        // Has to stop the test on failure, because the next lines index up to row 8.
        ASSERT_EQ(shown.size(), 9u);
        EXPECT_EQ(shown[0], c.first);
        EXPECT_EQ(shown[2], c.third);
        EXPECT_EQ(shown[8], c.last);
        EXPECT_EQ(screen->title(), c.language == "en" ? "Sorting" : "Sortierung");
    }
    // The loop ends in German with both units at 0, so English must be chosen again before a title
    // is compared.
    pf::Environment::current().setPreferredLocalization("en");
    auto screen = std::make_shared<NAChartsSortViewController>();
    screen->loadViewIfNeeded();
    EXPECT_EQ(titles(*screen)[1], "Indoor rel. humidity in %");
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(screen->preferredContentSize(), (pf::Size{320, 510}));
    EXPECT_EQ(screen->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskAllButUpsideDown);
    auto& table = screen->tableView();
    // The table stays in editing mode so that rows can be dragged. Style None without indentation
    // keeps that mode from offering deletion or shifting the rows.
    EXPECT_EQ(screen->editingStyleForRowAtIndexPath(table, {0, 0}), pf::ui::TableViewCell::EditingStyle::None);
    EXPECT_EQ(screen->shouldIndentWhileEditingRowAtIndexPath(table, {0, 0}), false);
    EXPECT_EQ(screen->canMoveRowAtIndexPath(table, {0, 0}), true);
    // Rows share the table's height, never below 50.
    for (const auto& [height, row] : std::vector<std::pair<double, double>>{{568, 63}, {453, 50}, {300, 50}}) {
        // With nine rows, 568 / 9 is about 63.1 and gives 63, 453 / 9 is about 50.3 and gives 50,
        // and 300 / 9 is about 33.3 and is raised to 50.
        table.setFrame({0, 0, 320, height});
        screen->setRowHeight();
        EXPECT_EQ(table.rowHeight(), row) << height;
    }
    EXPECT_NE(app::StationImages::named("tpl_sort-list"), nullptr);
    defaults().removeObjectForKey("temperature");
    defaults().removeObjectForKey("pressure");
}

TEST_F(NAChartsSortTest, ShowsTheStoredOrderAndKeepsWhatItDoesNotList) {
    // Four entries of which two make it to the screen: the wind key is there twice and counts at
    // its first place, and the moon key is none the screen knows.
    defaults().setObject(pf::Value(pf::Array{pf::Value("NAchartPositionWindGauge"), pf::Value("NAchartPositionMoon"),
                                             pf::Value("NAchartPositionIndoorCO2"), pf::Value("NAchartPositionWindGauge")}),
                         StationChartOrder::kSortingKey);
    auto screen = std::make_shared<NAChartsSortViewController>();
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->chartOrderArray(), (Order{"NAchartPositionWindGauge", "NAchartPositionIndoorCO2"}));
    {
        // Nothing known stored: no rows, and the least row height rather than the table's own.
        defaults().setObject(pf::Value(pf::Array{pf::Value("NAchartPositionMoon")}), StationChartOrder::kSortingKey);
        // A second screen reads the overwritten defaults. The first one has already taken its
        // order and keeps its two rows for the move below.
        auto empty = std::make_shared<NAChartsSortViewController>();
        empty->loadViewIfNeeded();
        empty->tableView().setFrame({0, 0, 320, 568});
        empty->setRowHeight();
        EXPECT_TRUE(empty->chartOrderArray().empty());
        EXPECT_EQ(empty->tableView().rowHeight(), NAChartsSortViewController::kMinimumRowHeight);
    }
    // Both calls are made by hand because this screen sits in no window that would send them. The
    // move swaps the two rows. What is saved lists them in their new order, once each, and puts
    // the unlisted moon key behind them.
    screen->moveRowAtIndexPath(screen->tableView(), {0, 0}, {0, 1});
    screen->viewWillDisappear(false);
    EXPECT_EQ(stored(), (Order{"NAchartPositionIndoorCO2", "NAchartPositionWindGauge", "NAchartPositionMoon"}));

    // A stored value that is no list of texts gives the default order.
    for (const pf::Value& bad : {pf::Value("NAchartPositionWindGauge"), pf::Value(pf::Array{pf::Value(3)})}) {
        // Two ways to be malformed: a single text where a list is expected, and a list whose entry
        // is a number.
        defaults().setObject(bad, StationChartOrder::kSortingKey);
        auto fresh = std::make_shared<NAChartsSortViewController>();
        fresh->loadViewIfNeeded();
        EXPECT_EQ(fresh->chartOrderArray(), StationChartOrder::defaultOrder());
    }
    defaults().removeObjectForKey(StationChartOrder::kSortingKey);
}

TEST_F(NAChartsSortTest, OnlyAMoveStoresAndPostsEvenWhenMovedBack) {
    app::ShellAppearance::setupAppearance(nullptr);
    int posts = 0;
    const void* sender = nullptr;
    // No sender is given to filter by, so a notice from either screen below would be counted. The
    // sender is kept as a bare address, just to be compared with the screen at the end.
    auto token = pf::NotificationCenter::defaultCenter().addObserver(StationChartOrder::kWasSortedNotification, nullptr,
                                                                     [&](const pf::Notification& notice) {
                                                                         ++posts;
                                                                         sender = notice.sender;
                                                                     });
    {
        // Opened and then covered by another screen without a move. Leaving alone must neither
        // post nor create the key, otherwise a mere look would turn the default order into a
        // stored one.
        auto screen = std::make_shared<NAChartsSortViewController>();
        forecasttest::Phone phone(screen);
        phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
        phone.settle();
    }
    EXPECT_EQ(posts, 0);
    EXPECT_FALSE(defaults().hasObjectForKey(StationChartOrder::kSortingKey));

    auto screen = std::make_shared<NAChartsSortViewController>();
    {
        forecasttest::Phone phone(screen);
        auto& table = screen->tableView();
        // Row 0 goes to place 4 and back, which restores the starting order. The screen still
        // counts as changed, because it notes that a move happened and does not compare the
        // orders.
        table.moveRowFromUser({0, 0}, {0, 4});
        table.moveRowFromUser({0, 4}, {0, 0});
        EXPECT_TRUE(screen->wasChanged());
        pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
        EXPECT_FALSE(gallery.write(phone.window(), "station-chart-sort"));
        phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
        phone.settle();
    }
    // Two moves but one post, so the notice belongs to leaving the screen and not to the single
    // move. The stored list equals the default because the moves cancel out, yet it was written.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(sender, screen.get());
    EXPECT_EQ(stored(), StationChartOrder::defaultOrder());
    defaults().removeObjectForKey(StationChartOrder::kSortingKey);
}

using Style = pf::ui::ViewController::ModalPresentationStyle;

// The order screen as the root of a navigation controller asked for as a popover, presented
// from a root screen on a phone or a tablet. It loads in its navigation controller, which
// makes it the delegate of that presentation.
struct PresentedOrder {
    // The order of these members matters: navigation is built from sort, and the constructor
    // builds phone from root. Being last, phone is also destroyed first, while the controllers it
    // shows still exist.
    std::shared_ptr<pf::ui::ViewController> root = std::make_shared<pf::ui::ViewController>();
    std::shared_ptr<NAChartsSortViewController> sort = std::make_shared<NAChartsSortViewController>();
    std::shared_ptr<pf::ui::NavigationController> navigation = std::make_shared<pf::ui::NavigationController>(sort);
    forecasttest::Phone phone;

    explicit PresentedOrder(bool tablet) : phone(root, tablet) {
        // The popover style comes before the popover controller is asked for, since the pointer it
        // returns is used at once.
        navigation->setModalPresentationStyle(Style::Popover);
        navigation->popoverPresentationController()->setSourceView(root->viewPtr());
        navigation->popoverPresentationController()->setSourceRect({10, 10, 20, 20});
        // Loading has to come before presenting: it makes the order screen the delegate, which
        // must be in place when the presentation asks how to adapt.
        sort->loadViewIfNeeded();
        root->presentViewController(navigation, false);
        phone.settle();
    }
};

TEST_F(NAChartsSortTest, AdaptsToFullScreenWithAStopButtonAndKeepsNoneInAPopover) {
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        PresentedOrder presented(tablet);
        auto* popover = presented.navigation->popoverPresentationController();
        EXPECT_EQ(popover->delegate(), presented.sort);
        // The same request for a popover ends differently: a tablet keeps it, a phone turns it
        // into a full screen, which then needs a button to close it.
        EXPECT_EQ(popover->effectivePresentationStyle(), tablet ? Style::Popover : Style::FullScreen);
        EXPECT_EQ(popover->backgroundColor(), std::optional<pf::Color>(app::Colors::background()));
        const auto stop = presented.sort->navigationItem().leftBarButtonItem();
        if (tablet) {
            EXPECT_FALSE(stop) << "no stop button in a popover";
            // The rest deals with the stop button, which a popover does not have.
            continue;
        }
        ASSERT_TRUE(stop);
        EXPECT_EQ(stop->systemItem(), pf::ui::BarButtonItem::SystemItem::Stop);
        // Shown in a popover again, it goes.
        presented.sort->prepareForPopoverPresentation(*popover);
        EXPECT_FALSE(presented.sort->navigationItem().leftBarButtonItem());
        // Asking for the style has a side effect: on a phone it puts the stop button back, which
        // the call above has just removed.
        presented.sort->adaptivePresentationStyle(*popover, {});
        ASSERT_TRUE(presented.sort->navigationItem().leftBarButtonItem());
        EXPECT_TRUE(presented.sort->navigationItem().leftBarButtonItem()->performAction());
        presented.phone.settle();
        EXPECT_FALSE(presented.root->presentedViewController()) << "the stop button closes it";
    }
}

// The station path: pushed onto the charts screen, presented in its own navigation controller
// with its stop button, the order screen answers that presentation and leaves the button be.
TEST_F(NAChartsSortTest, BehindAScreenWithItsOwnStopButtonAddsNone) {
    auto root = std::make_shared<pf::ui::ViewController>();
    forecasttest::Phone phone(root);
    auto charts = std::make_shared<pf::ui::ViewController>();
    // Its action does nothing, as the test is about which button is present and not about pressing
    // it.
    const auto own = pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [](pf::ui::BarButtonItem&) {});
    charts->navigationItem().setLeftBarButtonItem(own);
    auto navigation = std::make_shared<pf::ui::NavigationController>(charts);
    root->presentViewController(navigation, false);
    phone.settle();
    auto sort = std::make_shared<NAChartsSortViewController>();
    // The push comes after the presentation is complete, so here the order screen becomes the
    // delegate of a presentation already on display.
    navigation->pushViewController(sort, false);
    phone.settle();
    auto& presentation = navigation->presentationController();
    EXPECT_EQ(presentation.delegate(), sort);
    EXPECT_EQ(sort->adaptivePresentationStyle(presentation, {}), std::optional<Style>(Style::FullScreen));
    // The identity of the button is compared and not just the count, so a replacement by another
    // stop button would be noticed.
    ASSERT_EQ(charts->navigationItem().leftBarButtonItems().size(), 1u);
    EXPECT_EQ(charts->navigationItem().leftBarButtonItems()[0], own);
    EXPECT_FALSE(sort->navigationItem().leftBarButtonItem());

    // Pushed onto a stack that was not presented it answers no presentation.
    auto pushed = std::make_shared<NAChartsSortViewController>();
    // Here the navigation controller is the phone's own and nobody presented it, so there is no
    // delegate to set and nothing to close.
    forecasttest::Phone other(std::make_shared<pf::ui::ViewController>());
    other.navigation().pushViewController(pushed, false);
    other.settle();
    EXPECT_EQ(other.navigation().presentationController().delegate(), nullptr);
    EXPECT_FALSE(pushed->navigationItem().leftBarButtonItem());
}

}  // namespace
