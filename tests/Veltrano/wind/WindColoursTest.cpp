/*
 * Checks how a wind speed in knots becomes a colour, and what the stored wind settings do to that.
 * A speed is first placed on the stored threshold range, 10 to 30 when nothing usable is stored,
 * and that position from 0 to 1 is then looked up on a scale running from clear through green and
 * yellow to red. Speeds outside the range get their own low and max colours before the scale is
 * asked. The settings live in the shared user defaults, so the fixture clears its three keys
 * before each test. The last test draws the scale and reads pixels back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/GradientView.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/render/Snapshot.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::GradientView;
using app::WindThemeHelpers;

// The tolerance absorbs rounding in the blended channels; `where` names the table entry that
// failed, since one loop checks many.
void expectColour(const pf::Color& actual, const pf::Color& expected, const std::string& where) {
    EXPECT_NEAR(actual.red(), expected.red(), 1e-9) << where;
    EXPECT_NEAR(actual.green(), expected.green(), 1e-9) << where;
    EXPECT_NEAR(actual.blue(), expected.blue(), 1e-9) << where;
    EXPECT_NEAR(actual.alpha(), expected.alpha(), 1e-9) << where;
}

// The answer for a position that fits no segment of the scale: a negative one or NaN.
const pf::Color kPurple{0.5, 0, 0.5, 1};

class WindColoursTest : public ::testing::Test {
protected:
    // The defaults object is shared by the whole process, so values left by another test would
    // otherwise shift the range or the mode.
    WindColoursTest() {
        for (const char* key : {app::keys::kThresholdMin, app::keys::kThresholdMax, app::keys::kColorbarMode}) {
            defaults.removeObjectForKey(key);
        }
    }
    testsupport::TestEnvironment env;
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
};

}  // namespace

TEST_F(WindColoursTest, SpeedsAgainstTheDefaultRange) {
    const pf::Color& green = app::Colors::windThemeGreen();
    const pf::Color& yellow = app::Colors::windThemeYellow();
    // With the range 10 to 30 the position is (knots - 10) / 20: 12 gives 0.1, halfway from clear
    // to green, 14 gives 0.2, 20 gives 0.5 and 26 gives 0.8. Both ends belong to the range, so 30
    // is still red and only 30.01 takes the max colour. The value -9999 counts simply as a speed
    // below the range.
    const struct {
        double knots;
        pf::Color colour;
    } cases[] = {
        {9.99, app::Colors::windThemeLow()},
        {10, app::Colors::windThemeLow()},
        {12, {0, 86.0 / 255, 38.0 / 255, 0.5}},
        {14, green},
        {20, {(green.red() + yellow.red()) / 2, (green.green() + yellow.green()) / 2, (green.blue() + yellow.blue()) / 2, 1}},
        {26, yellow},
        {30, app::Colors::windThemeRed()},
        {30.01, app::Colors::windThemeMax()},
        {-9999, app::Colors::windThemeLow()},
    };
    for (const auto& c : cases) expectColour(WindThemeHelpers::mapWindColor(c.knots), c.colour, std::to_string(c.knots));
}

TEST_F(WindColoursTest, PositionsOnTheScaleTheLowerSegmentWinning) {
    // The segments meet at 0.2 and 0.8. Within the middle one, 0.5 lies at (0.5 - 0.2) / 0.6 = 0.5
    // of the way from green to yellow. Positions above 1 stay red here, because the max colour is
    // chosen by mapWindColor and not by the scale.
    const struct {
        double t;
        pf::Color colour;
    } cases[] = {
        {0, app::Colors::windThemeLow()},
        {0.1, {0, 86.0 / 255, 38.0 / 255, 0.5}},
        {0.2, app::Colors::windThemeGreen()},
        {0.5, GradientView::colorFrom(app::Colors::windThemeGreen(), app::Colors::windThemeYellow(), 0.5)},
        {0.8, app::Colors::windThemeYellow()},
        {1, app::Colors::windThemeRed()},
        {1.5, app::Colors::windThemeRed()},
        {-0.1, kPurple},
        {std::numeric_limits<double>::quiet_NaN(), kPurple},
    };
    for (const auto& c : cases) expectColour(GradientView::colorForValue(c.t), c.colour, std::to_string(c.t));
    // A quarter of the way from 2 to 6: 1.5 + 1.5 = 3, compared exactly.
    EXPECT_EQ(GradientView::lerp(2, 6, 0.25), std::fma(0.75, 2, 6 * 0.25));
}

TEST_F(WindColoursTest, TheRangeIsReadAtEveryCallWithDefaultsOnlyForNothingUsable) {
    defaults.setDouble(0.0, app::keys::kThresholdMin);
    defaults.setDouble(20.0, app::keys::kThresholdMax);
    EXPECT_EQ(WindThemeHelpers::thresholdMin(), 0.0);
    // In the range 0 to 20 a speed of 4 lies at 0.2, which is green; had the stored 0 been taken
    // for a missing value, 4 would be below 10 and clear.
    expectColour(WindThemeHelpers::mapWindColor(4), app::Colors::windThemeGreen(), "0 is honoured");
    defaults.removeObjectForKey(app::keys::kThresholdMin);
    defaults.removeObjectForKey(app::keys::kThresholdMax);
    EXPECT_EQ(WindThemeHelpers::thresholdMin(), 10.0);
    EXPECT_EQ(WindThemeHelpers::thresholdMax(), 30.0);
    // Text and infinity are both present in the store but unusable as a limit, so each reads as
    // its default.
    defaults.setObject(pf::Value("windy"), app::keys::kThresholdMin);
    defaults.setDouble(std::numeric_limits<double>::infinity(), app::keys::kThresholdMax);
    EXPECT_EQ(WindThemeHelpers::thresholdMin(), 10.0);
    EXPECT_EQ(WindThemeHelpers::thresholdMax(), 30.0);
}

TEST_F(WindColoursTest, EqualAndInvertedRanges) {
    defaults.setDouble(15, app::keys::kThresholdMin);
    defaults.setDouble(15, app::keys::kThresholdMax);
    // 15 is neither below nor above the range 15 to 15, so it reaches the division, and 0/0 is
    // NaN.
    expectColour(WindThemeHelpers::mapWindColor(15), kPurple, "0/0");
    expectColour(WindThemeHelpers::mapWindColor(14), app::Colors::windThemeLow(), "below");
    expectColour(WindThemeHelpers::mapWindColor(16), app::Colors::windThemeMax(), "above");
    defaults.setDouble(30, app::keys::kThresholdMin);
    defaults.setDouble(10, app::keys::kThresholdMax);
    // With 30 as minimum and 10 as maximum each speed is below the one or above the other, and 20
    // is both. Either outer colour is accepted, so the order of the two comparisons is left open,
    // but no blended colour may appear.
    for (const double knots : {5.0, 20.0, 35.0}) {
        const pf::Color colour = WindThemeHelpers::mapWindColor(knots);
        EXPECT_TRUE(colour == app::Colors::windThemeLow() || colour == app::Colors::windThemeMax()) << knots;
    }
}

TEST_F(WindColoursTest, ColourBarModes) {
    EXPECT_EQ(WindThemeHelpers::colorBarMode(), 0);
    // Mode 0 shows both bars, 1 the wind alone and 2 the gusts alone; the other values tried show
    // neither. A 2 stored as a floating-point number counts like the integer.
    const struct {
        pf::Value stored;
        bool wind, gusts;
    } cases[] = {{pf::Value(0), true, true}, {pf::Value(1), true, false}, {pf::Value(2), false, true},
                 {pf::Value(3), false, false}, {pf::Value(-1), false, false}, {pf::Value(std::nan("")), false, false},
                 {pf::Value(2.0), false, true}};
    for (const auto& c : cases) {
        defaults.setObject(c.stored, app::keys::kColorbarMode);
        const long long mode = WindThemeHelpers::colorBarMode();
        EXPECT_EQ(WindThemeHelpers::showsWindBar(mode), c.wind) << mode;
        EXPECT_EQ(WindThemeHelpers::showsGustBar(mode), c.gusts) << mode;
    }
}

TEST_F(WindColoursTest, TheScaleIsDrawnFromClearToRed) {
    // At 101 points wide, pixel n is sampled at (n + 0.5) / 101. Pixel 20 falls at 0.203 and pixel
    // 80 at 0.797, close to pure green and yellow. Pixel 0, at 0.005, already has an alpha of
    // about 6, hence the limit of 8.
    GradientView scale(pf::Rect{0, 0, 101, 4});
    const auto image = pf::ui::snapshot(scale, 1);
    ASSERT_TRUE(image);
    // Pixel centres lie half a point in, so the ends are a shade into the scale.
    EXPECT_LE(testsupport::pixelAt(*image, 0, 2)[3], 8);
    EXPECT_TRUE(testsupport::pixelNear(*image, 20, 2, {0, 172, 76, 255}, 4));
    EXPECT_TRUE(testsupport::pixelNear(*image, 80, 2, {225, 223, 3, 255}, 4));
    EXPECT_TRUE(testsupport::pixelNear(*image, 100, 2, {172, 0, 10, 255}, 8));
}
