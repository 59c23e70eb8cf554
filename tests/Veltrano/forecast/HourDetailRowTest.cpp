/*
 * Checks the tall row that replaces an hour's normal row while it is selected: its bars, texts,
 * units, spoken summary and warning mark. Most tests fill a lone cell through setData() and
 * setMaxPrecipitation() and read its labels and bars back; the last one runs the whole day screen
 * in a simulated phone, because selection, reuse and taps need a real table. The cell needs a
 * height before its bars can be measured, so the fixture lays it out first.
 */
#include <gtest/gtest.h>

#include "ForecastWorld.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/day/WeatherHourCellView.h"
#include "Veltrano/forecast/day/WeatherHourDetailCellView.h"
#include "Veltrano/forecast/warnings/AlertDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Device.h"

using app::WeatherHourDetailCellView;
using forecasttest::ForecastWorld;
using forecasttest::Phone;

namespace {

constexpr double kHour = 3600;

class HourDetailRowTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so cell_ exists here. Without a frame and a
    // layout pass the bars' tracks would have no height and share() would divide by zero.
    HourDetailRowTest() { cell_->setFrame({0, 0, 375, WeatherHourDetailCellView::cellHeight()}), cell_->layoutIfNeeded(); }

    // A step of 10:30 to 11:30 UTC on 10 March with every value present.
    static std::shared_ptr<vbase::WSHour> step(double rrr, double sun, double interval = kHour) {
        // The first argument is the end of the step; its start follows from the interval, so two
        // hours would give 09:30 to 11:30 UTC.
        auto hour = ForecastWorld::step(forecasttest::kMarch10 + kHour, interval);
        hour->setRrr(rrr);
        hour->setSun(sun);
        hour->setPrrr(40);
        hour->setTt(12.4);
        hour->setFf(10);
        hour->setDd(270);
        hour->setSymbol(1);
        hour->setN(2);
        hour->setWw(0);
        return hour;
    }
    // The filled share of a bar.
    static double share(pf::ui::View& bar) {
        // A bar is filled from the bottom, so its top edge tells the share: in a track 100 high, a
        // top at 75 gives 0.25, a top at 0 gives a full bar.
        const double full = bar.superview()->bounds().height;
        return (full - bar.frame().y) / full;
    }

    // Declared first, so it is built before the place and the cell and destroyed after them.
    ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
    std::shared_ptr<WeatherHourDetailCellView> cell_ = std::make_shared<WeatherHourDetailCellView>();
};

}  // namespace

TEST_F(HourDetailRowTest, RainScalesByStrictStepsAndALaterLargestAmountRedraws) {
    // An amount equal to a step moves on to the next one, 1 to 2 and 4 to 5, so the bar keeps some
    // room above it. From 10 on the amount is its own scale.
    EXPECT_EQ(WeatherHourDetailCellView::rainScaleFor(0), 1);
    EXPECT_EQ(WeatherHourDetailCellView::rainScaleFor(0.99), 1);
    EXPECT_EQ(WeatherHourDetailCellView::rainScaleFor(1), 2);
    EXPECT_EQ(WeatherHourDetailCellView::rainScaleFor(4), 5);
    EXPECT_EQ(WeatherHourDetailCellView::rainScaleFor(10), 10);
    EXPECT_EQ(WeatherHourDetailCellView::rainScaleFor(12.5), 12.5);

    struct Case {
        double max, rrr, sun, interval, rain, sunshine;
    };
    const Case cases[] = {
        {0, 0.5, 30, kHour, 0.5, 0.5},  // below 1 mm the scale is 1 mm
        {0, 3, 90, kHour, 1, 1},        // beyond the scale and beyond the step's minutes: full
        {4, 2.5, 0, kHour, 0.5, 0},     // 4 mm gives the scale 5
        {1, 0.5, 60, 0, 0.25, 0},       // a step without length has no sunshine share
        {1, -9999, -9999, kHour, 0, 0}, // missing values: empty bars, still shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rrr);
        cell_->setData(step(c.rrr, c.sun, c.interval), berlin_, true);
        // Set after the data, so the shares below also show that the bars follow a maximum that
        // arrives later.
        cell_->setMaxPrecipitation(c.max);
        EXPECT_NEAR(share(cell_->rainBar()), c.rain, 1e-9);
        EXPECT_NEAR(share(cell_->sunBar()), c.sunshine, 1e-9);
        EXPECT_FALSE(cell_->rainBar().isHidden());
        EXPECT_FALSE(cell_->sunBar().isHidden());
    }
    // A row filled before the table gave it its height shows the same shares once it has it.
    auto early = std::make_shared<WeatherHourDetailCellView>();
    // No maximum is set on this cell, so the scale is the lowest, 1 mm: 0.5 mm fills half, and 15
    // of 60 minutes a quarter.
    early->setData(step(0.5, 15), berlin_, true);
    early->setFrame({0, 0, 375, WeatherHourDetailCellView::cellHeight()});
    early->layoutIfNeeded();
    EXPECT_NEAR(share(early->rainBar()), 0.5, 1e-9);
    EXPECT_NEAR(share(early->sunBar()), 0.25, 1e-9);

    // 5 mm against the scale 10 of a later 8 mm.
    cell_->setData(step(5, 0), berlin_, true);
    // The maximum of 1 from the last case still holds; it gives the scale 2, and 5 mm against 2 mm
    // is capped at a full bar.
    EXPECT_NEAR(share(cell_->rainBar()), 1, 1e-9);
    cell_->setMaxPrecipitation(8);
    EXPECT_NEAR(share(cell_->rainBar()), 0.5, 1e-9);
    // The constraint is the distance from the top of the track, the unfilled part. At one half it
    // equals the filled part.
    EXPECT_DOUBLE_EQ(cell_->rainBarTopConstraint(), cell_->rainBar().superview()->bounds().height * 0.5);

    // A reused row without a record hides its bars.
    cell_->prepareForReuse();
    // Reuse must drop the old record, or a row could show the values of another hour.
    EXPECT_FALSE(cell_->hour());
    cell_->setData(nullptr, berlin_, true);
    EXPECT_TRUE(cell_->rainBar().isHidden());
    EXPECT_TRUE(cell_->sunBar().isHidden());
}

