/*
 * Checks the two views that show a day's wind record: the panel with its columns for last night,
 * daytime and next night, and the popup that details one of them. The views are built without a
 * screen, filled through setData with hand-made records, and read back label by label. One view is
 * often filled several times, so text left over from an earlier fill would show up. Units come
 * from the shared user defaults, which is why tests that change a unit set it back at their end.
 */
#include <gtest/gtest.h>

#include "Veltrano/forecast/day/WeatherDayDetailView.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/astro/MoonCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/wind/day/WindDayWorld.h"

using app::WindDayDetailController;
using app::WindDayDetailView;
using vbase::MeteoMapping;
using winddaytest::cutTexts;
using winddaytest::kHour;
using winddaytest::WindDayWorld;

namespace {

constexpr double kTuesday = 1773100800;  // 10 March 2026, 00:00 UTC

// Builds panels and popups already laid out at a given width, since column frames, and the
// gradient that depends on them, have no meaning before layout.
class WindDayPanelTest : public ::testing::Test {
protected:
    std::shared_ptr<WindDayDetailView> panel(double width = 375) {
        auto made = std::make_shared<WindDayDetailView>(pf::Rect{0, 0, width, WindDayDetailView::kHeight});
        made->layoutIfNeeded();
        return made;
    }
    // The popup from its interface file, laid out at `width`.
    static std::shared_ptr<WindDayDetailController> popup(double width = 375) {
        auto made = WindDayDetailController::fromNib();
        // The popup sets its own height; only the width is the test's choice, 375 or 320 points
        // here.
        made->view().setFrame({0, 0, width, made->preferredContentSize().height});
        made->view().layoutIfNeeded();
        return made;
    }
    // Hourly steps from Tuesday on whose dew points tell them apart: step i has i - 5 degrees, so
    // step 0 has -5 and step 12 has 7. A popup that took the wrong step would show another comfort
    // temperature.
    static std::vector<std::shared_ptr<vbase::WSHour>> hours(int count) {
        std::vector<std::shared_ptr<vbase::WSHour>> made;
        for (int i = 0; i < count; ++i) {
            auto step = WindDayWorld::step(kTuesday + (i + 1) * kHour);
            step->setTd(static_cast<double>(i) - 5);
            made.push_back(step);
        }
        return made;
    }
    static std::string temperature(double celsius, int unit = 0) { return MeteoMapping::formattedTempString(celsius, unit); }

    WindDayWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = WindDayWorld::berlin();
};

}  // namespace

