#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/station/charts/NAChartsSortViewController.h"
#include "Veltrano/station/charts/StationChartOrder.h"
#include "Veltrano/station/charts/StationImages.h"
#include "Veltrano/wind/charts/sort/SettingsCell.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::NAChartsSortViewController;
using app::StationChartOrder;
using Order = std::vector<std::string>;

class NAChartsSortTest : public ::testing::Test {
protected:
    ~NAChartsSortTest() override {
        pf::Environment::current().setPreferredLocalization(savedLanguage);
        pf::ui::Appearance::shared().removeAllRules();
    }
    static pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }
    static Order stored() {
        Order order;
        for (const auto& entry : defaults().arrayForKey(StationChartOrder::kSortingKey).value_or(pf::Array{}))
            order.push_back(entry.stringValue().value_or("?"));
        return order;
    }
    static std::vector<std::string> titles(NAChartsSortViewController& screen) {
        std::vector<std::string> shown;
        auto& table = screen.tableView();
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<app::SettingsCell>(screen.cellForRowAtIndexPath(table, {0, row}));
            shown.push_back(cell ? cell->textLabel()->text() : "?");
            if (cell) EXPECT_NE(cell->icon()->image(), nullptr) << row;
        }
        return shown;
    }

    testsupport::TestEnvironment env;
    std::string savedLanguage = pf::Environment::current().preferredLocalization();
};

TEST_F(NAChartsSortTest, ListsTheNineKindsWithUnitsInEnglishAndGerman) {
    struct Case {
        std::string language;
        int temperature, pressure;
        std::string first, third, last;
    };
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
        auto screen = std::make_shared<NAChartsSortViewController>();
        screen->loadViewIfNeeded();
        const std::vector<std::string> shown = titles(*screen);
        ASSERT_EQ(shown.size(), 9u);
        EXPECT_EQ(shown[0], c.first);
        EXPECT_EQ(shown[2], c.third);
        EXPECT_EQ(shown[8], c.last);
        EXPECT_EQ(screen->title(), c.language == "en" ? "Sorting" : "Sortierung");
    }
    pf::Environment::current().setPreferredLocalization("en");
    auto screen = std::make_shared<NAChartsSortViewController>();
    screen->loadViewIfNeeded();
    EXPECT_EQ(titles(*screen)[1], "Indoor rel. humidity in %");
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(screen->preferredContentSize(), (pf::Size{320, 510}));
    EXPECT_EQ(screen->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskAllButUpsideDown);
    auto& table = screen->tableView();
    EXPECT_EQ(screen->editingStyleForRowAtIndexPath(table, {0, 0}), pf::ui::TableViewCell::EditingStyle::None);
    EXPECT_EQ(screen->shouldIndentWhileEditingRowAtIndexPath(table, {0, 0}), false);
    EXPECT_EQ(screen->canMoveRowAtIndexPath(table, {0, 0}), true);
    // Rows share the table's height, never below 50.
    for (const auto& [height, row] : std::vector<std::pair<double, double>>{{568, 63}, {453, 50}, {300, 50}}) {
        table.setFrame({0, 0, 320, height});
        screen->setRowHeight();
        EXPECT_EQ(table.rowHeight(), row) << height;
    }
    EXPECT_NE(app::StationImages::named("tpl_sort-list"), nullptr);
    defaults().removeObjectForKey("temperature");
    defaults().removeObjectForKey("pressure");
}

TEST_F(NAChartsSortTest, ShowsTheStoredOrderAndKeepsWhatItDoesNotList) {
    defaults().setObject(pf::Value(pf::Array{pf::Value("NAchartPositionWindGauge"), pf::Value("NAchartPositionMoon"),
                                             pf::Value("NAchartPositionIndoorCO2"), pf::Value("NAchartPositionWindGauge")}),
                         StationChartOrder::kSortingKey);
    auto screen = std::make_shared<NAChartsSortViewController>();
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->chartOrderArray(), (Order{"NAchartPositionWindGauge", "NAchartPositionIndoorCO2"}));
    screen->moveRowAtIndexPath(screen->tableView(), {0, 0}, {0, 1});
    screen->viewWillDisappear(false);
    EXPECT_EQ(stored(), (Order{"NAchartPositionIndoorCO2", "NAchartPositionWindGauge", "NAchartPositionMoon"}));

    // A stored value that is no list of texts gives the default order.
    for (const pf::Value& bad : {pf::Value("NAchartPositionWindGauge"), pf::Value(pf::Array{pf::Value(3)})}) {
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
    auto token = pf::NotificationCenter::defaultCenter().addObserver(StationChartOrder::kWasSortedNotification, nullptr,
                                                                     [&](const pf::Notification& notice) {
                                                                         ++posts;
                                                                         sender = notice.sender;
                                                                     });
    {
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
        table.moveRowFromUser({0, 0}, {0, 4});
        table.moveRowFromUser({0, 4}, {0, 0});
        EXPECT_TRUE(screen->wasChanged());
        pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
        EXPECT_FALSE(gallery.write(phone.window(), "station-chart-sort"));
        phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
        phone.settle();
    }
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(sender, screen.get());
    EXPECT_EQ(stored(), StationChartOrder::defaultOrder());
    defaults().removeObjectForKey(StationChartOrder::kSortingKey);
}

}  // namespace
