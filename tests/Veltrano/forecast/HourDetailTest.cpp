/*
 * Checks the full-screen detail of one hour: texts, pointers, bars, swipes between hours, day or
 * night colours, warnings and units. Each test but the first hands detail() a list of steps and a
 * row, shows the screen in a simulated phone and reads its outlets. Place, steps and row are set
 * before the view loads; what changes afterwards comes in through swipes, reload() or the
 * notification about changed settings. Steps are built by their end time, and -9999 marks a
 * missing value.
 */
#include <gtest/gtest.h>

#include "ForecastWorld.h"
#include "Veltrano/forecast/common/TitleTexts.h"
#include "Veltrano/forecast/hours/WeatherHourDetailViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVTitleView.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"

using app::WeatherHourDetailViewController;
using forecasttest::ForecastWorld;
using forecasttest::Phone;

namespace {

constexpr double k13 = 1773147600;  // 10 March 2026, 13:00 UTC
constexpr double kHour = 3600;

// A dew point that gives 60 % at 20 °C by the screens' own formula.
double dewPointFor60() {
    // Tries dew points upwards and takes the first that the formula turns into exactly 60, so the
    // test follows the formula instead of a copied number. If none fits, the missing-value mark
    // comes back and the humidity check fails.
    for (double td = 5; td < 20; td += 0.05) {
        if (vbase::MeteoMapping::relHumForTemperature(20, td) == 60) return td;
    }
    return -9999;
}

// A step with every value these tests read. It is named by its end: fullStep(k13 + kHour) runs
// from 13:00 to 14:00 UTC.
std::shared_ptr<vbase::WSHour> fullStep(double end, double interval = kHour) {
    auto step = ForecastWorld::step(end, interval);
    step->setTt(20.0), step->setTd(dewPointFor60()), step->setPpp(1023.0), step->setN(3), step->setPrrr(70);
    step->setRrr(0.5), step->setSun(45), step->setFf(10.0), step->setFfg(20.0), step->setDd(270), step->setSymbol(1100000);
    step->setWw(2);
    return step;
}

std::shared_ptr<vbase::WSHour> missingStep(double end) {
    auto step = ForecastWorld::step(end);
    // The setters are called through member pointers. The braced list needs one common type, so a
    // setter with another signature cannot join it. Symbol and ww are not in it and stay as the
    // step was made.
    for (auto setter : {&vbase::WSHour::setTt, &vbase::WSHour::setTd, &vbase::WSHour::setPpp, &vbase::WSHour::setN,
                        &vbase::WSHour::setPrrr, &vbase::WSHour::setRrr, &vbase::WSHour::setSun, &vbase::WSHour::setFf,
                        &vbase::WSHour::setFfg, &vbase::WSHour::setDd}) {
        ((*step).*setter)(-9999);
    }
    return step;
}

class HourDetailTest : public ::testing::Test {
protected:
    // The row is passed on unchecked, even beyond the end of the list, which one test relies on.
    std::shared_ptr<WeatherHourDetailViewController> detail(std::vector<std::shared_ptr<vbase::WSHour>> steps, std::size_t row) {
        auto screen = ForecastWorld::storyboard()->instantiate<WeatherHourDetailViewController>(
            WeatherHourDetailViewController::kStoryboardIdentifier);
        screen->setLocation(ForecastWorld::berlin());
        screen->setHourDataArray(std::move(steps));
        screen->setSelectedHour(row);
        return screen;
    }
    // An unconnected label gives a text that no check expects, so the comparison fails instead of
    // the test crashing.
    static std::string text(pf::ui::Label* label) { return label ? label->text() : "<none>"; }

    ForecastWorld world_;
};

}  // namespace

TEST_F(HourDetailTest, RainScaleIsTheFirstStepAboveTheDaysMaximum) {
    // 3 goes up to 4, 4.5 to 5 and 7 to 10, the top step; 12 lies beyond it and is its own scale.
    // A dry day still gets the scale 1, so the rain share never divides by zero.
    const std::pair<double, double> cases[] = {{0.4, 1}, {1.5, 2}, {3, 4}, {4.5, 5}, {7, 10}, {12, 12}, {0, 1}};
    for (const auto& [maximum, scale] : cases) EXPECT_EQ(WeatherHourDetailViewController::rainScaleFor(maximum), scale) << maximum;
}