TEST_F(WindDayPanelTest, AFullDayFillsEveryColumn) {
    auto view = panel();
    const auto today = WindDayWorld::day(kTuesday);
    const auto tomorrow = WindDayWorld::day(kTuesday + 86400);
    // The second record differs from the first in its night values, so a next-night column filled
    // from the wrong record is noticed.
    tomorrow->setTn(-1.0), tomorrow->setFf_n(22.9), tomorrow->setFfg_n(35.0), tomorrow->setDd_n(300);
    const pf::Date sunrise(kTuesday + 5.5 * kHour), sunset(kTuesday + 17 * kHour);
    view->setData({today, tomorrow}, *berlin_, sunrise, sunset);
    const auto& o = view->outlets();
    EXPECT_EQ(o.titleNight1->text(), "Night");
    EXPECT_EQ(o.titleDay->text(), "Daytime");
    EXPECT_EQ(o.tx->text(), "12°C");
    EXPECT_EQ(o.tx->accessibilityLabel(), "12°C");
    EXPECT_EQ(o.tn1->text(), "3°C");
    EXPECT_EQ(o.tn2->text(), "-1°C");
    EXPECT_EQ(o.sun->text(), "5.5h");
    // The spoken text is the title and the value joined without a space.
    EXPECT_EQ(o.sun->accessibilityLabel(), "Sunshine duration5.5h");
    EXPECT_EQ(o.prrr->text(), "20%");
    EXPECT_EQ(o.prrrNight1->text(), "40%");
    EXPECT_EQ(o.prrrNight2->accessibilityLabel(), "40%");
    EXPECT_EQ(o.rrrNight1->text(), MeteoMapping::formattedPrecipitationString(0.4, 0));
    EXPECT_EQ(o.uvi->text(), "2-3");
    EXPECT_EQ(o.uvic->text(), "2");
    EXPECT_EQ(o.moon->text(), pf::format("%2.0f%%", vbase::MoonCalculations::currentMoonForDate(pf::Date(kTuesday))));
    EXPECT_NE(o.sunrise->text(), "-");
    EXPECT_EQ(o.sunrise->accessibilityLabel(), "Sunrise: " + o.sunrise->text());
    EXPECT_EQ(o.sunset->accessibilityLabel(), "Sunset: " + o.sunset->text());
    // 9 kn in km/h: 16.67 → 17; gust 17 kn → 31; 240° is WSW; the next night's 22.9 kn is 22 kn.
    EXPECT_EQ(o.ff->text(), "17");
    // The sectors are 22.5° wide: 240 / 22.5 = 10.67 rounds to 11, and the next night's 300 / 22.5
    // = 13.33 rounds to 13.
    EXPECT_EQ(o.ffmax->text(), "31");
    EXPECT_EQ(o.dd->text(), MeteoMapping::windStringForSector(11));
    EXPECT_EQ(o.ffNight1->text(), "7");
    EXPECT_EQ(o.ddNight1->text(), MeteoMapping::windStringForSector(8));
    EXPECT_EQ(o.ffNight2->text(), "41");
    EXPECT_EQ(o.ddNight2->text(), MeteoMapping::windStringForSector(13));
    // The arrows: "%1.0f" of the speed in the unit, the direction, the day's and night's gusts.
    EXPECT_EQ(o.wind->windSpeed(), std::optional<std::string>("17"));
    EXPECT_EQ(o.wind->direction(), std::optional<double>(240));
    // Label and arrow round differently. The label first cuts 22.9 kn to 22, and 22 × 1.852 = 40.7
    // gives 41; the arrow converts the full 22.9, and 42.4 gives 42.
    EXPECT_EQ(o.windNight2->windSpeed(), std::optional<std::string>("42"));
    EXPECT_FALSE(o.windNight2->windPfeil()->isHidden());
    EXPECT_EQ(o.windDay->windSpeedMax(), std::optional<std::string>("31"));
    // The night gusts are those of the first record. The 35 kn set on the second would read 65
    // km/h.
    EXPECT_EQ(o.windNight->windSpeedMax(), std::optional<std::string>("15"));
    EXPECT_TRUE(o.symbol->image() && o.symbolNight1->image() && o.symbolNight2->image());
    EXPECT_FALSE(o.symbolNight2->isHidden());
    EXPECT_EQ(view->backgroundView().superview(), view.get());
    // The first subview is drawn first, so the background has to stay at the front of the list to
    // lie behind the columns.
    EXPECT_EQ(view->subviews().front().get(), &view->backgroundView());
}

TEST_F(WindDayPanelTest, EdgeValuesOfOneDay) {
    auto view = panel();
    const auto& o = view->outlets();
    struct UV {
        int uvic, uvi;
        const char* uviText;
        const char* uvicText;
    };
    // The index range joins two different values, shows one when they are equal, and falls back to
    // uvi alone when uvic is 0. Without uvi it dashes, even with uvic present. The uvic label
    // follows its own value alone.
    for (const UV& c : {UV{3, 5, "3-5", "3"}, UV{5, 5, "5", "5"}, UV{0, 0, "-", "-"}, UV{0, 4, "4", "-"}, UV{2, -9999, "-", "2"}}) {
        auto day = WindDayWorld::day(kTuesday);
        day->setUvic(c.uvic), day->setUvi(c.uvi);
        view->setData({day}, *berlin_, std::nullopt, std::nullopt);
        EXPECT_EQ(o.uvi->text(), c.uviText) << c.uvic << " " << c.uvi;
        EXPECT_EQ(o.uvic->text(), c.uvicText) << c.uvic << " " << c.uvi;
    }
    // 0.7 kn truncates to 0: the speed reads 0 and the direction calm; missing values dash.
    auto calm = WindDayWorld::day(kTuesday);
    calm->setFf(0.7), calm->setPrrr(-9999), calm->setRrr(-9999), calm->setFfg(-9999), calm->setSun(-9999);
    auto next = WindDayWorld::day(kTuesday + 86400);
    // -9998 must dash just like -9999, so a test for exactly -9999 would not be enough. Symbol 0
    // means there is no picture to show.
    next->setSymbol_n(0), next->setTn(-9998);
    view->setData({calm, next}, *berlin_, std::nullopt, std::nullopt);
    EXPECT_EQ(o.ff->text(), "0");
    EXPECT_EQ(o.dd->text(), MeteoMapping::windStringForSector(-1));
    EXPECT_EQ(o.ffmax->text(), "-");
    EXPECT_EQ(o.prrr->text(), "-");
    EXPECT_EQ(o.rrr->text(), "-");
    EXPECT_EQ(o.sun->text(), "-");
    EXPECT_TRUE(o.symbolNight2->isHidden());
    EXPECT_EQ(o.tn2->text(), "-");
    // A speed of 0.7 kn is low but present, so the arrow stays; only a missing speed hides it, as
    // the next fill shows.
    EXPECT_FALSE(o.wind->windPfeil()->isHidden());
    // A missing speed turns no arrow; a variable direction reads as such.
    auto still = WindDayWorld::day(kTuesday);
    still->setFf(-9999), still->setDd_n(990);
    view->setData({still}, *berlin_, std::nullopt, std::nullopt);
    EXPECT_TRUE(o.wind->windPfeil()->isHidden());
    EXPECT_EQ(o.wind->windSpeed(), std::optional<std::string>("-"));
    EXPECT_EQ(o.ddNight1->text(), MeteoMapping::windStringForSector(-2));
    // Polar days: no sun times.
    EXPECT_EQ(o.sunrise->text(), "-");
    EXPECT_EQ(o.sunset->accessibilityLabel(), "-");

    // One record: the next night is dashes and its arrow shows no picture, nor its old speed.
    view->setData({WindDayWorld::day(kTuesday)}, *berlin_, std::nullopt, std::nullopt);
    for (pf::ui::Label* value : {o.tn2, o.ffNight2, o.ffmaxNight2, o.ddNight2, o.prrrNight2, o.rrrNight2}) {
        EXPECT_EQ(value->text(), "-");
    }
    EXPECT_TRUE(o.windNight2->windPfeil()->isHidden());
    EXPECT_EQ(o.windNight2->windSpeed(), std::optional<std::string>("-"));
    EXPECT_TRUE(o.symbolNight2->isHidden());

    // Values that are not numbers read as missing.
    auto odd = WindDayWorld::day(kTuesday);
    // NaN fails every ordinary comparison and infinity passes a plain lower limit, so neither is
    // caught by a check against -9999 alone. 1e300 is finite but far outside the range of an int;
    // no text is expected for it, the fill only has to get through.
    odd->setFf(std::nan("")), odd->setTx(INFINITY), odd->setPrrr(std::nan("")), odd->setRrr_n(-INFINITY), odd->setDd(1e300);
    view->setData({odd, odd}, *berlin_, std::nullopt, std::nullopt);
    for (pf::ui::Label* value : {o.ff, o.tx, o.prrr, o.rrrNight1}) EXPECT_EQ(value->text(), "-");
}

