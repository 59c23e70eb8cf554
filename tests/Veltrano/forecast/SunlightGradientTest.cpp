/*
 * Checks how a time span and a place become gradient stops, with 0 at the start of the span and 1
 * at its end. stopsFor() works out the raw stops from the sun's times, forDrawing() fits stops
 * into the range from 0 to 1, and apply() sets up a layer and skips the work for a span it has
 * just built.
 */
#include <gtest/gtest.h>

#include "ForecastWorld.h"
#include "Veltrano/forecast/common/SunlightGradient.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/layer/GradientLayer.h"

using app::Colors;
using app::SunlightGradient;

namespace {

constexpr double kHour = 3600;

class SunlightGradientTest : public ::testing::Test {
protected:
    // Berlin's sunrise on 10 March 2026.
    double sunrise() {
        vbase::SunCalculations sun;
        // Longitude comes before latitude here, the other way round from placeAt() further down.
        return sun.sunTimesforDate(pf::Date(forecasttest::kMarch10), 13.38, 52.53, 0, *pf::TimeZone::named("Europe/Berlin"))
            ->timeIntervalSince1970();
    }
    testsupport::TestEnvironment env_;
    std::shared_ptr<vbase::LocationResult> berlin_ = forecasttest::ForecastWorld::berlin();
};

void expectStops(const SunlightGradient::Stops& stops, const std::vector<std::pair<const pf::Color*, double>>& expected) {
    // A fatal assertion leaves only this helper, which is enough to keep the loop from indexing
    // past the shorter list.
    ASSERT_EQ(stops.colors.size(), expected.size());
    ASSERT_EQ(stops.locations.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(stops.colors[i], *expected[i].first) << "stop " << i;
        EXPECT_NEAR(stops.locations[i], expected[i].second, 1e-9) << "stop " << i;
    }
}

}  // namespace

TEST_F(SunlightGradientTest, DawnBlendsOverTheMarginBeforeSunrise) {
    // Two hours before sunrise to seven after, well before sunset.
    const double start = sunrise() - 2 * kHour;
    const pf::Date s(start), e(start + 9 * kHour);
    const pf::Color& night = Colors::obsNighttime();
    const pf::Color& day = Colors::obsDaytime();
    // The blend fills the margin that ends at sunrise, 2 of 9 hours into the span. A margin of one
    // hour starts it at 1/9; the wider one of an hour and a half starts it half an hour in, at
    // 1/18.
    expectStops(SunlightGradient::stopsFor(s, e, *berlin_, SunlightGradient::kOutlookMargin),
                {{&night, 0}, {&night, 1.0 / 9}, {&day, 2.0 / 9}, {&day, 1}});
    expectStops(SunlightGradient::stopsFor(s, e, *berlin_, SunlightGradient::kObservationMargin),
                {{&night, 0}, {&night, 1.0 / 18}, {&day, 2.0 / 9}, {&day, 1}});
}

TEST_F(SunlightGradientTest, PolarDayAndNightAreOneColour) {
    auto tromso = forecasttest::ForecastWorld::placeAt(7, "Tromsø", 69.65, 18.96, "Europe/Oslo");
    const pf::Date december(1797292800);  // 15 December 2026
    const pf::Date june(1781956800);      // 20 June 2026
    // The sun neither rises nor sets here on these days, so there is no blend to place and two
    // equal stops cover the span.
    const auto night = SunlightGradient::stopsFor(december, december.dateByAddingTimeInterval(9 * kHour), *tromso, 3600);
    EXPECT_EQ(night.colors, (std::vector<pf::Color>{Colors::obsNighttime(), Colors::obsNighttime()}));
    EXPECT_EQ(night.locations, (std::vector<double>{0, 1}));
    const auto day = SunlightGradient::stopsFor(june, june.dateByAddingTimeInterval(9 * kHour), *tromso, 3600);
    EXPECT_EQ(day.colors, (std::vector<pf::Color>{Colors::obsDaytime(), Colors::obsDaytime()}));
}

TEST_F(SunlightGradientTest, DrawingPutsTheInterpolatedEdgeColoursAtZeroAndOne) {
    const pf::Color black(0, 0, 0), white(1, 1, 1);
    // A blend from -0.5 to 0.5 and a stop that goes back after 1.5.
    const SunlightGradient::Stops raw{{black, white, white, black}, {-0.5, 0.5, 1.5, 1.0}};
    // Position 0 lies halfway from black at -0.5 to white at 0.5, which gives 0.5. Position 1 lies
    // between two whites, and the last black stop, which steps back from 1.5 to 1.0, is left out.
    const auto drawn = SunlightGradient::forDrawing(raw);
    ASSERT_EQ(drawn.locations, (std::vector<double>{0, 0.5, 1}));
    EXPECT_NEAR(drawn.colors[0].red(), 0.5, 1e-9);
    EXPECT_EQ(drawn.colors[1], white);
    EXPECT_EQ(drawn.colors[2], white);
}

TEST_F(SunlightGradientTest, SameSpanBuildsOnceAndAnEmptySpanClears) {
    SunlightGradient gradient(SunlightGradient::kOutlookMargin);
    pf::ui::GradientLayer layer;
    const pf::Date s(sunrise() - 2 * kHour), e(sunrise() + 7 * kHour);
    // The result tells whether the layer was set anew, so the repeat returns false and the build
    // count stays at 1.
    EXPECT_TRUE(gradient.apply(s, e, *berlin_, layer));
    EXPECT_FALSE(gradient.apply(s, e, *berlin_, layer));
    EXPECT_EQ(gradient.builds(), 1);
    EXPECT_EQ(layer.locations().front(), 0);
    EXPECT_EQ(layer.locations().back(), 1);
    // No span to divide by.
    EXPECT_TRUE(gradient.apply(s, s, *berlin_, layer));
    EXPECT_TRUE(layer.colors().empty());
    EXPECT_TRUE(gradient.apply(std::nullopt, e, *berlin_, layer));
    EXPECT_TRUE(layer.locations().empty());
}
