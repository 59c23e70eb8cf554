/*
 * Checks what a wind box shows after a redraw: numbers in the chosen unit, colour bars by mode,
 * the direction arrow and the time. The tests write the settings to the user defaults, fill the
 * box with speeds, a direction and a time, and read its labels and views back. They also cover
 * values that mean "missing", a box with no time, and a box that is emptied and then filled again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/WindBox.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::WindBox;
using vbase::MeteoMapping;

constexpr double kNoonUTC = 1773144000;  // 10 March 2026, 12:00 UTC

// Members are built in the order declared, so the environment exists before the defaults and the
// box, and is destroyed after them.
class WindBoxTest : public ::testing::Test {
protected:
    // Fixes the starting settings for each test: no stored bar mode and wind unit 2. The box
    // already exists at this point, so tests rely on a later redraw to show settings.
    WindBoxTest() {
        defaults.removeObjectForKey(app::keys::kColorbarMode);
        defaults.setInteger(2, vbase::kKeyWind);
    }
    // The setters come first and redraw() last, so one drawing sees all the values. Settings a
    // test changes must be written before this call.
    void fill(double ff, double ffg, double direction) {
        box.setFf(ff);
        box.setFfg(ffg);
        box.setDirection(direction);
        box.setTime(pf::Date(kNoonUTC));
        box.setColorBarBorderColor(app::Colors::windThemeBorderNormal());
        box.redraw();
    }
    bool arrowHidden() const { return box.windView().windPfeil()->isHidden(); }

    testsupport::TestEnvironment env;
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    WindBox box{pf::Rect{0, 0, 110, 56}};
};

}  // namespace

TEST_F(WindBoxTest, BarsFollowTheMode) {
    const struct {
        int mode;
        bool wind, gusts;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        defaults.setInteger(c.mode, app::keys::kColorbarMode);
        fill(15.4, 22.6, 180);
        EXPECT_EQ(box.colorBarFF().isHidden(), !c.wind) << c.mode;
        EXPECT_EQ(box.colorBarFFG().isHidden(), !c.gusts) << c.mode;
        EXPECT_EQ(box.colorBarFF().layer().borderWidth(), 0.5);
        EXPECT_EQ(box.colorBarFF().layer().borderColor(), app::Colors::windThemeBorderNormal());
    }
}

TEST_F(WindBoxTest, NumbersInTheUsersUnit) {
    const struct {
        int unit;
        const char *ff, *ffg;
    } cases[] = {{2, "29", "42"}, {0, "5", "6"}, {1, "15", "23"}};
    for (const auto& c : cases) {
        defaults.setInteger(c.unit, vbase::kKeyWind);
        fill(15.4, 22.6, 180);
        EXPECT_EQ(box.ffLabel().text(), c.ff) << c.unit;
        EXPECT_EQ(box.ffgLabel().text(), c.ffg) << c.unit;
    }
    // A speed of 0.6 must give the same direction text as a speed of 0, even though a direction of
    // 180 is set.
    fill(0.6, 3, 180);
    EXPECT_EQ(box.windDirectionLabel().text(), MeteoMapping::windStringForSector(MeteoMapping::mapWindToSectorWithDir(180, 0)));
}

TEST_F(WindBoxTest, MissingSpeedAndDirections) {
    // Only the mean speed is missing. The gust still shows, 20 becoming "37" in unit 2, while the
    // arrow is hidden and the bar takes the lowest colour.
    fill(-9999, 20, 180);
    EXPECT_EQ(box.ffLabel().text(), "-");
    EXPECT_EQ(box.ffgLabel().text(), "37");
    EXPECT_EQ(box.timeLabel().text(), "-");
    EXPECT_TRUE(arrowHidden());
    EXPECT_EQ(box.colorBarFF().backgroundColor(), app::Colors::windThemeLow());
    // A variable direction with a speed keeps the arrow at its last turn.
    fill(12, 20, 45);
    fill(12, 20, 990);
    EXPECT_FALSE(arrowHidden());
    EXPECT_EQ(box.windDirectionLabel().text(), MeteoMapping::windStringForSector(MeteoMapping::mapWindToSectorWithDir(990, 12)));
    // A missing direction with a speed hides the arrow rather than turning it by -9999 degrees.
    fill(12, 20, -9999);
    EXPECT_TRUE(arrowHidden());
    // NaN and infinity are treated like the missing value, so neither reaches a label as a number.
    fill(std::nan(""), std::numeric_limits<double>::infinity(), std::nan(""));
    EXPECT_EQ(box.ffLabel().text(), "-");
    EXPECT_EQ(box.ffgLabel().text(), "-");
    EXPECT_TRUE(arrowHidden());
}

TEST_F(WindBoxTest, EmptyStateAndReuse) {
    box.setHideTime(false);
    fill(12, 20, 90);
    EXPECT_FALSE(box.timeLabel().isHidden());
    pf::DateFormatter expected;
    expected.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    // The zone is fixed in this formatter now, so its text does not follow the change of default
    // zone below.
    expected.setTimeZone(pf::TimeZone::defaultTimeZone());
    EXPECT_EQ(box.timeLabel().text(), expected.stringFromDate(pf::Date(kNoonUTC)));
    ASSERT_TRUE(box.timeZone());
    // The zone taken once stays.
    pf::Environment::current().setDefaultTimeZoneName("Asia/Tokyo");
    // Noon UTC would read as 21:00 in Tokyo, so a box that looked up the default zone again would
    // show a different time.
    fill(12, 20, 90);
    EXPECT_EQ(box.timeLabel().text(), expected.stringFromDate(pf::Date(kNoonUTC)));
    // Without a time the whole box is empty, although the speeds and direction from the last fill
    // are still set.
    box.setTime(std::nullopt);
    box.redraw();
    EXPECT_TRUE(box.colorBarFF().isHidden());
    EXPECT_TRUE(box.colorBarFFG().isHidden());
    EXPECT_EQ(box.ffLabel().text(), "-");
    EXPECT_EQ(box.ffgLabel().text(), "-");
    EXPECT_TRUE(box.timeLabel().isHidden());
    EXPECT_TRUE(arrowHidden());
    EXPECT_EQ(box.windDirectionLabel().text(), "-");
    EXPECT_EQ(box.maxLabel().text(), "max");
    box.setHideTime(true);
    // Filling the emptied box brings the arrow and the wind bar back, while the time stays hidden
    // because of the flag alone.
    fill(12, 20, 90);
    EXPECT_TRUE(box.timeLabel().isHidden());
    EXPECT_FALSE(arrowHidden());
    EXPECT_FALSE(box.colorBarFF().isHidden());
}