TEST_F(HourDetailRowTest, TextsInTheLocationsZoneWithDashesForWhatIsMissing) {
    auto full = step(1.2, 30);
    cell_->setData(full, berlin_, true);
    // The expected times come from a formatter with the same short style, so the test does not
    // depend on how the locale writes a time. Berlin is at UTC+1 on this date: 10:30 UTC is 11:30
    // there.
    pf::DateFormatter berlin;
    berlin.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    berlin.setTimeZone(*pf::TimeZone::named("Europe/Berlin"));
    // The separator belongs to the start label, so the end label holds the bare time.
    EXPECT_EQ(cell_->intervalStart().text(), berlin.stringFromDate(pf::Date(forecasttest::kMarch10)) + " - ");
    EXPECT_EQ(cell_->intervalEnd().text(), berlin.stringFromDate(pf::Date(forecasttest::kMarch10 + kHour)));
    EXPECT_EQ(cell_->prrr().text(), "40%");
    EXPECT_EQ(cell_->sun().text(), "30");
    EXPECT_EQ(cell_->sunUnit().text(), "min");
    EXPECT_EQ(cell_->windView().windSpeed(), std::optional<std::string>(full->formattedSimpleWindSpeed()));
    EXPECT_EQ(cell_->windView().direction(), 270);
    EXPECT_FALSE(cell_->weatherText().text().empty());
    // Capitalised word by word.
    EXPECT_EQ(cell_->weatherText().text(), app::ForecastTexts::capitalizedWords(cell_->weatherText().text()));
    // Letters after the first are lowered too.
    EXPECT_EQ(app::ForecastTexts::capitalizedWords("lIGHT rain SHOWERS"), "Light Rain Showers");
    EXPECT_EQ(cell_->backgroundColor(), app::Colors::obsNighttime());

    auto missing = step(-9999, -9999);
    missing->setPrrr(-9999);
    missing->setFf(-9999);
    // A valid direction beside a missing speed: the row must leave the arrow alone, so 270 from
    // the record before stays and 90 is not taken over.
    missing->setDd(90);
    cell_->setData(missing, berlin_, false);
    EXPECT_EQ(cell_->prrr().text(), "-");
    EXPECT_EQ(cell_->rrr().text(), "-");
    EXPECT_EQ(cell_->sun().text(), "-");
    EXPECT_EQ(cell_->windView().windSpeed(), std::optional<std::string>("-"));
    // The arrow keeps the direction it had.
    EXPECT_EQ(cell_->windView().direction(), 270);
    // A night row keeps the same background.
    EXPECT_EQ(cell_->backgroundColor(), app::Colors::obsNighttime());

    // An empty zone name: the device's clock.
    auto nowhere = ForecastWorld::placeAt(4711, "Nowhere", 10, 10, "");
    cell_->setData(step(0, 0), nowhere, true);
    pf::DateFormatter local;
    local.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    local.setTimeZone(pf::TimeZone::defaultTimeZone());
    EXPECT_EQ(cell_->intervalEnd().text(), local.stringFromDate(pf::Date(forecasttest::kMarch10 + kHour)));
    // No place at all: the device's clock too, and the rest of the row is filled.
    cell_->setData(step(0, 0, 2 * kHour), nullptr, true);
    EXPECT_EQ(cell_->intervalStart().text(), local.stringFromDate(pf::Date(forecasttest::kMarch10 - kHour)) + " - ");
    EXPECT_EQ(cell_->prrr().text(), "40%");
    EXPECT_FALSE(cell_->weatherText().text().empty());
}