TEST_F(WindDayPanelTest, TheGradientBlendsAtTheColumnBordersAtEveryLayout) {
    for (double width : {320.0, 375.0}) {
        auto view = panel(width);
        const auto& stops = view->sunlightGradient().locations();
        // The borders as shares of the panel's width: the right edge of the first night column and
        // the left edge of the second. Each is blended over 0.03 to either side.
        const double a = view->containerNight1().frame().width / width;
        const double b = view->containerNight2().frame().x / width;
        ASSERT_EQ(stops.size(), 6u);
        const std::vector<double> expected{0, a - 0.03, a + 0.03, b - 0.03, b + 0.03, 1};
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(stops[i], expected[i], 1e-12) << width;
        // Stops are shares of the gradient's own frame, so they meet the column borders only while
        // that frame covers the whole panel.
        EXPECT_EQ(view->sunlightGradient().frame(), view->bounds());
        EXPECT_EQ(view->sunlightGradient().startPoint(), (pf::Point{0, 0}));
        EXPECT_EQ(view->sunlightGradient().endPoint(), (pf::Point{1, 0}));
    }
    // The panel's own example: 320 wide, 100 and from 220.
    const auto example = app::WeatherDayDetailView::gradientLocations(320, 100, 220);
    // 100 / 320 = 0.3125 gives 0.2825 and 0.3425; 220 / 320 = 0.6875 gives 0.6575 and 0.7175.
    const std::vector<double> expected{0, 0.2825, 0.3425, 0.6575, 0.7175, 1};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(example[i], expected[i], 1e-12);
}

