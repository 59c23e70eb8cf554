/*
 * Drives the wind arrow view through its setters and reads back the picture's turn, the labels and
 * the spoken text. Direction and speed arrive separately: the speed feeds the sector text that is
 * written with a direction, and a speed given as text is also parsed to a number. An animated
 * direction starts a chain of swings, which the tests follow by moving the run loop's time
 * forward. The unit comes from the user defaults, and spoken text depends on the device's screen
 * reader flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/view/Device.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::OVWindArrow;
using vbase::MeteoMapping;

// The turn of the arrow picture's model transform, in whole degrees from 0 to 359.
int shownDegrees(const OVWindArrow& arrow) {
    const pf::AffineTransform& t = arrow.windPfeil()->transform();
    // atan2 answers from -180 to 180, so the result is rounded and brought into range. A turn of
    // 355 comes back as about -5; -5 % 360 stays -5 in C++, and adding 360 before the second
    // remainder gives 355.
    const double degrees = std::atan2(t.b, t.a) * 180 / std::numbers::pi;
    return (static_cast<int>(std::lround(degrees)) % 360 + 360) % 360;
}

class WindArrowTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the arrow exists before the unit is stored.
    // That works because the unit is read when a speed is set.
    WindArrowTest() { pf::UserDefaults::standardUserDefaults().setInteger(2, vbase::kKeyWind); }
    // The device is shared, so a test that switched the reader on must not leave it on for the
    // next.
    ~WindArrowTest() override { pf::ui::Device::currentDevice().setVoiceOverRunning(false); }
    static void advance(double seconds) { pf::RunLoop::main().advance(seconds); }

    testsupport::TestEnvironment env;
    // The unit and sector labels are requested here because the tests read them; the form made
    // from a frame has neither.
    OVWindArrow arrow{OVWindArrow::NibParts{.unit = true, .sector = true}};
};

}  // namespace

TEST_F(WindArrowTest, TheCodeMadeFormHasItsFourPartsAndNoPictures) {
    const pf::Rect frame{1, 2, 30, 40};
    OVWindArrow made(frame);
    // The count is asserted, not just expected, since the lines below index into the list.
    ASSERT_EQ(made.subviews().size(), 4u);
    EXPECT_EQ(made.subviews()[0].get(), made.windBg());
    EXPECT_EQ(made.subviews()[1].get(), made.windPfeil());
    EXPECT_EQ(made.subviews()[2].get(), made.windSpeedLabel());
    EXPECT_EQ(made.subviews()[3].get(), made.windSpeedMaxLabel());
    for (const auto& part : made.subviews()) EXPECT_EQ(part->frame(), frame);
    EXPECT_EQ(made.windPfeil()->image(), nullptr);
    EXPECT_FALSE(made.isUserInteractionEnabled());
    EXPECT_EQ(made.directionlabel(), nullptr);
    EXPECT_EQ(made.windSpeedUnitsLabel(), nullptr);
    // Without its caption label "Gusts" has nowhere to go; with one it is set once woken.
    made.setWindSpeedMaxDescLabel(std::make_shared<pf::ui::Label>());
    made.awakeFromNib();
    EXPECT_EQ(made.windSpeedMaxDescLabel()->text(), app::ForecastTexts::localized("Gusts"));
}

TEST_F(WindArrowTest, DirectionsAgainstSpeeds) {
    const std::optional<double> directions[] = {std::nullopt, 990, -9999, 0, 90, 270, 355};
    const std::optional<double> speeds[] = {std::nullopt, 0, 5, 12};
    for (const auto& direction : directions) {
        for (const auto& speed : speeds) {
            // Each round first turns to 45, so that an unusable direction has a known turn to
            // leave in place. The speed is set before the direction under test because the sector
            // text depends on both.
            arrow.setDirection(45.0);
            arrow.setNumSpeed(speed);
            arrow.setDirection(direction);
            const std::string where = std::to_string(direction.value_or(-1)) + " at " + std::to_string(speed.value_or(-1));
            // The values 990 and -9999 count as no direction, just like an empty one.
            const bool usable = direction && *direction != 990 && *direction != -9999;
            EXPECT_EQ(arrow.windPfeil()->isHidden(), !usable) << where;
            if (!usable) {
                EXPECT_EQ(arrow.directionlabel()->text(), "") << where;
                // The last turn stays.
                EXPECT_EQ(shownDegrees(arrow), 45) << where;
                continue;
            }
            EXPECT_EQ(shownDegrees(arrow), static_cast<int>(*direction) % 360) << where;
            // An absent speed counts as 0 when the sector is chosen.
            const int sector = MeteoMapping::mapWindToSectorWithDir(static_cast<int>(*direction), static_cast<int>(speed.value_or(0)));
            EXPECT_EQ(arrow.directionlabel()->text(), MeteoMapping::windStringForSector(sector)) << where;
        }
    }
    arrow.setNumSpeed(12.0);
    arrow.setDirection(270.0);
    EXPECT_EQ(arrow.directionlabel()->text(), MeteoMapping::windStringForSector(MeteoMapping::mapWindToSectorWithDir(270, 12)));
    arrow.setNumSpeed(5.0);
    arrow.setDirection(355.0);
    // At a speed of 5, 355 degrees gets the text of sector 0, so the sectors wrap round at the top
    // of the circle.
    EXPECT_EQ(arrow.directionlabel()->text(), MeteoMapping::windStringForSector(0));
    // Numbers no integer holds are no direction.
    for (const double odd : {std::nan(""), std::numeric_limits<double>::infinity(), 1e12}) {
        arrow.setDirection(odd);
        EXPECT_TRUE(arrow.windPfeil()->isHidden()) << odd;
        // The stored direction is empty too, so the odd number is not kept. Converting such a
        // double to an int would be undefined behaviour in C++, which is why it has to be turned
        // away before any cast.
        EXPECT_FALSE(arrow.direction()) << odd;
    }
}

TEST_F(WindArrowTest, SpeedTexts) {
    const struct {
        std::optional<std::string> text;
        std::optional<double> number;
    } cases[] = {{"12", 12.0}, {"-", std::nullopt}, {std::nullopt, std::nullopt}, {"12 km/h", std::nullopt},
                 {"+7", 7.0}, {"-3", -3.0}, {"", std::nullopt}, {"1234567890123456789012345", std::nullopt}, {" 5", std::nullopt}};
    // The whole text must be a number, with an optional sign: a trailing unit, a leading space or
    // 25 digits give none. The label shows the text as it came either way, and the unit is written
    // even when nothing could be parsed.
    for (const auto& c : cases) {
        arrow.setWindSpeed(c.text);
        EXPECT_EQ(arrow.numSpeed(), c.number) << c.text.value_or("(none)");
        EXPECT_EQ(arrow.windSpeedLabel()->text(), c.text.value_or("")) << c.text.value_or("(none)");
        EXPECT_EQ(arrow.windSpeedLabel()->accessibilityLabel(), c.text.value_or(""));
        EXPECT_EQ(arrow.windSpeedUnitsLabel()->text(), MeteoMapping::windUnitForUnit(2));
    }
    // The unit is read again at every set.
    pf::UserDefaults::standardUserDefaults().setInteger(1, vbase::kKeyWind);
    arrow.setWindSpeedMax(std::string("20"));
    EXPECT_EQ(arrow.numSpeedMax(), 20.0);
    arrow.setWindSpeed(std::string("9"));
    EXPECT_EQ(arrow.windSpeedUnitsLabel()->text(), MeteoMapping::windUnitForUnit(1));
}

TEST_F(WindArrowTest, TheSwingSettlesOnTheDirection) {
    // The swing begins five degrees past the target and then goes five below it. These are the
    // turns stored in the model, not the position drawn midway through an animation, so 95 is
    // there at once.
    arrow.setDirection(90.0, true);
    EXPECT_EQ(shownDegrees(arrow), 95);
    advance(0.25);
    EXPECT_EQ(shownDegrees(arrow), 85);
    ASSERT_NE(arrow.windPfeil()->layer().animationForKey("transform"), nullptr);
    advance(22);
    EXPECT_EQ(shownDegrees(arrow), 90);
    // By now 23.25 seconds have passed; the turn has settled and the animation is gone from the
    // layer.
    advance(1);
    EXPECT_EQ(shownDegrees(arrow), 90);
    EXPECT_EQ(arrow.windPfeil()->layer().animationForKey("transform"), nullptr);
}

TEST_F(WindArrowTest, AnInterruptedSwingTurnsStraightToItsDirection) {
    arrow.setDirection(90.0, true);
    advance(0.1);
    // Removing the animations cuts the current step short, and running the loop until idle
    // delivers its completion. The further 30 seconds show that no left-over step turns the arrow
    // again.
    arrow.windPfeil()->layer().removeAllAnimations();
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(shownDegrees(arrow), 90);
    advance(30);
    EXPECT_EQ(shownDegrees(arrow), 90);
}

TEST_F(WindArrowTest, ASecondUpdateDuringTheSwingLeavesTheNewestDirection) {
    arrow.setDirection(90.0, true);
    advance(1);
    arrow.setDirection(180.0, true);
    // The first chain goes on (it is not cancelled); the newest direction is the one kept.
    advance(30);
    // Thirty seconds is more than the 23.25 after which a single swing is over, so both chains
    // have run out before this check.
    EXPECT_EQ(shownDegrees(arrow), 180);
    EXPECT_EQ(arrow.direction(), 180.0);
}

TEST_F(WindArrowTest, TheArrowSpeaksOnlyWhileTheReaderRunsAndAsTheSpeedIsShown) {
    arrow.setNumSpeed(10.0);
    arrow.setDirection(200.0);
    EXPECT_EQ(arrow.windPfeil()->accessibilityLabel(), "");
    pf::ui::Device::currentDevice().setVoiceOverRunning(true);
    // The same direction is given once more now that the reader runs, and this time the spoken
    // text is written. The speed of 10 was set as a number, so it is spoken through the unit's
    // formatting.
    arrow.setDirection(200.0);
    const std::string format = app::ForecastTexts::localized("Wind:%d degrees %@");
    EXPECT_EQ(arrow.windPfeil()->accessibilityLabel(),
              pf::format(format, 200, MeteoMapping::formattedWindString(10.0, 2)));
    // A text already in the user's unit is spoken as shown, not converted again.
    arrow.setWindSpeed(std::string("19"));
    arrow.setDirection(200.0);
    EXPECT_EQ(arrow.windPfeil()->accessibilityLabel(), pf::format(format, 200, "19 " + MeteoMapping::windUnitForUnit(2)));
    arrow.setWindSpeed(std::string("-"));
    arrow.setDirection(std::nullopt);
    // Without a direction the spoken degrees are 0, and a speed text that is no number is spoken
    // without a unit.
    EXPECT_EQ(arrow.windPfeil()->accessibilityLabel(), pf::format(format, 0, "-"));
}