TEST_F(HourDetailRowTest, InchesAndTheSpokenSummaryOnlyWhileTheScreenReaderRuns) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // The value 1 selects inches; the setting lives in the shared defaults, not in the cell.
    defaults.setInteger(1, vbase::kKeyPrecipiration);
    auto hour = step(12.7, 30);
    cell_->setData(hour, berlin_, true);
    // The scale is picked in millimetres: 25.4 lies beyond 10 and is its own scale. Picked from
    // the converted 1 inch it would be 2, and the share 0.25.
    cell_->setMaxPrecipitation(25.4);
    // 12.7 mm of the 25.4 mm scale, both in inches.
    EXPECT_NEAR(share(cell_->rainBar()), 0.5, 1e-6);
    EXPECT_NE(cell_->rrr().text().find("in"), std::string::npos);
    // The summary is put together only while the screen reader runs.
    EXPECT_TRUE(cell_->accessibilityValue().empty());

    // The flag is on just around setData(). The summary is still there after it is off again, so
    // it is built when the row is filled and not when it is asked for.
    pf::ui::Device::currentDevice().setVoiceOverRunning(true);
    auto quiet = step(0, -9999);
    quiet->setDd(-9999);
    cell_->setData(quiet, berlin_, true);
    pf::ui::Device::currentDevice().setVoiceOverRunning(false);
    EXPECT_EQ(cell_->accessibilityLabel(), "Hour Overview");
    const std::string spoken = cell_->accessibilityValue();
    // rfind with position 0 can match only at the start, so this tests a prefix: the end time
    // opens the summary.
    EXPECT_EQ(spoken.rfind(cell_->intervalEnd().text() + ": ", 0), 0u) << spoken;
    EXPECT_NE(spoken.find("Wind:- degrees at: "), std::string::npos) << spoken;
    EXPECT_NE(spoken.find(".  Sunshine: -, chance of rain:40%"), std::string::npos) << spoken;
    // The mark for a missing value must not be read out as a number.
    EXPECT_EQ(spoken.find("9999"), std::string::npos) << spoken;
    // The shared defaults outlive the cell. The checks above are EXPECTs, which do not leave the
    // test, so this line is reached even when one fails.
    defaults.removeObjectForKey(vbase::kKeyPrecipiration);
}

