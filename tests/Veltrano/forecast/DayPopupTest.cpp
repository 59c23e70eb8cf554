/*
 * Checks the popup with the values of one day or night, both filled directly through setData and
 * opened by tapping columns of the day screen. The direct tests build a record and its hourly
 * steps by hand; the tap tests download a forecast, show the screen on a phone and compare the
 * popup with the screen's own dayData(). Many expected texts come from MeteoMapping, so those
 * checks tell which field and unit reached a label, not whether the formatter is right. Units are
 * read from the shared user defaults, so a test that changes them must remove them again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ForecastWorld.h"
#include "Veltrano/forecast/day/WeatherDayDetailController.h"
#include "Veltrano/forecast/day/WeatherDayDetailView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/render/Snapshot.h"
#include "tests/support/Pixels.h"

using app::WeatherDayDetailController;
using forecasttest::ForecastWorld;
using forecasttest::Phone;

namespace {

class DayPopupTest : public ::testing::Test {
protected:
    // Each day value differs from its night counterpart, so a label filled from the wrong half is
    // noticed. The -9999 given to setPrrr_n counts as no value and shows as a dash.
    static std::shared_ptr<vbase::WSDay> day() {
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
        record->setDate(pf::Date(forecasttest::kMarch10));
        record->setTx(14), record->setTn(-2);
        record->setFf(10), record->setFfg(20), record->setDd(180);
        record->setFf_n(4), record->setFfg_n(8), record->setDd_n(90);
        record->setRrr(1.5), record->setRrr_n(0.4);
        record->setPrrr(40), record->setPrrr_n(-9999);
        record->setN(2), record->setWw(0), record->setN_n(8), record->setWw_n(61);
        return record;
    }
    // One step per hour from the record's date. Each step's td equals its index, so an expected
    // text made with felt() shows which step was picked.
    static std::vector<std::shared_ptr<vbase::WSHour>> steps(std::size_t count) {
        std::vector<std::shared_ptr<vbase::WSHour>> made;
        for (std::size_t i = 0; i < count; ++i) {
            auto hour = ForecastWorld::step(forecasttest::kMarch10 + 3600.0 * static_cast<double>(i));
            hour->setTd(static_cast<double>(i));
            made.push_back(hour);
        }
        return made;
    }
    // The view is loaded at once, because the tests read its labels without ever presenting the
    // popup.
    std::shared_ptr<WeatherDayDetailController> popup() {
        auto made = ForecastWorld::storyboard()->instantiate<WeatherDayDetailController>(app::ForecastStoryboard::kDayPopup);
        made->loadViewIfNeeded();
        return made;
    }
    // Location, day and service are all set before the view loads. The caller loads it, either
    // directly or by putting the screen on a phone.
    static std::shared_ptr<app::WeatherDayViewController> dayScreen(const std::shared_ptr<vbase::LocationResult>& location, int day) {
        auto screen = ForecastWorld::storyboard()->instantiate<app::WeatherDayViewController>(
            app::WeatherDayViewController::kStoryboardIdentifier);
        screen->setLocation(location);
        screen->setSelectedDay(day);
        screen->setWs(vbase::WeatherService::sharedManager().shared_from_this());
        return screen;
    }
    // Where the view shows now, mid-animation included.
    static double shownCenter(const pf::ui::View& view) {
        return std::get<pf::Point>(view.layer().presentationValueForKey("position").value()).x;
    }
    // Despite the name this is not a yes or no but the number of the chosen temperature unit, in
    // the form the formatter takes.
    static int celsiusOrNot() { return app::ForecastTexts::unit(vbase::kKeyTemperature); }
    // Builds the expected "Feels Like" text in the unit now set, so the tests need no fixed
    // numbers for it.
    static std::string felt(double t, double ff, double td) {
        return vbase::MeteoMapping::formattedTempString(vbase::MeteoMapping::comfortTempWithTemperature(t, ff, td), celsiusOrNot());
    }

    ForecastWorld world_;
};

}  // namespace

TEST_F(DayPopupTest, DayAndNightHalvesTakeTheirFieldsAndTheirDewPoint) {
    auto panel = popup();
    EXPECT_EQ(panel->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
    EXPECT_EQ(panel->preferredContentSize().height, WeatherDayDetailController::kHeight);
    EXPECT_EQ(panel->wcLabel->text(), "Feels Like");
    EXPECT_EQ(panel->rrrLabel->text(), "Precipitation Amount");
    const auto record = day();

    // The day with 3 steps takes the second step's dew point; with 24 the 13th.
    panel->setData(record, steps(3), false);
    EXPECT_EQ(panel->ttLabel->text(), "Daytime High");
    EXPECT_EQ(panel->tt->text(), vbase::MeteoMapping::formattedTempString(14, celsiusOrNot()));
    EXPECT_EQ(panel->prrr->text(), "40%");
    // Three steps have indexes 0 to 2 and the middle one carries 1. With 24 steps further down it
    // is 24 / 2 = 12.
    EXPECT_EQ(panel->wc->text(), felt(14, 10, 1));
    EXPECT_EQ(panel->ff->text(), vbase::MeteoMapping::formattedWindString(10, app::ForecastTexts::unit(vbase::kKeyWind)));
    EXPECT_EQ(panel->windArrow->direction(), 180);
    EXPECT_FALSE(panel->windArrow->isHidden());
    panel->setData(record, steps(24), false);
    EXPECT_EQ(panel->wc->text(), felt(14, 10, 12));
    panel->setData(record, steps(2), false);
    // Two steps are too few for the day to pick a middle one, so the value becomes a dash even
    // though the record is complete.
    EXPECT_EQ(panel->wc->text(), "-");

    // The night after, in the same open panel: every label and the arrow switch.
    panel->setData(record, steps(1), true);
    EXPECT_EQ(panel->ttLabel->text(), "Nightly Low");
    EXPECT_EQ(panel->tt->text(), vbase::MeteoMapping::formattedTempString(-2, celsiusOrNot()));
    EXPECT_EQ(panel->prrr->text(), "-");
    // The night takes the first step, so a single step is enough here, and its td is 0.
    EXPECT_EQ(panel->wc->text(), felt(-2, 4, 0));
    EXPECT_EQ(panel->windArrow->direction(), 90);
    EXPECT_FALSE(panel->conditions->text().empty());
    for (pf::ui::Label* value : {panel->tt, panel->ff, panel->ffg, panel->rrr, panel->prrr}) {
        EXPECT_EQ(value->accessibilityLabel(), value->text());
    }

    // No record: the asked caption, dashes, no arrow until the next record.
    panel->setData(nullptr, steps(3), true);
    // With no record to go by, the caption follows the night flag passed to setData.
    EXPECT_EQ(panel->ttLabel->text(), "Nightly Low");
    // The panel was filled just before, so this also shows that old values are cleared and not
    // left standing.
    for (pf::ui::Label* value : {panel->tt, panel->ff, panel->ffg, panel->rrr, panel->prrr, panel->wc}) EXPECT_EQ(value->text(), "-");
    EXPECT_EQ(panel->conditions->text(), "");
    EXPECT_TRUE(panel->windArrow->isHidden());
    // The accessibility text has to change along with the label; otherwise a screen reader would
    // still speak the previous value.
    EXPECT_EQ(panel->tt->accessibilityLabel(), "-");
    panel->setData(record, steps(3), false);
    EXPECT_FALSE(panel->windArrow->isHidden());
}

TEST_F(DayPopupTest, NotANumberOrInfiniteValuesShowAsDashes) {
    using Labels = std::vector<pf::ui::Label* WeatherDayDetailController::*>;
    using Set = std::function<void(vbase::WSDay&, std::vector<std::shared_ptr<vbase::WSHour>>&, double)>;
    // Names one input to spoil, the half it belongs to and the labels that must turn into dashes
    // because of it. Labels not listed must keep their text.
    struct Case {
        const char* field;
        bool night;
        Set set;
        // Holds pointers to members rather than to labels, since the table is built before there
        // is a panel to take labels from.
        Labels dashed;
    };
    using P = WeatherDayDetailController;
    // The wc label is worked out from several inputs, so a bad temperature or ff blanks two
    // labels. A step's td has no label of its own and shows up only through wc.
    const Case cases[] = {
        {"tx", false, [](auto& d, auto&, double v) { d.setTx(v); }, {&P::tt, &P::wc}},
        {"ff", false, [](auto& d, auto&, double v) { d.setFf(v); }, {&P::ff, &P::wc}},
        {"ffg", false, [](auto& d, auto&, double v) { d.setFfg(v); }, {&P::ffg}},
        {"rrr", false, [](auto& d, auto&, double v) { d.setRrr(v); }, {&P::rrr}},
        {"prrr", false, [](auto& d, auto&, double v) { d.setPrrr(v); }, {&P::prrr}},
        {"td of the middle step", false, [](auto&, auto& h, double v) { h[1]->setTd(v); }, {&P::wc}},
        {"tn", true, [](auto& d, auto&, double v) { d.setTn(v); }, {&P::tt, &P::wc}},
        {"ff_n", true, [](auto& d, auto&, double v) { d.setFf_n(v); }, {&P::ff, &P::wc}},
        {"ffg_n", true, [](auto& d, auto&, double v) { d.setFfg_n(v); }, {&P::ffg}},
        {"rrr_n", true, [](auto& d, auto&, double v) { d.setRrr_n(v); }, {&P::rrr}},
        {"prrr_n", true, [](auto& d, auto&, double v) { d.setPrrr_n(v); }, {&P::prrr}},
        {"td of the first step", true, [](auto&, auto& h, double v) { h[0]->setTd(v); }, {&P::wc}},
    };
    const Labels values = {&P::tt, &P::wc, &P::ff, &P::ffg, &P::rrr, &P::prrr};
    // The same labels without wc, whose accessibility text is not compared in this test.
    const Labels described = {&P::tt, &P::ff, &P::ffg, &P::rrr, &P::prrr};
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of multi-byte characters are where char is signed.
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // One panel serves all 36 runs, 3 bad numbers times 12 cases, so each run must also bring back
    // what the run before had turned into dashes.
    auto panel = popup();
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.field) + " " + std::to_string(bad));
            auto record = day();
            // day() leaves this value at -9999, which would already be a dash at night and fail
            // the check that every value shows before the change.
            record->setPrrr_n(30);
            // Three steps are enough for the day to have a middle one, index 1, which is the step
            // its td case spoils. The night case spoils index 0.
            auto hours = steps(3);
            panel->setData(record, hours, test.night);
            std::vector<std::string> before;
            for (auto label : values) {
                ASSERT_NE((panel.get()->*label)->text(), "-") << "every value shows before";
                before.push_back((panel.get()->*label)->text());
            }
            test.set(*record, hours, bad);
            panel->setData(record, hours, test.night);
            for (std::size_t i = 0; i < values.size(); ++i) {
                const pf::ui::Label& label = *(panel.get()->*values[i]);
                const bool dashed = std::find(test.dashed.begin(), test.dashed.end(), values[i]) != test.dashed.end();
                // A label that is not listed is compared with its own text from before the change,
                // so one bad input must not disturb its neighbours.
                EXPECT_EQ(label.text(), dashed ? std::string("-") : before[i]) << "value " << i;
                if (std::find(described.begin(), described.end(), values[i]) != described.end()) {
                    EXPECT_EQ(label.accessibilityLabel(), label.text()) << "value " << i;
                }
                // A bad number that was formatted instead of replaced would read "nan" or "inf",
                // in some forms with capitals, hence the lower-casing.
                EXPECT_EQ(lower(label.text()).find("nan"), std::string::npos) << label.text();
                EXPECT_EQ(lower(label.text()).find("inf"), std::string::npos) << label.text();
            }
            // No case touches the wind direction, so the arrow stays visible even where the wind
            // value is a dash.
            EXPECT_FALSE(panel->windArrow->isHidden());
        }
    }
}

TEST_F(DayPopupTest, TheDayScreensTapsFillItInImperialUnitsAndMoveThePointer) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // The units are chosen before the screen is created and removed at the end of the test. The
    // formatter calls below pass the same 1 and 4.
    defaults.setInteger(1, vbase::kKeyTemperature);
    defaults.setInteger(4, vbase::kKeyWind);
    defaults.setInteger(1, vbase::kKeyPrecipiration);
    auto berlin = ForecastWorld::berlin();
    ASSERT_TRUE(world_.download(berlin));
    auto screen = ForecastWorld::storyboard()->instantiate<app::WeatherDayViewController>(
        app::WeatherDayViewController::kStoryboardIdentifier);
    screen->setLocation(berlin);
    screen->setSelectedDay(1);
    screen->setWs(vbase::WeatherService::sharedManager().shared_from_this());
    Phone phone(screen);
    auto& summary = *screen->dayDetailView;
    // Taps the middle of a column, 60 points down in the summary's coordinates. Converting to a
    // null view gives window coordinates for the driver.
    const auto tapOn = [&](pf::ui::View& column) {
        const pf::Rect frame = column.frame();
        phone.driver().tap(summary.convertPointToView({frame.x + frame.width / 2, 60}, nullptr));
    };
    tapOn(summary.containerDay());
    auto panel = screen->dayDetailController();
    ASSERT_TRUE(panel);
    // Measured in the summary's coordinates but compared with a position inside the panel, so the
    // checks rely on both having the same left edge.
    const double middle = summary.containerDay().frame().x + summary.containerDay().frame().width / 2;
    // The pointer moves over 0.2 s.
    phone.driver().advance(0.1);
    phone.driver().advance(0.15);
    // 0.1 s and 0.15 s add up to 0.25 s, so the move of 0.2 s is over. The position the panel
    // reports and the real centre of the pointer's view must then agree.
    EXPECT_DOUBLE_EQ(panel->positionIndicatorCenter(), middle);
    EXPECT_DOUBLE_EQ(panel->positonIndicator->center().x, middle);
    // The pointer can be seen: darker than the panel beside it.
    const auto picture = pf::ui::snapshot(panel->view(), 1);
    ASSERT_TRUE(picture);
    // At scale 1 a point is one pixel, so the column's middle can be used directly as an x
    // position. The second sample lies 30 pixels to the right, beside the pointer.
    const auto pointer = testsupport::pixelAt(*picture, static_cast<int>(middle), 3);
    const auto beside = testsupport::pixelAt(*picture, static_cast<int>(middle) + 30, 3);
    // The pointer must be darker in blue by more than 20 steps; a smaller difference fails even if
    // the pointer is drawn.
    EXPECT_LT(pointer[2] + 20, beside[2]) << "pointer blue " << pointer[2] << ", panel blue " << beside[2];
    const auto& record = *screen->dayData().front();
    EXPECT_EQ(panel->tt->text(), vbase::MeteoMapping::formattedTempString(*record.tx(), 1));
    EXPECT_NE(panel->tt->text().find("F"), std::string::npos);
    EXPECT_NE(panel->rrr->text().find("in"), std::string::npos);
    EXPECT_EQ(panel->ff->text(), vbase::MeteoMapping::formattedWindString(*record.ff(), 4));

    // To the next night: halfway through the 0.2 s the pointer shows between the two columns.
    tapOn(summary.containerNight2());
    const double night = summary.containerNight2().frame().x + summary.containerNight2().frame().width / 2;
    // If the two columns had the same middle, the strict comparisons below could not hold, as
    // nothing would lie between them.
    ASSERT_NE(night, middle);
    phone.driver().advance(0.1);
    const double halfway = shownCenter(*panel->positonIndicator);
    EXPECT_GT(halfway, std::min(middle, night));
    EXPECT_LT(halfway, std::max(middle, night));
    phone.driver().advance(0.15);
    EXPECT_DOUBLE_EQ(shownCenter(*panel->positonIndicator), night);
    ASSERT_GE(screen->dayData().size(), 2u);
    // This night column belongs to the following day, so the panel must hold the second record and
    // not the selected day's.
    EXPECT_EQ(panel->day(), screen->dayData()[1]);
    EXPECT_EQ(panel->ttLabel->text(), "Nightly Low");
    EXPECT_EQ(panel->tt->text(), vbase::MeteoMapping::formattedTempString(*screen->dayData()[1]->tn(), 1));
    for (const char* key : {vbase::kKeyTemperature, vbase::kKeyWind, vbase::kKeyPrecipiration}) defaults.removeObjectForKey(key);
}

TEST_F(DayPopupTest, TheNightAfterTheLastHeldDayShowsItsCaptionAndDashes) {
    auto berlin = ForecastWorld::berlin();
    ASSERT_TRUE(world_.download(berlin));
    // The last day the store holds has no next day.
    int last = -1;
    // Opens one day after another until a screen has no data. The 30 only bounds the search, and
    // last stays at -1 if even the first day is empty.
    for (int day = 0; day < 30; ++day) {
        auto probe = dayScreen(berlin, day);
        // Loading the view is what fills dayData(), so the probe needs no phone.
        probe->loadViewIfNeeded();
        if (probe->dayData().empty()) break;
        last = day;
    }
    ASSERT_GE(last, 1);
    auto screen = dayScreen(berlin, last);
    Phone phone(screen);
    // A single record means that the selected day is there and the next one is not, which is the
    // condition this test needs.
    ASSERT_EQ(screen->dayData().size(), 1u);
    auto& summary = *screen->dayDetailView;
    const auto tapOn = [&](pf::ui::View& column) {
        const pf::Rect frame = column.frame();
        phone.driver().tap(summary.convertPointToView({frame.x + frame.width / 2, 60}, nullptr));
        // Waits past the 0.2 s of the pointer's move, so the checks after a tap meet a panel at
        // rest.
        phone.driver().advance(0.25);
    };
    tapOn(summary.containerNight2());
    auto panel = screen->dayDetailController();
    ASSERT_TRUE(panel);
    // The night column would take its values from the next day, so the popup opens without a
    // record instead of falling back to the selected day.
    EXPECT_FALSE(panel->day());
    EXPECT_EQ(panel->ttLabel->text(), "Nightly Low");
    for (pf::ui::Label* value : {panel->tt, panel->ff, panel->ffg, panel->rrr, panel->prrr, panel->wc}) EXPECT_EQ(value->text(), "-");
    EXPECT_TRUE(panel->windArrow->isHidden());
    // The day column brings its record and the arrow back.
    tapOn(summary.containerDay());
    // The pointer taken after the first tap is still used here, so the open popup was refilled and
    // not replaced by a new one.
    EXPECT_EQ(panel->day(), screen->dayData().front());
    EXPECT_EQ(panel->ttLabel->text(), "Daytime High");
    EXPECT_FALSE(panel->windArrow->isHidden());
}