TEST_F(HourDetailTest, ValuesPointersAndBarsOfAStep) {
    // The texts and the rain scale depend on these settings, so both are fixed here to 0, Celsius
    // and millimetres.
    pf::UserDefaults::standardUserDefaults().setInteger(0, vbase::kKeyTemperature);
    pf::UserDefaults::standardUserDefaults().setInteger(0, vbase::kKeyPrecipiration);
    auto screen = detail({fullStep(k13 + kHour)}, 0);
    // A maximum of 0.4 gives the scale 1, so the step's 0.5 mm fills half the bar.
    screen->setMaxPrecipitation(0.4);
    Phone phone(screen);
    auto& o = screen->outlets();
    // 3 of 8 parts of the sky are 37.5 %, shown without the fraction.
    EXPECT_EQ(text(o.cloud), "37%");
    EXPECT_EQ(text(o.rh), "60%");
    EXPECT_EQ(text(o.prrr), "70%");
    EXPECT_EQ(text(o.sunScale), "60");
    EXPECT_EQ(text(o.tt), "20°C");
    EXPECT_NEAR(screen->pressureAngle(), 33.8, 1e-9);
    EXPECT_NEAR(screen->humidityAngle(), 27, 1e-9);
    // 45 minutes of sun in a step of 60.
    EXPECT_NEAR(screen->sunFill(), 0.75, 1e-9);
    EXPECT_NEAR(screen->rainFill(), 0.5, 1e-9);
    // The chance of rain, 70 %, sets how solid the bar looks, while the amount sets its height.
    EXPECT_NEAR(o.rainBar->alpha(), 0.7, 1e-9);
    const double track = o.sunBar->superview()->bounds().height;
    // The constraint is the empty part above the bar: 1 - 0.75 of the track.
    EXPECT_NEAR(screen->sunBarTopConstraint, track * 0.25, 1e-9);
    // The record holds knots, so the expected text is converted to the wind unit now set rather
    // than written out.
    EXPECT_EQ(o.windView->windSpeed(), std::optional<std::string>(pf::format("%1.0f", vbase::MeteoMapping::mapKnotsToUnit(
                                                                                            app::ForecastTexts::unit(vbase::kKeyWind), 10))));
    EXPECT_EQ(o.windView->direction(), std::optional<double>(270));
    EXPECT_EQ(text(o.rrrLabel), "Precipitation 1h");
}

TEST_F(HourDetailTest, LongStepsAndStepsWithoutLength) {
    auto three = fullStep(k13 + 3 * kHour, 3 * kHour);
    auto none = fullStep(k13, 0);
    auto screen = detail({three, none}, 0);
    Phone phone(screen);
    EXPECT_EQ(text(screen->outlets().sunScale), "180");
    EXPECT_EQ(text(screen->outlets().rrrLabel), "Precipitation 3h");
    // A swipe up moves to the next entry of the list, whatever its time; this one ends before the
    // first.
    screen->didSwipeUp();
    // A step of zero length falls back to a scale of 60 minutes.
    EXPECT_EQ(text(screen->outlets().sunScale), "60");
    EXPECT_NE(app::TitleTexts::detail(*screen->outlets().titleView).find(" - "), std::string::npos);
}

TEST_F(HourDetailTest, MissingValuesReadAsDashesAlsoForTheScreenReader) {
    auto screen = detail({missingStep(k13)}, 0);
    Phone phone(screen);
    auto& o = screen->outlets();
    for (pf::ui::Label* label : {o.wc, o.ppp, o.prrr, o.rrr, o.rh, o.sun, o.cloud}) {
        EXPECT_EQ(label->text(), "-");
        EXPECT_EQ(label->accessibilityLabel(), "-");
    }
    EXPECT_EQ(o.windView->windSpeed(), std::optional<std::string>("-"));
    // Without a chance of rain the bar is fully transparent.
    EXPECT_EQ(o.rainBar->alpha(), 0);
    // Not turned by a formula fed with the missing-value mark.
    EXPECT_EQ(screen->pressureAngle(), 0);
    EXPECT_EQ(screen->humidityAngle(), 0);
}

TEST_F(HourDetailTest, NoStepShowsDashesAndNoWarning) {
    // An empty list with row 3 chosen: no record, and nothing to index.
    auto screen = detail({}, 3);
    screen->setAlerts({ForecastWorld::warning(0, 2e9, 3)});
    Phone phone(screen);
    EXPECT_EQ(screen->hourData(), nullptr);
    EXPECT_EQ(text(screen->outlets().tt), "-");
    EXPECT_EQ(screen->alertButton().alpha(), 0);
    screen->didSwipeDown();
    screen->didSwipeUp();
    // A swipe that moves nowhere is not counted.
    EXPECT_EQ(ForecastWorld::events("Swipe hours", ""), 0);
}