TEST_F(HourDetailRowTest, TheSelectedRowIsTheTallDetailRowAndItsMarkOpensOneDetail) {
    ASSERT_TRUE(world_.download(berlin_));
    // A first screen, loaded only to learn when row 4 starts. The screen under test gets its
    // warning before it is shown, and the warning needs that time.
    auto probe = ForecastWorld::storyboard()->instantiate<app::WeatherDayViewController>(
        app::WeatherDayViewController::kStoryboardIdentifier);
    probe->setLocation(berlin_);
    probe->setSelectedDay(1);
    probe->setWs(vbase::WeatherService::sharedManager().shared_from_this());
    probe->loadViewIfNeeded();
    ASSERT_GT(probe->hourData().size(), 10u);
    const double s4 = app::StepRules::startOf(*probe->hourData()[4])->timeIntervalSince1970();

    auto screen = ForecastWorld::storyboard()->instantiate<app::WeatherDayViewController>(
        app::WeatherDayViewController::kStoryboardIdentifier);
    screen->setLocation(berlin_);
    screen->setSelectedDay(1);
    screen->setWs(vbase::WeatherService::sharedManager().shared_from_this());
    // Covers the first 1800 seconds of row 4. The level 2 picks the icon checked below, and the
    // final 4 is the key under which the opened detail lists the warning.
    screen->setAlerts({ForecastWorld::warning(s4, s4 + 1800, 2, 4)});
    Phone phone(screen);
    auto& table = *screen->tableView;
    const pf::ui::IndexPath row4 = pf::ui::IndexPath::forRow(4, 0);
    table.scrollToRowAtIndexPath(row4, pf::ui::TableView::ScrollPosition::Top, false);
    phone.settle();
    // The row the table asks for while it is selected.
    table.selectRowAtIndexPath(row4, false, pf::ui::TableView::ScrollPosition::None);
    // Asks the screen itself as the table's data source, which looks at the selection. The table's
    // own cellForRowAtIndexPath() would return the cell already on show.
    auto detail = std::dynamic_pointer_cast<WeatherHourDetailCellView>(screen->cellForRowAtIndexPath(table, row4));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reuseIdentifier(), "hourDetailCell");
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, row4), 150);
    // Only the selected row grows; its neighbour keeps the normal height and cell type.
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, pf::ui::IndexPath::forRow(5, 0)), app::WeatherHourCellView::cellHeight());
    EXPECT_TRUE(std::dynamic_pointer_cast<app::WeatherHourCellView>(screen->cellForRowAtIndexPath(table, pf::ui::IndexPath::forRow(5, 0))));
    EXPECT_EQ(detail->hour(), screen->hourData()[4]);
    // The row scales its rain against the maximum of the whole day, so bars of different hours can
    // be compared.
    EXPECT_DOUBLE_EQ(detail->maxPrecipitation(), screen->maxPrecipitation());
    ASSERT_FALSE(detail->alertView().isHidden());
    EXPECT_EQ(detail->alertView().imageForState(pf::ui::Control::Normal), app::ForecastImages::named("ic_warn-lev2"));

    // Rows are reused across reloads; a mark still opens one detail per tap.
    table.deselectRowAtIndexPath(row4, false);
    // If filling a row added another tap action each time, a reused cell would hold several and
    // one tap would push several details. The stack must grow by exactly one.
    table.reloadData();
    table.reloadData();
    phone.settle();
    auto row = std::dynamic_pointer_cast<app::WeatherHourCellView>(table.cellForRowAtIndexPath(row4));
    ASSERT_TRUE(row);
    const std::size_t before = phone.navigation().viewControllers().size();
    phone.driver().tap(row->alertView());
    phone.settle();
    EXPECT_EQ(phone.navigation().viewControllers().size(), before + 1);
    auto* shown = dynamic_cast<app::AlertDetailViewController*>(phone.navigation().topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->alerts().at(4).size(), 1u);

    // The tall row's own mark: selected while off screen, the row comes back tall; scrolled away
    // and back twice it is the same tall row again, and one tap opens one detail.
    phone.navigation().popToRootViewController(false);
    phone.settle();
    const pf::ui::IndexPath last = pf::ui::IndexPath::forRow(static_cast<int>(screen->hourData().size()) - 1, 0);
    // Scrolls to the last row until row 4 has no cell. A failed ASSERT leaves only this lambda,
    // not the test.
    const auto away = [&] {
        table.scrollToRowAtIndexPath(last, pf::ui::TableView::ScrollPosition::Bottom, false);
        phone.settle();
        ASSERT_FALSE(table.cellForRowAtIndexPath(row4));
    };
    away();
    // Position None selects without scrolling, so the row is still off screen and has to be built
    // tall when it returns.
    table.selectRowAtIndexPath(row4, false, pf::ui::TableView::ScrollPosition::None);
    for (int round = 0; round < 2; ++round) {
        away();
        table.scrollToRowAtIndexPath(row4, pf::ui::TableView::ScrollPosition::Top, false);
        phone.settle();
    }
    auto tall = std::dynamic_pointer_cast<WeatherHourDetailCellView>(table.cellForRowAtIndexPath(row4));
    ASSERT_TRUE(tall);
    ASSERT_FALSE(tall->alertView().isHidden());
    // Counted anew, because the stack was popped since the first tap.
    const std::size_t underTall = phone.navigation().viewControllers().size();
    phone.driver().tap(tall->alertView());
    phone.settle();
    EXPECT_EQ(phone.navigation().viewControllers().size(), underTall + 1);
    auto* fromTall = dynamic_cast<app::AlertDetailViewController*>(phone.navigation().topViewController());
    ASSERT_TRUE(fromTall);
    EXPECT_EQ(fromTall->alerts().at(4).size(), 1u);
}