TEST_F(WindDayPanelTest, ThePopupFillsEachPartOfTheDay) {
    auto shown = popup();
    // The night: the low, the night's wind and the first step's dew point.
    auto day = WindDayWorld::day(kTuesday);
    day->setTn(3.0), day->setFf_n(10.0);
    auto steps = hours(24);
    // Replaces the -5 that hours() gave the first step, so the expected comfort temperature comes
    // from a low of 3, 10 kn and a dew point of 1.
    steps.front()->setTd(1.0);
    shown->setData(day, steps, true);
    EXPECT_EQ(shown->ttLabel->text(), "Nightly Low");
    EXPECT_EQ(shown->tt->text(), "3°C");
    EXPECT_EQ(shown->wc->text(), temperature(MeteoMapping::comfortTempWithTemperature(3, 10, 1)));
    EXPECT_EQ(shown->ff->text(), MeteoMapping::formattedWindString(10, 2));
    EXPECT_EQ(shown->prrr->text(), "40%");
    // At night the temperature has no spoken text of its own, while the daytime fill below sets
    // one. The order night, then day, also shows that the label is filled anew.
    EXPECT_EQ(shown->tt->accessibilityLabel(), "");
    EXPECT_EQ(shown->windArrow->direction(), std::optional<double>(180));
    // The mapping's own text, as it is: the forecast popup capitalises it, this one doesn't.
    const auto nightText = MeteoMapping::stringForN(6, 61, "en", false);
    ASSERT_TRUE(nightText && !nightText->empty());
    EXPECT_EQ(shown->conditions->text(), *nightText);
    // The daytime: the middle step's dew point (index 12 of 24), spoken values.
    shown->setData(day, steps, false);
    EXPECT_EQ(shown->ttLabel->text(), "Daytime High");
    // Step 12 has the dew point 12 - 5 = 7, taken together with the day's high of 12 and its 9 kn.
    EXPECT_EQ(shown->wc->text(), temperature(MeteoMapping::comfortTempWithTemperature(12, 9, 7)));
    EXPECT_EQ(shown->tt->accessibilityLabel(), "12°C");
    EXPECT_EQ(shown->ffg->accessibilityLabel(), shown->ffg->text());
    // Two steps have no index 12. The comfort temperature then dashes and does not fall back on
    // another step, and an empty list does the same for the night.
    shown->setData(day, hours(2), false);
    EXPECT_EQ(shown->wc->text(), "-");
    shown->setData(day, {}, true);
    EXPECT_EQ(shown->wc->text(), "-");
    // A missing probability dashes.
    day->setPrrr(-9999);
    shown->setData(day, steps, false);
    EXPECT_EQ(shown->prrr->text(), "-");

    // No record: six dashes, no conditions, no arrow; the next record brings the arrow back.
    shown->setData(nullptr, {}, true);
    for (pf::ui::Label* value : {shown->tt, shown->wc, shown->ff, shown->ffg, shown->prrr, shown->rrr}) EXPECT_EQ(value->text(), "-");
    EXPECT_EQ(shown->conditions->text(), "");
    EXPECT_TRUE(shown->windArrow->isHidden());
    shown->setData(day, steps, true);
    EXPECT_FALSE(shown->windArrow->isHidden());

    // The wind unit is read at each fill.
    pf::UserDefaults::standardUserDefaults().setInteger(1, vbase::kKeyWind);
    shown->setData(day, steps, true);
    EXPECT_EQ(shown->ff->text(), MeteoMapping::formattedWindString(10, 1));
    // The defaults outlive this test, so the unit goes back to the one the other tests count on.
    pf::UserDefaults::standardUserDefaults().setInteger(2, vbase::kKeyWind);
}

TEST_F(WindDayPanelTest, TextsFitOnNarrowAndWidePhones) {
    for (double width : {320.0, 375.0}) {
        for (int unit : {0, 1}) {
            pf::UserDefaults::standardUserDefaults().setInteger(unit, vbase::kKeyTemperature);
            // Temperature unit 0 is paired with wind unit 2, and 1 with 4, so two passes cover
            // both temperature units and two wind units.
            pf::UserDefaults::standardUserDefaults().setInteger(unit == 0 ? 2 : 4, vbase::kKeyWind);
            auto view = panel(width);
            auto day = WindDayWorld::day(kTuesday);
            // Values chosen for long texts: minus signs with two digits, a full 100%, decimals in
            // the rain amounts and a gust that needs three digits in km/h (63 × 1.852 = 116.7).
            day->setTx(-12.0), day->setTn(-18.0), day->setRrr(12.5), day->setRrr_n(0.05), day->setPrrr(100), day->setFfg(63.0);
            view->setData({day, day}, *berlin_, pf::Date(kTuesday + 5.5 * kHour), pf::Date(kTuesday + 17.5 * kHour));
            // New texts change what the labels need, so the layout has to run again before looking
            // for cut ones.
            view->layoutIfNeeded();
            // Comparing with an empty list, not just its size, makes a failure print the texts
            // that were cut.
            EXPECT_EQ(cutTexts(*view), std::vector<std::string>{}) << width << " " << unit;
            auto shown = popup(width);
            shown->setData(day, hours(24), false);
            shown->view().layoutIfNeeded();
            EXPECT_EQ(cutTexts(shown->view()), std::vector<std::string>{}) << width << " " << unit;
        }
    }
    pf::UserDefaults::standardUserDefaults().setInteger(0, vbase::kKeyTemperature);
    pf::UserDefaults::standardUserDefaults().setInteger(2, vbase::kKeyWind);
}
