/*
 * Checks the wind look's hour, day and observation rows: the texts, colours, spoken descriptions
 * and map pictures they show for given weather records. Static helpers build a record with known
 * values, a test fills a row through setData and then reads the row's parts back. Unit settings,
 * the locale, the screen bounds and the VoiceOver flag are shared by the whole process, so the
 * fixture sets what it depends on and the tests that change more put it back. One test measures
 * laid-out labels for cut or crowded texts, and the last one draws arrows, boxes and rows into
 * gallery pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Veltrano/forecast/day/WeatherHourCellView.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/WindBox.h"
#include "Veltrano/wind/common/WindRowParts.h"
#include "Veltrano/wind/day/WindHourCellView.h"
#include "Veltrano/wind/page/WindDayCellView.h"
#include "Veltrano/wind/page/WindObsCellView.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/MotionEffect.h"
#include "platform/ui/view/Screen.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"
#include "tests/Veltrano/forecast/TiltGroup.h"

using forecasttest::ForecastWorld;

namespace {

constexpr double kHour = 3600;
// Four days after kTuesday (345600 seconds), so the day rows can be tried with a weekend and an
// ordinary weekday.
constexpr double kSaturday = 1773446400;  // 14 March 2026, 00:00 UTC
constexpr double kTuesday = 1773100800;   // 10 March 2026, 00:00 UTC

// world_ and berlin_ are built before the constructor body runs, so the settings made there are in
// place after the world is set up and hold when a test starts.
class WindRowsTest : public ::testing::Test {
protected:
    WindRowsTest() {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(0, vbase::kKeyTemperature);
        // The expected speeds rest on this setting. They fit a factor of 1.852: 15.4 becomes 28.5
        // and shows as 29, 22.6 becomes 41.9 and shows as 42. Changing the unit breaks every speed
        // text below.
        defaults.setInteger(2, vbase::kKeyWind);
        defaults.setInteger(0, vbase::kKeyPrecipiration);
        // Removing the key, rather than writing a value, leaves the colour bar at its default
        // whatever an earlier test stored.
        defaults.removeObjectForKey(app::keys::kColorbarMode);
    }
    // Runs even when an ASSERT has ended a test early, so a running screen reader never leaks into
    // the next test, where rows are expected to have an empty spoken value.
    ~WindRowsTest() override { pf::ui::Device::currentDevice().setVoiceOverRunning(false); }

    // `end` is the end of the step and `interval` its length in seconds, so end - interval is
    // where the span starts. The mark -9999 stands for a missing value; the probability is missing
    // unless a test sets it, while the other fields hold ordinary values.
    static std::shared_ptr<vbase::WSHour> hour(double end, double interval, double ff, double ffg, double dd) {
        auto step = ForecastWorld::step(end, interval);
        step->setFf(ff), step->setFfg(ffg), step->setDd(dd), step->setTt(8.0), step->setPrrr(-9999), step->setRrr(0.4);
        step->setSun(30), step->setSymbol(1100000), step->setN(2), step->setWw(0);
        return step;
    }
    // A complete day whose wind fields (9.0 from 240) differ from those of the hours passed beside
    // it, so a check can tell which record a value came from.
    static std::shared_ptr<vbase::WSDay> day(double date) {
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
        record->setDate(pf::Date(date));
        record->setTx(12.0), record->setTn(3.0), record->setSun(5.0), record->setPrrr(20), record->setRrr(1.2);
        record->setSymbol(1100000), record->setFf(9.0), record->setDd(240), record->setN(3), record->setWw(0);
        return record;
    }
    // The observation is dated 1800 seconds before kMarch10 and stored 1700 seconds before it. The
    // later storage time matters to the merge test, which compares stored times.
    static std::shared_ptr<vbase::WSObs> obs() {
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(vbase::WeatherStoreModel::kObsEntity);
        record->setDate(pf::Date(forecasttest::kMarch10 - 1800));
        record->setInsertDtg(pf::Date(forecasttest::kMarch10 - 1700));
        record->setTt(6.0), record->setTd(2.0), record->setFf(14.0), record->setFfg(25.0), record->setDd(250);
        record->setPpp(1013.0), record->setRrr(0.4), record->setRrrh(6), record->setN(4), record->setWw(0), record->setSymbol(1400000);
        return record;
    }
    // Formats the time with the platform's own formatter, so expectations follow the current
    // locale instead of a fixed pattern. The zone name has to be a known one, because the
    // looked-up zone is dereferenced without a check.
    static std::string shortTime(double at, const char* zone) {
        pf::DateFormatter formatter;
        formatter.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
        formatter.setTimeZone(*pf::TimeZone::named(zone));
        return formatter.stringFromDate(pf::Date(at));
    }

    ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
};

}  // namespace

// Fills the same row twice, first by day in a known zone, then by night for a place without a zone
// name, so the second fill must also replace what the first one left.
TEST_F(WindRowsTest, HourRowShowsItsSpanBoxAndLook) {
    app::WindHourCellView row;
    row.setFrame({0, 0, 375, app::WindHourCellView::cellHeight()});
    const double end = kTuesday + 14 * kHour;  // 15:00 in Berlin
    row.setData(hour(end, 10800, 15.4, 22.6, 270), *berlin_, true);
    // With an interval of 10800 seconds the span starts three hours before its end: 12:00 to 15:00
    // in Berlin. The separator belongs to the start label.
    EXPECT_EQ(row.intervalStart().text(), shortTime(end - 10800, "Europe/Berlin") + " - ");
    EXPECT_EQ(row.intervalEnd().text(), shortTime(end, "Europe/Berlin"));
    // hour() leaves the probability at -9999, which reads as a dash.
    EXPECT_EQ(row.prrr().text(), "-");
    EXPECT_EQ(row.windBox().ffLabel().text(), "29");
    EXPECT_TRUE(row.windBox().timeLabel().isHidden());
    EXPECT_EQ(row.windBox().colorBarFF().layer().borderColor(), app::Colors::windThemeBorderNormal());
    EXPECT_EQ(row.backgroundView()->backgroundColor(), app::Colors::daytime());
    // No screen reader is running yet, and the row offers no spoken value in that state.
    EXPECT_EQ(row.accessibilityValue(), "");
    // The empty last argument is the zone name; the row then has to fall back to the device's
    // default zone.
    auto nowhere = ForecastWorld::placeAt(5, "Nowhere", 1, 1, "");
    // Switched on before the next fill, so that fill already happens with the reader running.
    pf::ui::Device::currentDevice().setVoiceOverRunning(true);
    row.setData(hour(end, 10800, -9999, 22.6, -9999), *nowhere, false);
    EXPECT_EQ(row.intervalEnd().text(), shortTime(end, pf::Environment::current().defaultTimeZoneName().c_str()));
    EXPECT_EQ(row.backgroundView()->backgroundColor(), app::Colors::nighttime());
    EXPECT_EQ(row.windBox().colorBarFF().layer().borderColor(), app::Colors::windThemeBorderDark());
    EXPECT_EQ(row.accessibilityLabel(), app::ForecastTexts::localized("Hour Overview"));
    // Missing wind reads as a dash, never as a number: the mark, no number at all, or a direction
    // no 32-bit integer holds.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each pair is a speed and a direction. NaN and the infinities are not equal to -9999, so a
    // test for the mark alone would let them through, and 1e12 lies far beyond the 32-bit limit of
    // about 2.1e9.
    for (const auto& [ff, dd] : {std::pair{-9999.0, -9999.0}, std::pair{nan, nan}, std::pair{inf, -inf}, std::pair{-9999.0, 1e12}}) {
        row.setData(hour(end, 10800, ff, 22.6, dd), *nowhere, false);
        EXPECT_NE(row.accessibilityValue().find("Wind:- degrees at: -.  Sunshine: "), std::string::npos) << row.accessibilityValue();
    }
}

// Both looks' hour rows read a zone name the same way; only an undated step parts them: the
// forecast row keeps the span it showed, the wind row shows none.
TEST_F(WindRowsTest, HourRowsOfBothLooksShareTheirZoneAndPartOverAnUndatedStep) {
    app::WindHourCellView wind;
    wind.setFrame({0, 0, 375, app::WindHourCellView::cellHeight()});
    app::WeatherHourCellView forecast;
    forecast.setFrame({0, 0, 375, app::WeatherHourCellView::cellHeight()});
    // The same end and span as in the test above, but expected here in the device's zone, since
    // neither zone name used in the loop can be resolved.
    const double end = kTuesday + 14 * kHour;
    const std::string device = pf::Environment::current().defaultTimeZoneName();
    const std::string from = shortTime(end - 10800, device.c_str()) + " - ";
    const std::string to = shortTime(end, device.c_str());
    // An empty name and a well-formed but unknown one must both lead to the device's zone.
    for (const char* name : {"", "Mars/Olympus"}) {
        auto place = ForecastWorld::placeAt(6, "Olympus", 1, 1, name);
        wind.setData(hour(end, 10800, 15.4, 22.6, 270), *place, true);
        forecast.setData(*hour(end, 10800, 15.4, 22.6, 270), *place, true);
        for (const pf::ui::Label* start : {&wind.intervalStart(), &forecast.intervalStart()}) EXPECT_EQ(start->text(), from) << name;
        for (const pf::ui::Label* stop : {&wind.intervalEnd(), &forecast.intervalEnd()}) EXPECT_EQ(stop->text(), to) << name;
    }
    auto undated = hour(end, 10800, 15.4, 22.6, 270);
    // Only the date is taken away; the place is now Berlin, whose zone is valid, so the missing
    // date alone decides the result.
    undated->setDate(std::nullopt);
    wind.setData(undated, *berlin_, true);
    forecast.setData(*undated, *berlin_, true);
    EXPECT_EQ(wind.intervalStart().text(), "");
    EXPECT_EQ(wind.intervalEnd().text(), "");
    // These are the texts of the loop's last fill, in the device's zone. Had the forecast row
    // redrawn its span for Berlin, it could differ from them.
    EXPECT_EQ(forecast.intervalStart().text(), from);
    EXPECT_EQ(forecast.intervalEnd().text(), to);
}

// Where a label's text is drawn along `frame` (the label's place in its row's content view): its
// width as shown, placed by the label's alignment.
static std::pair<double, double> drawnSpan(const pf::ui::Label& label, const pf::Rect& frame) {
    // A label may shrink its text to fit, so the natural width is multiplied by the scale in use,
    // and it can't exceed the frame because anything wider is cut there.
    const double width = std::min(frame.width, label.intrinsicContentSize().width * label.actualScaleFactor());
    // For a frame from 10 to 110 and a text 40 wide, centred gives 40 to 80, right gives 70 to
    // 110, and every other alignment counts as left, 10 to 50.
    switch (label.textAlignment()) {
        case pf::TextAlignment::Center: return {frame.midX() - width / 2, frame.midX() + width / 2};
        case pf::TextAlignment::Right: return {frame.maxX() - width, frame.maxX()};
        default: return {frame.x, frame.x + width};
    }
}

// The row's shown texts: the columns of its content view and the wind box's numbers, sector, time
// and "max", each with its frame in the content view.
static std::vector<std::pair<const pf::ui::Label*, pf::Rect>> shownTexts(const pf::ui::TableViewCell& row) {
    // The label pointers are borrowed from the row, so the result may be used only while the row
    // lives and keeps its subviews.
    std::vector<std::pair<const pf::ui::Label*, pf::Rect>> found;
    const auto take = [&](const pf::ui::View& view, const pf::ui::View& parent) {
        const auto* label = dynamic_cast<const pf::ui::Label*>(&view);
        // Views that are not labels, hidden labels and empty texts take up no visible room and
        // would otherwise produce false collisions.
        if (!label || label->isHidden() || label->text().empty()) return;
        // Labels in the wind box have frames relative to the box. Converting them to the content
        // view puts them in one coordinate system with the row's own columns, so they can be
        // compared.
        found.emplace_back(label, parent.convertRectToView(label->frame(), &row.contentView()));
    };
    for (const auto& view : row.contentView().subviews()) {
        take(*view, row.contentView());
        // The box is the one subview whose children are looked at as well, and just one level
        // deep; a label nested further down would go unmeasured.
        const auto* box = dynamic_cast<const app::WindBox*>(view.get());
        if (!box || box->isHidden()) continue;
        for (const auto& part : box->subviews()) take(*part, *box);
    }
    return found;
}

// The row's texts that are cut, and the pairs of them beside each other that stand less than 3
// points apart.
static std::vector<std::string> crowdedTexts(const pf::ui::TableViewCell& row) {
    // Works on frames as they stand, so the row must have been laid out first. An empty result
    // means that nothing is cut or crowded, and otherwise the entries name the texts in the
    // failure message.
    std::vector<std::string> found;
    const auto texts = shownTexts(row);
    for (const auto& [label, frame] : texts) {
        // The half point of tolerance keeps rounding in text measurement from counting as a cut.
        if (label->intrinsicContentSize().width * label->actualScaleFactor() > frame.width + 0.5)
            found.push_back("cut '" + label->text() + "'");
    }
    for (const auto& [a, aFrame] : texts) {
        for (const auto& [b, bFrame] : texts) {
            // Skips a label paired with itself and pairs in separate horizontal bands. Frames that
            // merely touch, one ending at y 20 where the other starts, count as separate.
            if (a == b || aFrame.maxY() <= bFrame.y || bFrame.maxY() <= aFrame.y) continue;
            const auto left = drawnSpan(*a, aFrame);
            const auto right = drawnSpan(*b, bFrame);
            // The loops meet each pair in both orders, and the first condition keeps the order in
            // which `a` starts further left, so a pair is reported once. A text ending at 100
            // beside one starting at 102 has a gap of 2 and is reported; a start at 103 passes.
            // Overlap gives a negative gap and is reported too.
            if (left.first < right.first && right.first - left.second < 3) found.push_back("'" + a->text() + "' by '" + b->text() + "'");
        }
    }
    return found;
}

// Tries the widest plausible values at two phone widths and two kinds of direction text, for both
// the hour row and the day row.
TEST_F(WindRowsTest, RowTextsKeepApartOnNarrowAndWidePhones) {
    pf::ui::Screen& screen = pf::ui::Screen::mainScreen();
    // Kept so the shared screen can be put back after the loops. The checks inside them are
    // EXPECTs, which don't return; an ASSERT there could skip the restore.
    const pf::Rect phone = screen.bounds();
    for (const double width : {320.0, 375.0}) {
        // A sector of three letters, and a variable direction's "Rot.".
        for (const double direction : {292.0, 990.0}) {
            const std::string at = std::to_string(width) + " " + std::to_string(direction);
            // Set before the rows are made, so that they are created, filled and laid out with the
            // screen at the same width as their frames.
            screen.setBounds({0, 0, width, 568});
            // Wide values: a two-digit frost, a full probability, a two-digit amount, two-digit gusts.
            auto step = hour(kTuesday + 14 * kHour, 10800, 15.4, 22.6, direction);
            step->setTt(-10.0), step->setPrrr(100), step->setRrr(12.5), step->setSun(60);
            app::WindHourCellView hourRow;
            hourRow.setFrame({0, 0, width, app::WindHourCellView::cellHeight()});
            hourRow.setData(step, *berlin_, true);
            // Frames are measured next, so layout is forced here instead of waiting for a display
            // pass.
            hourRow.layoutIfNeeded();
            EXPECT_EQ(hourRow.windBox().ffgLabel().text(), "42") << at;
            EXPECT_EQ(crowdedTexts(hourRow), std::vector<std::string>{}) << at;
            // The symbol is square, as high as the row, on phones wider than 320 points.
            if (width > 320) { EXPECT_EQ(hourRow.symbol().frame().size(), (pf::Size{60, 60})); }
            EXPECT_LE(hourRow.symbol().frame().maxX(), hourRow.tt().frame().x) << at;

            auto wide = day(kTuesday);
            wide->setTx(-12.0), wide->setTn(-18.0), wide->setPrrr(100), wide->setRrr(12.5), wide->setSun(12.5);
            app::WindDayCellView dayRow;
            dayRow.awakeFromNib();
            dayRow.setFrame({0, 0, width, app::WindDayCellView::cellHeight()});
            dayRow.setData(wide, step, berlin_);
            dayRow.layoutIfNeeded();
            // The time label has to be showing, or the check for crowding would skip it and prove
            // less than it seems to.
            EXPECT_FALSE(dayRow.windBox().timeLabel().isHidden()) << at;
            EXPECT_EQ(crowdedTexts(dayRow), std::vector<std::string>{}) << at;
            if (width > 320) { EXPECT_EQ(dayRow.symbol().frame().size(), (pf::Size{60, 60})); }
            EXPECT_LE(dayRow.symbol().frame().maxX(), dayRow.tx().frame().x) << at;
            if (direction == 990) { EXPECT_EQ(dayRow.windBox().windDirectionLabel().text(), "Rot."); }
        }
    }
    screen.setBounds(phone);
}

// One row is filled four times in a row, as happens when cells are reused, so each step also
// checks what the fill before it left behind.
TEST_F(WindRowsTest, DayRowWithAndWithoutItsTopHour) {
    app::WindDayCellView row;
    row.awakeFromNib();
    row.setFrame({0, 0, 375, app::WindDayCellView::cellHeight()});
    auto saturday = day(kSaturday);
    row.setData(saturday, hour(kSaturday + 13 * kHour, 3600, 15.4, 22.6, 90), berlin_);
    EXPECT_EQ(row.backgroundView()->backgroundColor(), app::Colors::dayWeekend());
    EXPECT_EQ(row.windBox().colorBarFF().layer().borderColor(), app::Colors::windThemeBorderDark());
    EXPECT_EQ(row.windBox().timeLabel().text(), shortTime(kSaturday + 13 * kHour, "Europe/Berlin"));
    EXPECT_EQ(row.windView().windSpeed(), std::optional<std::string>("29"));
    // The arrow takes the top hour's 90 degrees, not the 240 of the day record.
    EXPECT_EQ(row.windView().direction(), std::optional<double>(90));
    EXPECT_EQ(row.day().text(), "Sat");
    // The speed missing: a dash, the direction kept.
    row.setData(day(kTuesday), hour(kTuesday + 13 * kHour, 3600, -9999, -9999, 200), berlin_);
    EXPECT_EQ(row.backgroundView()->backgroundColor(), app::Colors::dayNormal());
    EXPECT_EQ(row.windView().windSpeed(), std::optional<std::string>("-"));
    // The 90 comes from the fill before. The new hour's 200 does not reach the arrow while its
    // speed is missing.
    EXPECT_EQ(row.windView().direction(), std::optional<double>(90));
    EXPECT_EQ(row.windBox().ffLabel().text(), "-");
    // No top hour: the box's empty state, no arrow.
    row.setData(day(kTuesday), nullptr, berlin_);
    EXPECT_TRUE(row.windBox().timeLabel().isHidden());
    EXPECT_EQ(row.windBox().windDirectionLabel().text(), "-");
    EXPECT_EQ(row.windView().windSpeed(), std::nullopt);
    EXPECT_TRUE(row.windView().windPfeil()->isHidden());
    // A day without a date: a dash for its weekday, and nothing left of the day before.
    ASSERT_NE(row.symbol().image(), nullptr);
    auto undated = day(kTuesday);
    undated->setDate(std::nullopt);
    row.setData(undated, nullptr, berlin_);
    EXPECT_EQ(row.day().text(), "-");
    EXPECT_EQ(row.shortdate().text(), "");
    EXPECT_EQ(row.symbol().image(), nullptr);
}

// Local noon is found from the place's zone: Brisbane is ten hours ahead of UTC, so its noon on
// that day is 02:00 UTC, or 7200 seconds after the record's date.
TEST_F(WindRowsTest, DaySymbolIsDrawnForLocalNoon) {
    // 18 January 2026 at midnight UTC is ten in the morning in Brisbane, whose noon is two hours
    // later; the moon's phase changes between then and noon UTC, so the symbol tells which it took.
    constexpr double kJanuary18 = 1768694400;
    auto brisbane = ForecastWorld::placeAt(2174003, "Brisbane", -27.47, 153.03, "Australia/Brisbane");
    app::WindDayCellView row;
    row.awakeFromNib();
    row.setFrame({0, 0, 375, app::WindDayCellView::cellHeight()});
    auto night = day(kJanuary18);
    night->setSymbol(2000000);
    row.setData(night, nullptr, brisbane);
    ASSERT_NE(row.symbol().image(), nullptr);
    // Draws the symbol at the size the row uses, so that the pictures can be compared byte for
    // byte and differ by time alone.
    const auto drawnAt = [&](double at) {
        return app::WindRowParts::symbols().symbolForCode(2000000, row.symbol().bounds().size(), pf::Date(at)).value().bytes();
    };
    // Guards the test itself: if both times gave the same picture, the comparison below could not
    // tell local noon from noon UTC.
    ASSERT_FALSE(drawnAt(kJanuary18 + 7200) == drawnAt(kJanuary18 + 43200));
    EXPECT_TRUE(row.symbol().image()->bytes() == drawnAt(kJanuary18 + 7200));
}

TEST_F(WindRowsTest, DayRowFollowsTheLocaleAndSpeaksOfTheDayItShows) {
    app::WindDayCellView row;
    row.awakeFromNib();
    row.setFrame({0, 0, 375, app::WindDayCellView::cellHeight()});
    row.setData(day(kSaturday), nullptr, berlin_);
    EXPECT_EQ(row.day().text(), "Sat");
    pf::Environment::current().setLocaleIdentifier("de_DE");
    // The weekday follows the locale only through a new fill, so the same day is set again after
    // the change.
    row.setData(day(kSaturday), nullptr, berlin_);
    EXPECT_EQ(row.day().text(), "Sa.");
    // The locale is shared, so it is put back. The row is not filled again and still shows its
    // German texts, which is why the check below takes the date from the label instead of spelling
    // it out.
    pf::Environment::current().setLocaleIdentifier("en_US");
    EXPECT_EQ(row.accessibilityValue(), "");
    // No fill follows before the value is read: a row filled while the reader was off must still
    // be able to speak once it runs.
    pf::ui::Device::currentDevice().setVoiceOverRunning(true);
    const std::string saturday = row.accessibilityValue();
    EXPECT_NE(saturday.find(row.shortdate().text() + ": "), std::string::npos) << saturday;
    // A fill while the reader runs speaks of the new day at once.
    auto missing = day(kTuesday);
    missing->setTn(-9999);
    missing->setDd(std::numeric_limits<double>::quiet_NaN()), missing->setFf(std::numeric_limits<double>::quiet_NaN());
    // Without a top hour, the wind spoken comes from the day's own fields, which is why those were
    // set to NaN above.
    row.setData(missing, nullptr, berlin_);
    EXPECT_NE(row.accessibilityValue(), saturday);
    EXPECT_NE(row.accessibilityValue().find("Lows:- "), std::string::npos) << row.accessibilityValue();
    EXPECT_NE(row.accessibilityValue().find("Wind:- degrees at: -."), std::string::npos) << row.accessibilityValue();
    // The raw mark for a missing value must not be read out anywhere in the text.
    EXPECT_EQ(row.accessibilityValue().find("-9999"), std::string::npos);
}

TEST_F(WindRowsTest, ObservationRowValues) {
    auto row = std::make_shared<app::WindObsCellView>();
    row->setFrame({0, 0, 375, app::WindObsCellView::cellHeightForWidth(375)});
    EXPECT_EQ(app::WindObsCellView::cellHeightForWidth(375), 187);
    auto record = obs();
    row->setData(record, berlin_);
    EXPECT_EQ(row->rrr().text(), "0.4");
    EXPECT_EQ(row->rrrUnits().text(), vbase::MeteoMapping::precipitationUnitForUnit(0));
    EXPECT_EQ(row->rrrhLabel().text(), "6" + app::ForecastTexts::localized("h"));
    // 14 times 1.852 is 25.9 and shows as 26; the gusts' 25 give 46.3 and show as 46.
    EXPECT_EQ(row->ff().text(), "26");
    EXPECT_EQ(row->ffg().text(), "46");
    EXPECT_EQ(row->maxTextUnit().text(), vbase::MeteoMapping::windUnitForUnit(2));
    EXPECT_FALSE(row->colorBarFF().isHidden());
    // obs() never sets the daylight, so the mark is expected on the record once the row has been
    // filled with it.
    EXPECT_TRUE(record->daylightSet());
    // The same record is changed and passed in again, so the row has to read its values afresh on
    // every fill, even for an object it already holds.
    record->setRrrh(-9999);
    record->setFf(-9999);
    record->setTd(-9999);
    row->setData(record, berlin_);
    // The amount itself is still 0.4. Without the period it covers it says little, so amount, unit
    // and period disappear together.
    EXPECT_EQ(row->rrr().text(), "");
    EXPECT_EQ(row->rrrUnits().text(), "");
    EXPECT_EQ(row->rrrhLabel().text(), "");
    EXPECT_EQ(row->windView().windSpeed(), std::optional<std::string>("-"));
    EXPECT_EQ(row->windUnit().text(), "-");
    EXPECT_EQ(row->ff().text(), "-");
    // Humidity needs both temperature and dew point; with the dew point gone it becomes a dash.
    EXPECT_EQ(row->rh().text(), "-");
    // A missing speed is coloured as the lowest wind class, so the bar doesn't keep the colour of
    // the fill before.
    EXPECT_EQ(row->colorBarFF().backgroundColor(), app::Colors::windThemeLow());
}

TEST_F(WindRowsTest, ObservationRowSpeaksWhatItShows) {
    pf::ui::Device::currentDevice().setVoiceOverRunning(true);
    auto row = std::make_shared<app::WindObsCellView>();
    row->setFrame({0, 0, 375, 187});
    auto record = obs();
    row->setData(record, berlin_);
    // The observation row speaks through its label, whereas the hour and day rows put their values
    // in accessibilityValue.
    const std::string spoken = row->accessibilityLabel();
    // The humidity once.
    EXPECT_EQ(spoken.find("% %"), std::string::npos) << spoken;
    std::string number = row->rh().text();
    // Drops the closing percent sign, so the spoken text can be searched for the number followed
    // by a space and a single sign.
    number.pop_back();
    EXPECT_NE(spoken.find(": " + number + " %."), std::string::npos) << spoken;
    // The amount with its unit; without its period, a dash and no unit.
    const std::string unit = vbase::MeteoMapping::precipitationUnitForUnit(0);
    EXPECT_NE(spoken.find(": 0.4" + unit + " "), std::string::npos) << spoken;
    record->setRrrh(-9999);
    row->setData(record, berlin_);
    EXPECT_NE(row->accessibilityLabel().find(": - Relative"), std::string::npos) << row->accessibilityLabel();
    // The unit is looked for in the whole text, so it must not appear beside any other value
    // either.
    EXPECT_EQ(row->accessibilityLabel().find(unit), std::string::npos) << row->accessibilityLabel();
}

// Posts the map loader's notices by hand. The checks follow each post without turning the run
// loop, so the row has to act on a notice while it is being posted.
TEST_F(WindRowsTest, ObservationRowTakesOnlyItsOwnPlacesMap) {
    auto row = std::make_shared<app::WindObsCellView>();
    row->setFrame({0, 0, 375, 187});
    row->setData(obs(), berlin_);
    const auto post = [](std::shared_ptr<vbase::LocationResult> place, const std::string& layer) {
        app::MapParameterImage picture;
        picture.image = app::ForecastImages::named("invalid_overview_map");
        picture.dtg = pf::Date(forecasttest::kMarch10);
        picture.descriptor = std::make_shared<vbase::MapParameterDescriptor>();
        picture.descriptor->setParamID(layer);
        // Every picture carries the name Satellite, so a title of Radar can't have come from the
        // descriptor's name; it has to follow from the layer's id.
        picture.descriptor->setName(std::string("Satellite"));
        pf::NotificationCenter::defaultCenter().post(
            app::WeatherMapTileLoaderNotification, nullptr,
            {{"WeatherMapTileLoaderLocationKey", place},
             {"WeatherMapTileLoaderMapImageKey", std::make_shared<app::MapParameterImageObject>(picture)}});
    };
    post(ForecastWorld::placeAt(99, "Elsewhere", 1, 1, "Europe/Berlin"), "sat");
    EXPECT_EQ(row->mapView().image(), nullptr);
    // The setting is changed before the post because the row applies it when a picture arrives.
    // With parallax on, the map is enlarged to 1.1 and tilts; the next picture after switching it
    // off must undo both.
    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kParallax);
    post(berlin_, "radar");
    EXPECT_NE(row->mapView().image(), nullptr);
    EXPECT_EQ(row->imageTitle().text(), app::ForecastTexts::localized("Radar"));
    EXPECT_EQ(row->imageDtg().text(), shortTime(forecasttest::kMarch10, "Europe/Berlin") + "  ");
    EXPECT_TRUE(forecasttest::tiltsAsOneGroup(row->mapView()));
    EXPECT_EQ(row->mapView().transform().a, 1.1);
    pf::UserDefaults::standardUserDefaults().setBool(false, app::keys::kParallax);
    post(berlin_, "sat");
    EXPECT_TRUE(row->mapView().motionEffects().empty());
    EXPECT_EQ(row->mapView().transform().a, 1);
    EXPECT_EQ(row->imageTitle().text(), "Satellite");
    // A notice without a picture, or with something else under its keys, changes nothing.
    pf::NotificationCenter::defaultCenter().post(app::WeatherMapTileLoaderNotification, nullptr,
                                                 {{"WeatherMapTileLoaderLocationKey", pf::Value("Berlin")}});
    // The place is right this time but the picture is a plain number, so the row has to check the
    // type of both values before using them.
    pf::NotificationCenter::defaultCenter().post(app::WeatherMapTileLoaderNotification, nullptr,
                                                 {{"WeatherMapTileLoaderLocationKey", berlin_}, {"WeatherMapTileLoaderMapImageKey", 3}});
    EXPECT_EQ(row->imageTitle().text(), "Satellite");
    // Another place empties the picture until its own arrives.
    row->setData(obs(), ForecastWorld::placeAt(2911298, "Hamburg", 53.55, 10.0, "Europe/Berlin"));
    EXPECT_EQ(row->mapView().image(), nullptr);
    EXPECT_EQ(row->imageTitle().text(), "");
    EXPECT_TRUE(row->imageDtg().isHidden());
    // The layer's id has to go along with the picture, or the row would still claim to show a map
    // of the place before.
    EXPECT_FALSE(row->currentParameterID());
}

// A merge for the row's place shows the observation again only when it was stored later; one the
// store has deleted meanwhile leaves the row as it was.
TEST_F(WindRowsTest, ObservationRowShowsOnlyANewerStoredRecordAndKeepsADeletedOne) {
    auto& service = vbase::WeatherService::sharedManager();
    auto record = obs();
    // save() hands back an error, so false means success. The record must be saved before the
    // second context looks it up by its id below.
    ASSERT_FALSE(service.moc()->save());
    auto row = std::make_shared<app::WindObsCellView>();
    row->setFrame({0, 0, 375, 187});
    row->setData(record, berlin_);
    const std::string before = row->tt().text();
    auto other = pf::ManagedObjectContext::create(pf::ManagedObjectContext::ConcurrencyType::MainQueue);
    // A sibling of the main context, as the feed's imports are: its saves reach the main context's parent.
    other->setParentContext(service.parentMoc());
    auto stored = std::dynamic_pointer_cast<vbase::WSObs>(other->objectWithID(record->objectID()));
    ASSERT_TRUE(stored);
    // Stands in for the notice sent after a merge, carrying Berlin's uid so that the row
    // recognises its own place.
    const auto merged = [this] {
        pf::NotificationCenter::defaultCenter().post(vbase::OVMeteoContextDidMergeNotification, nullptr,
                                                     {{vbase::WeatherService::kUIDKey, pf::Value(berlin_->uid()->integerValue())}});
    };
    // The temperature changes but the stored time does not, so the merge that follows must leave
    // the row's text alone.
    stored->setTt(-3.0);
    ASSERT_FALSE(other->save());
    merged();
    EXPECT_EQ(row->tt().text(), before);
    // Moves the stored time 1700 seconds on from the one the row shows, which makes the record
    // newer and lets the -3.0 through.
    stored->setInsertDtg(pf::Date(forecasttest::kMarch10));
    ASSERT_FALSE(other->save());
    merged();
    const std::string after = row->tt().text();
    EXPECT_NE(after, before);
    other->deleteObject(stored);
    ASSERT_FALSE(other->save());
    merged();
    // The second notice checks that the row also copes when the record was already gone at the
    // merge before.
    merged();
    EXPECT_EQ(row->tt().text(), after);
}

// Draws sheets for viewing by eye; the code itself checks just that each picture could be written.
TEST_F(WindRowsTest, GalleryOfArrowsBoxesAndRows) {
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    const auto sheet = [](double width, double height) {
        auto view = std::make_shared<pf::ui::View>(pf::Rect{0, 0, width, height});
        view->setBackgroundColor(app::Colors::background());
        return view;
    };
    // Arrows: direction by speed, with texts of every kind.
    const std::optional<double> directions[] = {std::nullopt, 990, 0, 90, 270, 355};
    const std::optional<std::string> texts[] = {std::string("12"), std::string("-"), std::string("+7"), std::string("99")};
    auto arrows = sheet(6 * 60 + 10, 4 * 72 + 10);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 6; ++column) {
            auto arrow = std::make_shared<app::OVWindArrow>(app::OVWindArrow::NibParts{.unit = true, .sector = true});
            // Cells are 60 by 72 points with 50-point arrows; the last one starts at x 310 and y
            // 222 and so ends inside the 370 by 298 sheet.
            arrow->setFrame({10.0 + 60 * column, 6.0 + 72 * row, 50, 50});
            arrow->setWindSpeed(texts[row]);
            // The number is set apart from the text and grows by 5 with each row, from 0 to 15, so
            // the rows differ in strength as well as in wording.
            arrow->setNumSpeed(row * 5.0);
            arrow->setDirection(directions[column]);
            arrows->addSubview(arrow);
        }
    }
    pf::Error error = gallery.write(*arrows, "wind-arrows");
    EXPECT_FALSE(error) << error.description();

    auto boxes = sheet(2 * 120 + 10, 3 * 62 + 10);
    // Covers ordinary wind, a variable direction, gusts without a mean speed, strong wind, a
    // missing direction, and a calm without a time.
    const struct {
        double ff, ffg, dd;
        bool time;
    } values[] = {{15.4, 22.6, 270, true}, {4, 9, 990, true}, {-9999, 20, 180, true},
                  {28, 40, 45, true}, {12, 19, -9999, true}, {0, 0, 0, false}};
    for (int i = 0; i < 6; ++i) {
        // i % 2 picks the column and i / 2 the row: box 5 lands in column 1, row 2, at x 130 and y
        // 130.
        auto box = std::make_shared<app::WindBox>(pf::Rect{10.0 + 120 * (i % 2), 6.0 + 62 * (i / 2), 110, 56});
        box->setFf(values[i].ff), box->setFfg(values[i].ffg), box->setDirection(values[i].dd);
        if (values[i].time) box->setTime(pf::Date(forecasttest::kMarch10));
        box->setColorBarBorderColor(app::Colors::windThemeBorderNormal());
        // Comes after all the setters, so the box is drawn from its complete set of values.
        box->redraw();
        boxes->addSubview(box);
    }
    error = gallery.write(*boxes, "wind-boxes");
    EXPECT_FALSE(error) << error.description();

    for (const double width : {375.0, 320.0}) {
        // Leaves room below the observation for two hour rows and two day rows of 60 points each;
        // at 375 points wide that makes 187 + 240 = 427.
        auto rows = sheet(width, app::WindObsCellView::cellHeightForWidth(width) + 4 * 60);
        auto observation = std::make_shared<app::WindObsCellView>();
        observation->setFrame({0, 0, width, app::WindObsCellView::cellHeightForWidth(width)});
        auto record = obs();
        record->setFfg(31.0);
        observation->setData(record, berlin_);
        // The map picture comes through the loader's notice.
        pf::RunLoop::main().runUntil([&] { return observation->mapView().image() != nullptr; }, 30);  // a first map picture
        rows->addSubview(observation);
        double y = observation->frame().height;
        for (const bool daylight : {true, false}) {
            auto hourRow = std::make_shared<app::WindHourCellView>();
            hourRow->setFrame({0, y, width, 60});
            hourRow->setData(hour(kTuesday + (daylight ? 14 : 20) * kHour, 10800, daylight ? 18.5 : 7, daylight ? 27 : 11, 250),
                             *berlin_, daylight);
            rows->addSubview(hourRow);
            y += 60;
        }
        for (const double date : {kTuesday, kSaturday}) {
            auto dayRow = std::make_shared<app::WindDayCellView>();
            dayRow->setFrame({0, y, width, 60});
            // Tuesday gets a top hour and Saturday none, so the sheet shows the wind box both
            // filled and in its empty state.
            dayRow->setData(day(date), date == kTuesday ? hour(date + 13 * kHour, 3600, 24, 36, 300) : nullptr, berlin_);
            rows->addSubview(dayRow);
            y += 60;
        }
        error = gallery.write(*rows, width == 375 ? "wind-rows" : "wind-rows-320");
        EXPECT_FALSE(error) << error.description();
    }
}
