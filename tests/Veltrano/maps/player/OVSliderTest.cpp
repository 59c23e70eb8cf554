/*
 * Drives the player's slider through touch positions, real touches in a window and rendered
 * pictures. Positions turn into whole indices along the path of the thumb's centre, and the
 * annotation layer has to line up with that same path. The forecast start set on the slider goes
 * to both the yellow bar and the annotations, so the two change over together. Touch cases need a
 * visible window, while conversion, layout and snapshots work on the bare slider.
 */
#include "Veltrano/maps/player/OVSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Veltrano/maps/player/HoverView.h"
#include "Veltrano/maps/player/OVSliderAnnotations.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::OVSlider;
using pf::ui::Control;

constexpr pf::Rect kFrame{0, 0, 300, 50};

class OVSliderTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
    // Declared after the environment, so the slider is made once the environment stands and is
    // gone before it.
    std::shared_ptr<OVSlider> slider = std::make_shared<OVSlider>(kFrame);
};

TEST_F(OVSliderTest, ATouchPositionBecomesTheNearestIndexWithinTheRange) {
    struct Case {
        double minimum;
        double maximum;
        double width;
        double x;
        double value;
    };
    // The thumb is 28 points wide: its centre travels from 14 to width - 14.
    const std::vector<Case> cases = {
        {0, 10, 300, 14, 0},      // half the thumb from the left edge: the minimum
        {0, 10, 300, 150, 5},
        {0, 10, 300, 82, 3},      // 2.5 exactly: halves go away from zero
        {0, 10, 300, 81.9, 2},
        {0, 10, 300, 286, 10},
        {0, 10, 300, 900, 10},    // beyond the right end
        {0, 10, 300, -50, 0},
        {2, 10, 300, 20, 2},      // below the minimum
        {0, 0, 300, 200, 0},      // a maximum of 0 takes every touch to 0
        {3, 8, 28, 20, 3},        // a track without room: the minimum
        {3, 8, 10, 20, 3},
        {0, 10, 300, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        slider->setFrame({0, 0, c.width, 50});
        // One slider serves all cases. With the maximum set first, a minimum of 3 meets the new
        // maximum of 8 and not the 0 of an earlier case.
        slider->setMaximumValue(c.maximum);
        slider->setMinimumValue(c.minimum);
        EXPECT_EQ(slider->convertTouchXPositionToValue(c.x), c.value)
            << "min " << c.minimum << " max " << c.maximum << " width " << c.width << " x " << c.x;
    }
}

TEST_F(OVSliderTest, TheAnnotationsReachPastBothEndsAndStartAtTheThumbCentre) {
    ASSERT_EQ(slider->subviews().size(), 1u);
    EXPECT_EQ(slider->subviews().front().get(), &slider->annotationsView());
    slider->layoutIfNeeded();
    // The layer begins 10 points left of the slider, so its offset of 24 falls on 24 - 10 = 14 in
    // the slider, the thumb's centre at the minimum.
    EXPECT_EQ(slider->annotationsView().offset(), 24);
    EXPECT_EQ(slider->annotationsView().frame(), (pf::Rect{-10, 0, 320, 50}));
    // The constructor has already added the layer, so waking from a nib afterwards must not add a
    // second one.
    slider->awakeFromNib();
    EXPECT_EQ(slider->subviews().size(), 1u) << "one annotation layer however the slider was made";
    // The layer covers the slider and more, so it must leave the touches to the slider beneath it.
    EXPECT_FALSE(slider->annotationsView().isUserInteractionEnabled());
}

TEST_F(OVSliderTest, ATouchJumpsToItsIndexAndLiftingSendsTouchUpInsideOnce) {
    auto window = std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 400, 200}, 2));
    slider->setFrame({50, 50, 300, 50});
    slider->setMaximumValue(10);
    window->addSubview(slider);
    window->makeKeyAndVisible();
    std::vector<double> changes;
    int ups = 0;
    slider->addTarget(Control::ValueChanged, [&](Control&, const pf::ui::Event*) { changes.push_back(slider->value()); });
    slider->addTarget(Control::TouchUpInside, [&](Control&, const pf::ui::Event*) { ++ups; });

    pf::ui::testing::TouchDriver fingers(*window);
    // Far from the thumb, which the standard tracking would not take.
    fingers.down({{50 + 232, 75}});
    EXPECT_EQ(slider->value(), 8);
    fingers.move({{50 + 234, 75}});  // the same index: nothing sent
    fingers.move({{50 + 150, 75}});
    // The finger is now at x = 10, left of the slider's frame. The value stops at 0, and lifting
    // here still has to count as TouchUpInside.
    fingers.move({{50 - 40, 75}});
    EXPECT_EQ(changes, (std::vector<double>{8, 5, 0}));
    EXPECT_EQ(ups, 0);
    fingers.up();
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(slider->value(), 0);

    // Index 0 is already set, so no ValueChanged follows, but the lift is reported all the same.
    fingers.tap({50 + 14, 75});  // on the value already shown
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(ups, 2);
}

TEST_F(OVSliderTest, TheForecastBarRunsFromXstartToTheRightEndUnderTheThumb) {
    struct Case {
        double xstart;
        double stored;
        bool left;   // at x 100
        bool right;  // at x 250
    };
    // A negative start is stored as 0 and fills the bar from the left end. A start above 1 is kept
    // as it is and shows no bar, just like 1.
    const std::vector<Case> cases = {{1, 1, false, false}, {0.5, 0.5, false, true}, {-1, 0, true, true}, {1.5, 1.5, false, false}};
    const testsupport::Pixel yellow{255, 221, 0, 255};
    for (const Case& c : cases) {
        slider->setXstart(c.xstart);
        EXPECT_EQ(slider->xstart(), c.stored);
        EXPECT_EQ(slider->annotationsView().xstartForecast(), c.stored);
        // At scale 1 a point is one pixel, so the positions below can be read as slider
        // coordinates.
        const auto picture = pf::ui::snapshot(*slider, 1);
        ASSERT_TRUE(picture);
        // The row just under the track, inside the bar.
        EXPECT_EQ(testsupport::pixelAt(*picture, 100, 26) == yellow, c.left) << c.xstart;
        EXPECT_EQ(testsupport::pixelAt(*picture, 250, 26) == yellow, c.right) << c.xstart;
        // The value is 0, so the thumb's centre is at 14. With a stored start of 0 the bar runs
        // beneath it, and white here shows that the thumb is drawn on top.
        EXPECT_TRUE(testsupport::pixelNear(*picture, 14, 26, testsupport::kWhitePixel, 4)) << "the thumb stays whole";
        EXPECT_NE(testsupport::pixelAt(*picture, 299, 26), yellow) << "rounded short of the right edge";
    }
}

TEST_F(OVSliderTest, TheHoverPanelIsTranslucentBlackWithRoundedCorners) {
    app::HoverView hover(pf::Rect{0, 0, 100, 40});
    // Called by hand, because the panel is built in code here and no nib wakes it.
    hover.awakeFromNib();
    ASSERT_TRUE(hover.backgroundColor());
    EXPECT_EQ(*hover.backgroundColor(), pf::Color::colorWithWhite(0, 0.6));
    EXPECT_EQ(hover.layer().cornerRadius(), 5);
}

}  // namespace
