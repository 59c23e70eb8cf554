/*
 * Checks the texts, colours and layout of the day panel, the day and hour rows and the wind arrow.
 * Some tests import a feed into the store and open the whole day screen on it; others fill records
 * by hand and pass them straight to a view with setData(). In both cases -9999 stands for a
 * missing value, which has to read "-", while a real zero keeps its number. Units, the wind look,
 * the device zone and the screen reader switch are shared settings, so a test sets them before the
 * view reads them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ForecastWorld.h"
#include "Veltrano/forecast/day/WeatherDayCellView.h"
#include "Veltrano/forecast/day/WeatherDayDetailView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/day/WeatherHourCellView.h"
#include "Veltrano/forecast/day/WeatherHourDetailCellView.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/wind/day/WindHourCellView.h"
#include "Veltrano/wind/page/WindDayCellView.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/testing/Gallery.h"

using forecasttest::ForecastWorld;
using forecasttest::Phone;

namespace {

constexpr double kJanuary1 = 1767225600;  // 1 January 2026, 00:00 UTC, a Thursday
constexpr double kHour = 3600;

// The stream state is not checked, so a feed that cannot be opened comes back as an empty string.
std::string fixture(const std::string& name) {
    std::ifstream in(testsupport::TestEnvironment::fixture("feeds/" + name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RowsAndPanelTest : public ::testing::Test {
protected:
    // Now is 10:00 UTC, which is 11:00 in Berlin. The units are fixed at 0 so that the expected
    // texts can name °C and mm.
    RowsAndPanelTest() : world_(kJanuary1 + 10 * kHour) {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(0, vbase::kKeyTemperature);
        defaults.setInteger(0, vbase::kKeyPrecipiration);
    }
    std::vector<std::shared_ptr<vbase::WSDay>> days() {
        const auto zone = *pf::TimeZone::named("Europe/Berlin");
        return vbase::WeatherService::sharedManager().daysFromCoreDataForRange(
            vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, 3, zone), berlin_);
    }
    // Inserts a bare day into the shared service's context with nothing but its date set; the
    // caller fills in the values its test depends on. The tests pass midnight UTC, the form in
    // which the rows read a day's date.
    std::shared_ptr<vbase::WSDay> day(double date) {
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(
            vbase::WeatherStoreModel::kDayEntity);
        record->setDate(pf::Date(date));
        return record;
    }
    std::shared_ptr<app::WeatherDayViewController> dayScreen() {
        auto screen = ForecastWorld::storyboard()->instantiate<app::WeatherDayViewController>(
            app::WeatherDayViewController::kStoryboardIdentifier);
        screen->setLocation(berlin_);
        // sharedManager() gives a reference, while the screen takes a shared pointer.
        // shared_from_this() joins the existing ownership; a new shared pointer made from the
        // address would delete the manager a second time.
        screen->setWs(vbase::WeatherService::sharedManager().shared_from_this());
        return screen;
    }

    ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
};

}  // namespace

TEST_F(RowsAndPanelTest, PanelOfTheLastDayWithMissingValues) {
    world_.failing = true;
    ASSERT_TRUE(world_.import(fixture("missing-values.xml"), berlin_));
    auto screen = dayScreen();
    Phone phone(screen);
    const auto& o = screen->dayDetailView->outlets();
    // With a single day in the store there is no following day, and the panel's second night takes
    // its values from that day. Its labels therefore have nothing to show.
    ASSERT_EQ(screen->dayData().size(), 1u);
    EXPECT_EQ(o.tx->text(), "1°C");
    for (pf::ui::Label* dash : {o.tn1, o.tn2, o.prrrNight2, o.rrrNight2, o.prrr, o.rrr, o.uvi, o.uvic, o.sun}) {
        EXPECT_EQ(dash->text(), "-");
    }
    // The screen reader must get the dash too, not a number or an empty label.
    EXPECT_EQ(o.tn2->accessibilityLabel(), "-");
    EXPECT_TRUE(o.symbolNight2->isHidden());
    EXPECT_EQ(o.windDay->windSpeed(), std::optional<std::string>("-"));
    // The picture is taken of a second screen inside a navigation controller; the one checked
    // above already belongs to the Phone.
    const pf::Error error = pf::ui::testing::Gallery(VELTRANO_GALLERY)
                                .write(std::make_shared<pf::ui::NavigationController>(dayScreen()), "forecast-day-missing-values",
                                       pf::ui::testing::Gallery::Device::Phone);
    EXPECT_FALSE(error) << error.description();
}

TEST_F(RowsAndPanelTest, TodayWithEveryStepEndedStaysAtTheTop) {
    // Ten morning steps stored, and now (11:00 in Berlin) is after the end of each.
    world_.failing = true;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weatherfeed lid=\"18228265\" mode=\"premium\">"
                      "<forecast expires=\"\"><day dtg=\"2026-01-01T00:00:00Z\" tx=\"1.0\" tn=\"-4.0\" symbol=\"1100000\"/>";
    for (int hour = 1; hour <= 10; ++hour) {
        // Two digits keep the timestamps well formed: 01:00 to 10:00 at +01:00, which is 00:00 to
        // 09:00 UTC.
        xml += pf::format("<hour dtg=\"2026-01-01T%02d:00:00+01:00\" tt=\"-3.0\" interval=\"3600\" symbol=\"2100000\"/>", hour);
    }
    xml += "</forecast></weatherfeed>";
    ASSERT_TRUE(world_.import(xml, berlin_));
    auto screen = dayScreen();
    Phone phone(screen);
    ASSERT_EQ(screen->hourData().size(), 10u);
    // The rows must be taller than the table. If they all fitted, the offset would be 0 anyway and
    // the check below would prove nothing.
    ASSERT_GT(screen->tableView->contentSize().height, screen->tableView->bounds().height);
    EXPECT_EQ(screen->tableView->contentOffset().y, 0);
}

TEST_F(RowsAndPanelTest, PanelTextsOfAFullDay) {
    auto today = day(kJanuary1);
    // The two UV values become a range with uvic as the lower end, so 3 and 5 read "3-5". When
    // both are 5, further down, the range shrinks to "5".
    today->setTx(1.0), today->setTn(-6.8), today->setUvi(5), today->setUvic(3), today->setFf(-9999), today->setDd(100);
    today->setPrrr(0), today->setRrr(0.0), today->setSun(7.1), today->setSymbol_n(2100000);
    auto next = day(kJanuary1 + 86400);
    // The second night comes from the following day's record. -9998 still counts as missing, while
    // -9997 below is shown as a value, so the limit lies between them. A night symbol of 0 hides
    // the image.
    next->setTn(-9998), next->setPrrr_n(20), next->setRrr_n(1.5), next->setSymbol_n(0);
    app::WeatherDayDetailView panel({0, 0, 375, app::WeatherDayDetailView::kHeight});
    // Given before the data, so that an arrow left alone by the missing wind can be told from one
    // that was reset.
    panel.outlets().windDay->setDirection(45);
    // Both last arguments are empty, and sunrise and sunset read as dashes.
    panel.setData({today, next}, *berlin_, std::nullopt, std::nullopt);
    const auto& o = panel.outlets();
    EXPECT_EQ(o.uvi->text(), "3-5");
    EXPECT_EQ(o.uvic->text(), "3");
    EXPECT_EQ(o.tn2->text(), "-");
    EXPECT_EQ(o.prrr->text(), "0%");
    EXPECT_EQ(o.prrrNight2->text(), "20%");
    EXPECT_EQ(o.sunrise->text(), "-");
    EXPECT_EQ(o.sunset->text(), "-");
    EXPECT_TRUE(o.symbolNight2->isHidden());
    // A missing day wind reads "-" and keeps the arrow where it was.
    EXPECT_EQ(o.windDay->windSpeed(), std::optional<std::string>("-"));
    EXPECT_EQ(o.windDay->direction(), std::optional<double>(45));
    // Changing a record does nothing to the panel by itself; setData() has to run again before the
    // labels are read.
    next->setTn(-9997);
    today->setUvic(5), today->setUvi(5);
    panel.setData({today, next}, *berlin_, std::nullopt, std::nullopt);
    EXPECT_NE(o.tn2->text(), "-");
    EXPECT_EQ(o.uvi->text(), "5");
    // A waning moon three quarters through its cycle.
    EXPECT_EQ(o.moon->text().back(), '%');
}

// With the text setting on, the arrow is hidden and the label takes over, showing the sector on
// the first line and the speed on the second. At wind unit 1 the stored 12 is printed unchanged.
TEST_F(RowsAndPanelTest, WindAsTextReplacesTheArrows) {
    pf::UserDefaults::standardUserDefaults().setBool(true, "textWind");
    pf::UserDefaults::standardUserDefaults().setInteger(1, vbase::kKeyWind);
    auto today = day(kJanuary1);
    // The night has a direction but no speed. The missing speed decides, and the night text is a
    // dash with no sector.
    today->setDd(270), today->setFf(12), today->setDd_n(90), today->setFf_n(-9999);
    app::WeatherDayDetailView panel({0, 0, 375, app::WeatherDayDetailView::kHeight});
    panel.setData({today}, *berlin_, std::nullopt, std::nullopt);
    const auto& o = panel.outlets();
    EXPECT_TRUE(o.windDay->isHidden());
    EXPECT_FALSE(o.windText->isHidden());
    EXPECT_EQ(o.windText->text(), vbase::MeteoMapping::windStringForSector(vbase::MeteoMapping::mapWindToSectorWithDir(270, 12)) + "\n12");
    EXPECT_EQ(o.windTextNight->text(), "-");
}

TEST_F(RowsAndPanelTest, APanelLeftWithoutItsDayShowsDashesInOneWindLook) {
    auto today = day(kJanuary1);
    today->setFf(10), today->setDd(200), today->setFfg(25), today->setFf_n(8), today->setFfg_n(14);
    app::WeatherDayDetailView panel({0, 0, 375, app::WeatherDayDetailView::kHeight});
    panel.setData({today}, *berlin_, std::nullopt, std::nullopt);
    const auto& o = panel.outlets();
    // Makes sure that the gust of 25 was on show first; otherwise the later "max -" could simply
    // be the label's starting text.
    ASSERT_NE(o.dd->text(), "max -");
    // The store lost the day: no gust of the old one stays, and the wind texts do not pile onto the arrows.
    panel.setData({}, *berlin_, std::nullopt, std::nullopt);
    EXPECT_EQ(o.dd->text(), "max -");
    EXPECT_EQ(o.ddNight->text(), "max -");
    EXPECT_FALSE(o.windDay->isHidden());
    EXPECT_TRUE(o.windText->isHidden());
    EXPECT_TRUE(o.windTextNight->isHidden());
    // The same panel changes its look here, so the setting is read on every setData() and not just
    // when the panel is made. That holds even with no day to show.
    pf::UserDefaults::standardUserDefaults().setBool(true, "textWind");
    panel.setData({}, *berlin_, std::nullopt, std::nullopt);
    EXPECT_TRUE(o.windDay->isHidden());
    EXPECT_FALSE(o.windText->isHidden());
    EXPECT_EQ(o.windText->text(), "-");
}

TEST_F(RowsAndPanelTest, TheWindArrowShowsItsUnitOnce) {
    for (const int unit : {0, 1, 2}) {
        pf::UserDefaults::standardUserDefaults().setInteger(unit, vbase::kKeyWind);
        const std::string name = vbase::MeteoMapping::windUnitForUnit(unit);
        // The observation screen hands over the speed with its unit and connects no unit label;
        // the rows hand the bare number to an arrow that shows the unit under it.
        app::OVWindArrow withUnitInText(app::OVWindArrow::NibParts{.unit = false});
        // Built without a unit part, the arrow has no unit label at all, so the pointer is null
        // and the speed text must carry the unit itself.
        withUnitInText.setWindSpeed(vbase::MeteoMapping::formattedWindString(vbase::Number(10.0), unit));
        EXPECT_EQ(withUnitInText.windSpeedUnitsLabel(), nullptr);
        EXPECT_EQ(withUnitInText.windSpeedLabel()->text(), vbase::MeteoMapping::formattedWindString(vbase::Number(10.0), unit));
        // With the default parts the unit label exists and names the current wind unit, while the
        // speed label repeats exactly what it was given.
        app::OVWindArrow arrow(app::OVWindArrow::NibParts{});
        arrow.setWindSpeed(std::string("7"));
        EXPECT_EQ(arrow.windSpeedLabel()->text(), "7");
        EXPECT_EQ(arrow.windSpeedUnitsLabel()->text(), name);
        arrow.setWindSpeed(std::string("-"));
        EXPECT_EQ(arrow.windSpeedLabel()->text(), "-");
    }
}

TEST_F(RowsAndPanelTest, GradientBlendsAtTheColumnBorders) {
    // Width 300 with column borders at 100 and 200. Each blend reaches 9 to either side of its
    // border: 91/300 = 0.30333 and 109/300 = 0.36333, then 191/300 = 0.63667 and 209/300 =
    // 0.69667. The first and last stops stay at 0 and 1.
    const auto example = app::WeatherDayDetailView::gradientLocations(300, 100, 200);
    const double expected[] = {0, 0.30333, 0.36333, 0.63667, 0.69667, 1};
    // The expected numbers are rounded to five decimals, so an exact comparison would fail.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(example[i], expected[i], 1e-4);
    // A wider panel moves the blends with its columns.
    app::WeatherDayDetailView panel({0, 0, 375, app::WeatherDayDetailView::kHeight});
    panel.layoutIfNeeded();
    const auto narrow = panel.sunlightGradient().locations();
    panel.setFrame({0, 0, 768, app::WeatherDayDetailView::kHeight});
    // The stops follow the column frames, which are up to date only after layout. Without this
    // second pass they would still belong to the width of 375.
    panel.layoutIfNeeded();
    // The borders are the right edge of the first night column, which is its width as it starts at
    // the left side, and the left edge of the second.
    EXPECT_EQ(panel.sunlightGradient().locations(),
              app::WeatherDayDetailView::gradientLocations(768, panel.containerNight1().frame().width,
                                                           panel.containerNight2().frame().x));
    EXPECT_EQ(narrow.size(), 6u);
}

TEST_F(RowsAndPanelTest, DayRowsInUTCWhateverTheDeviceZone) {
    // Midnight UTC on 3 January is 16:00 on Friday 2 January in Los Angeles. A row that used the
    // device zone would read "Fri" and "1/2".
    pf::Environment::current().setDefaultTimeZoneName("America/Los_Angeles");
    auto saturday = day(kJanuary1 + 2 * 86400);
    saturday->setSymbol(1100000), saturday->setPrrr(0), saturday->setRrr(0.0), saturday->setFf(-9999), saturday->setSun(-9999);
    saturday->setTn(-9999), saturday->setTx(3.0);
    app::WeatherDayCellView row;
    row.setFrame({0, 0, 375, app::WeatherDayCellView::cellHeight()});
    // A missing wind must leave the arrow's direction alone, and 123 is there to be recognised
    // afterwards.
    row.windView().setDirection(123);
    row.setData(saturday, 2, berlin_);
    EXPECT_EQ(row.day().text(), "Sat");
    EXPECT_EQ(row.shortdate().text(), "1/3");
    EXPECT_EQ(row.backgroundView()->backgroundColor(), app::Colors::dayWeekend());
    EXPECT_EQ(row.prrr().text(), "0%");
    EXPECT_EQ(row.rrr().text(), "0.0mm");
    EXPECT_EQ(row.sun().text(), "-");
    EXPECT_EQ(row.tn().text(), "-");
    EXPECT_EQ(row.windView().windSpeed(), std::optional<std::string>("-"));
    EXPECT_EQ(row.windView().direction(), std::optional<double>(123));
    EXPECT_EQ(app::WeatherDayCellView::cellHeight(), 60);
    auto thursday = day(kJanuary1);
    // Rows are reused, so a weekday has to replace the weekend colour left by the Saturday before
    // it.
    row.setData(thursday, 0, berlin_);
    EXPECT_EQ(row.backgroundView()->backgroundColor(), app::Colors::dayNormal());
    // The screen reader is off, and the row then gives no value for it.
    EXPECT_TRUE(row.accessibilityValue().empty());
}

TEST_F(RowsAndPanelTest, DayRowAmountsFitBesideTheWarningIcon) {
    auto wet = day(kJanuary1);
    // Long texts on purpose: three digits of chance and a two-digit amount with its decimal.
    wet->setRrr(22.8), wet->setPrrr(100);
    for (const double width : {375.0, 320.0}) {
        SCOPED_TRACE(width);
        app::WeatherDayCellView row;
        row.setFrame({0, 0, width, app::WeatherDayCellView::cellHeight()});
        row.layoutIfNeeded();
        row.setData(wet, 0, berlin_);
        ASSERT_EQ(row.rrr().text(), "22.8mm");
        for (const pf::ui::Label* amount : {&row.rrr(), &row.prrr()}) {
            // Measured with practically unlimited room, the label reports the width its text
            // wants. If that is more than its bounds, the text would be cut off.
            EXPECT_LE(amount->sizeThatFits({1e6, 1e6}).width, amount->bounds().width) << amount->text();
            // The right edge of the label may touch the icon's left edge but not pass it.
            EXPECT_LE(amount->frame().x + amount->frame().width, row.alertView().frame().x);
        }
    }
}

TEST_F(RowsAndPanelTest, TheScreenReaderGetsTheRowsTextsWhenSwitchedOn) {
    auto today = day(kJanuary1);
    today->setTn(-9999), today->setTx(1.4), today->setDd(-9999), today->setFf(5), today->setN(1), today->setWw(2);
    auto row = std::make_shared<app::WeatherDayCellView>();
    row->awakeFromNib();
    row->setData(today, 0, berlin_);
    EXPECT_TRUE(row->accessibilityValue().empty());
    // The row got its data while the reader was off and is not filled again, so the value has to
    // become available from what the row already holds.
    pf::ui::Device::currentDevice().setVoiceOverRunning(true);
    EXPECT_EQ(row->accessibilityLabel(), "Day Overview");
    // The high of 1.4 is rounded to 1, and the missing low and wind direction are read as dashes.
    EXPECT_NE(row->accessibilityValue().find("Lows:- °C, Highs:1 °C. Wind:- degrees"), std::string::npos)
        << row->accessibilityValue();
    // The device object is shared by the whole process. Left on, the switch would change what
    // later tests read from a row.
    pf::ui::Device::currentDevice().setVoiceOverRunning(false);
}

TEST_F(RowsAndPanelTest, HourRowsInTheLocationsZone) {
    pf::Environment::current().setDefaultTimeZoneName("Asia/Tokyo");
    // A step's date is the end of its interval. 13:00 UTC is 14:00 in Berlin, so a one-hour step
    // reads from 1:00 PM to 2:00 PM. Tokyo, the device zone, would give 10:00 PM as the end.
    const double one = kJanuary1 + 13 * kHour;
    auto step = ForecastWorld::step(one);
    app::WeatherHourCellView row;
    row.setFrame({0, 0, 375, app::WeatherHourCellView::cellHeight()});
    row.setData(*step, *berlin_, true);
    EXPECT_EQ(row.intervalStart().text(), "1:00\u202FPM - ");
    EXPECT_EQ(row.intervalEnd().text(), "2:00\u202FPM");
    EXPECT_EQ(row.backgroundView()->backgroundColor(), app::Colors::daytime());
    auto nowhere = ForecastWorld::berlin();
    // A place without a zone falls back to the device zone. 09:00 UTC is 18:00 in Tokyo, and three
    // hours back gives the start at 3:00 PM.
    nowhere->setTimezone(std::nullopt);
    row.setData(*ForecastWorld::step(kJanuary1 + 9 * kHour, 3 * kHour), *nowhere, false);
    EXPECT_EQ(row.intervalStart().text(), "3:00\u202FPM - ");
    EXPECT_EQ(row.intervalEnd().text(), "6:00\u202FPM");
    EXPECT_EQ(row.backgroundView()->backgroundColor(), app::Colors::nighttime());
}

TEST_F(RowsAndPanelTest, HourRowWithEveryValueMissingKeepsTheArrow) {
    auto step = ForecastWorld::step(kJanuary1 + 13 * kHour);
    // The list holds pointers to member functions, which must all have the same type for the loop
    // to compile. A setter with another parameter type needs a call of its own.
    for (auto setter : {&vbase::WSHour::setTt, &vbase::WSHour::setPrrr, &vbase::WSHour::setRrr, &vbase::WSHour::setSun,
                        &vbase::WSHour::setFf, &vbase::WSHour::setDd}) {
        ((*step).*setter)(-9999);
    }
    app::WeatherHourCellView row;
    row.setFrame({0, 0, 375, 60});
    row.windView().setDirection(200);
    row.setData(*step, *berlin_, true);
    for (pf::ui::Label* label : {&row.tt(), &row.prrr(), &row.rrr(), &row.sun()}) EXPECT_EQ(label->text(), "-");
    EXPECT_EQ(row.windView().windSpeed(), std::optional<std::string>("-"));
    EXPECT_EQ(row.windView().direction(), std::optional<double>(200));
    // The counterpart: zero is a measured value and must not be taken for a missing one.
    auto zero = ForecastWorld::step(kJanuary1 + 14 * kHour);
    zero->setPrrr(0), zero->setRrr(0.0), zero->setSun(0), zero->setTt(1.0);
    row.setData(*zero, *berlin_, true);
    EXPECT_EQ(row.prrr().text(), "0%");
    EXPECT_NE(row.rrr().text(), "-");
}

// Every day and hour row of both looks, however made, starts alike: chosen rows in the select
// colour, and no inset or margin of its own.
TEST_F(RowsAndPanelTest, EveryDayAndHourRowStartsWithTheSameLook) {
    std::vector<std::shared_ptr<pf::ui::TableViewCell>> rows = {
        std::make_shared<app::WeatherDayCellView>(), std::make_shared<app::WeatherHourCellView>(),
        std::make_shared<app::WeatherHourDetailCellView>(), std::make_shared<app::WindHourCellView>(),
        std::make_shared<app::WindDayCellView>()};
    // The wind day row is made a second time and woken as a nib would do it, so that both ways of
    // making a row are compared. It is the last entry, row 5 in the messages.
    auto woken = std::make_shared<app::WindDayCellView>();
    woken->awakeFromNib();
    rows.push_back(woken);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const pf::ui::TableViewCell& row = *rows[i];
        // Stops the test when there is no background view, as the next line reads its colour
        // through the pointer.
        ASSERT_TRUE(row.selectedBackgroundView()) << "row " << i;
        EXPECT_EQ(row.selectedBackgroundView()->backgroundColor(), app::Colors::select()) << "row " << i;
        EXPECT_EQ(row.separatorInset(), pf::EdgeInsets{}) << "row " << i;
        EXPECT_EQ(row.layoutMargins(), pf::EdgeInsets{}) << "row " << i;
        EXPECT_FALSE(row.preservesSuperviewLayoutMargins()) << "row " << i;
    }
}