TEST_F(HourDetailTest, SwipesMoveThroughTheStepsButNotPastTheEnds) {
    auto screen = detail({fullStep(k13), fullStep(k13 + kHour), fullStep(k13 + 2 * kHour)}, 0);
    Phone phone(screen);
    screen->didSwipeDown();
    EXPECT_EQ(screen->selectedHour(), 0u);
    screen->didSwipeUp();
    screen->didSwipeUp();
    screen->didSwipeUp();
    EXPECT_EQ(screen->selectedHour(), 2u);
    // Four swipes, but only two changed the step; the first down and the last up met the ends.
    EXPECT_EQ(ForecastWorld::events("Swipe hours", ""), 2);
}

TEST_F(HourDetailTest, DayOrNightBySunTimesReasonOrTheSun) {
    const pf::Date sunrise(k13 - 7 * kHour), sunset(k13 + 7 * kHour);
    // The first step ends exactly at sunrise and counts as night, the second begins there and
    // counts as day.
    auto screen = detail({fullStep(k13 - 7 * kHour), fullStep(k13 - 6 * kHour)}, 0);
    screen->setSunrise(sunrise);
    screen->setSunset(sunset);
    Phone phone(screen);
    EXPECT_FALSE(screen->isDaylight());
    EXPECT_EQ(screen->view().backgroundColor(), app::Colors::nighttime());
    screen->didSwipeUp();
    EXPECT_TRUE(screen->isDaylight());

    // The sunset stays set, but the reason without a sunrise decides: the step that was day a
    // moment ago is now night.
    screen->setSunrise(std::nullopt);
    screen->setSunNullPhenomenon(std::string("nosun"));
    screen->reload();
    EXPECT_FALSE(screen->isDaylight());
    // Without either, the sun at Berlin decides: 13:00 in March is day, 02:00 night.
    auto computed = detail({fullStep(k13), fullStep(k13 - 11 * kHour)}, 0);
    Phone other(computed);
    EXPECT_TRUE(computed->isDaylight());
    computed->didSwipeUp();
    EXPECT_FALSE(computed->isDaylight());
}

TEST_F(HourDetailTest, AWarningThatOnlyTouchesTheStepLightsNothing) {
    auto screen = detail({fullStep(k13 + kHour), fullStep(k13 + 2 * kHour)}, 0);
    // Runs from 14:00 to 15:00 UTC. The first step ends at 14:00 and shares only that instant with
    // it, the second lies wholly inside.
    screen->setAlerts({ForecastWorld::warning(k13 + kHour, k13 + 2 * kHour, 2)});
    Phone phone(screen);
    EXPECT_TRUE(screen->activeAlerts().empty());
    EXPECT_EQ(screen->alertButton().alpha(), 0);
    screen->didSwipeUp();
    // Lets time pass before the alpha is read, so that a fade can finish.
    phone.driver().advance(0.3);
    EXPECT_EQ(screen->activeAlerts().size(), 1u);
    EXPECT_EQ(screen->alertButton().alpha(), 1);
    EXPECT_EQ(screen->alertButton().imageForState(pf::ui::Control::Normal), app::ForecastImages::named("warn-open-lev2"));
    // The button opens the warnings grouped, on the opener's stack.
    phone.driver().tap(screen->alertButton());
    phone.settle();
    EXPECT_NE(phone.navigation().topViewController(), screen.get());
}

TEST_F(HourDetailTest, AUnitChangeRedraws) {
    pf::UserDefaults::standardUserDefaults().setInteger(0, vbase::kKeyTemperature);
    auto screen = detail({fullStep(k13)}, 0);
    Phone phone(screen);
    EXPECT_EQ(text(screen->outlets().tt), "20°C");
    pf::UserDefaults::standardUserDefaults().setInteger(1, vbase::kKeyTemperature);
    // The test stores the unit and posts the notification itself; the redraw is tied to the
    // notification. 20 * 9 / 5 + 32 gives 68.
    pf::NotificationCenter::defaultCenter().post(vbase::OVUserDefaultsDidChangeNotification);
    EXPECT_EQ(text(screen->outlets().tt), "68°F");
}
