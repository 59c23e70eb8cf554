#include "Veltrano/wind/settings/WindMinMaxSlider.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/GradientView.h"
#include "Veltrano/wind/settings/WindMinMaxSliderDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::WindMinMaxSlider;
using pf::Point;

struct Recorder : app::WindMinMaxSliderDelegate {
    std::vector<double> mins;
    std::vector<double> maxs;
    void minimumValueChanged(double value) override { mins.push_back(value); }
    void maximumValueChanged(double value) override { maxs.push_back(value); }
};

pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }

class WindMinMaxSliderTest : public ::testing::Test {
protected:
    // The slider at (10, 100) in the window: 300 wide, 30 high, so 270 points span 90 knots.
    void place(const pf::Rect& frame = {10, 100, 300, 30}) {
        slider = std::make_shared<WindMinMaxSlider>(frame);
        window.addSubview(slider);
        window.makeKeyAndVisible();
        slider->setDelegate(&recorder);
        slider->setupSlider();
        slider->addTarget(pf::ui::Control::TouchUpInside, [this](pf::ui::Control&, const pf::ui::Event*) { ++upInside; });
    }
    // A point on the slider's centre line, in window coordinates.
    Point at(double x) const { return {slider->frame().x + x, slider->frame().y + 15}; }

    testsupport::TestEnvironment environment;
    pf::ui::Window window;
    pf::ui::testing::TouchDriver driver{window};
    std::shared_ptr<WindMinMaxSlider> slider;
    Recorder recorder;
    int upInside = 0;
    int notices = 0;
    pf::NotificationToken token = pf::NotificationCenter::defaultCenter().addObserver(
        app::WindThemeSettingsUpdatedNotification, nullptr, [this](const pf::Notification&) { ++notices; });
};

TEST_F(WindMinMaxSliderTest, StoredRangeIsReadWithItsLimits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::optional<double> min, max;
        double expectedMin, expectedMax;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 10, 30},  // fresh install
        {0, 90, 0, 90},
        {-4, 120, 0, 90},
        {50, 20, 50, 20},  // inverted pair kept until a drag
        {nan, std::numeric_limits<double>::infinity(), 10, 30},
        {12.5, 44.25, 12.5, 44.25},
        {200, -9999, 90, 0},  // ends beyond the other side of the scale stay on the track
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expectedMin << " " << c.expectedMax);
        defaults().removeObjectForKey(app::keys::kThresholdMin);
        defaults().removeObjectForKey(app::keys::kThresholdMax);
        if (c.min) defaults().setDouble(*c.min, app::keys::kThresholdMin);
        if (c.max) defaults().setDouble(*c.max, app::keys::kThresholdMax);
        WindMinMaxSlider made({0, 0, 300, 30});
        EXPECT_EQ(made.minimum(), 0);
        EXPECT_EQ(made.maximum(), 90);
        EXPECT_TRUE(made.drawBorder());
        EXPECT_EQ(made.minimumValue(), c.expectedMin);
        EXPECT_EQ(made.maximumValue(), c.expectedMax);
    }
}

TEST_F(WindMinMaxSliderTest, GeometryMapsTheTrackBothWaysAndLaysOutTheBars) {
    place();
    EXPECT_DOUBLE_EQ(slider->calculatePosition(30), 105);
    EXPECT_DOUBLE_EQ(slider->calculatePosition(0), 15);
    EXPECT_DOUBLE_EQ(slider->calculatePosition(90), 285);
    for (double v : {0.0, 7.5, 30.0, 61.0, 90.0}) EXPECT_NEAR(slider->calculateValue(slider->calculatePosition(v)), v, 1e-9);
    EXPECT_EQ(slider->calculateValue(-50), 0);
    EXPECT_EQ(slider->calculateValue(1000), 90);

    // Back to front: red bar, white bar, scale, lower thumb, upper thumb; built again, not doubled.
    slider->setupSlider();
    const auto& parts = slider->subviews();
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0].get(), &slider->redBar());
    EXPECT_EQ(parts[1].get(), &slider->whiteBar());
    EXPECT_EQ(parts[2].get(), &slider->gradientView());
    EXPECT_EQ(parts[3].get(), &slider->minSlider());
    EXPECT_EQ(parts[4].get(), &slider->maxSlider());
    EXPECT_NE(slider->minSlider().image(), nullptr);
    EXPECT_NE(slider->maxSlider().image(), nullptr);

    // Thumbs at 10 and 30 knots: centres 45 and 105.
    EXPECT_EQ(slider->minSlider().frame(), (pf::Rect{30, 0, 30, 30}));
    EXPECT_EQ(slider->maxSlider().frame(), (pf::Rect{90, 0, 30, 30}));
    EXPECT_EQ(slider->whiteBar().frame(), (pf::Rect{15, 7.5, 30, 15}));
    EXPECT_EQ(slider->gradientView().frame(), (pf::Rect{44, 7.5, 62, 15}));
    EXPECT_EQ(slider->redBar().frame(), (pf::Rect{44, 7.5, 242, 15}));
    EXPECT_EQ(slider->redBar().layer().borderWidth(), 1);
    slider->setDrawBorder(false);
    slider->rearrangeBars();
    EXPECT_EQ(slider->gradientView().layer().borderWidth(), 0);
}

TEST_F(WindMinMaxSliderTest, DraggingStoresEveryAcceptedMoveAndAnnouncesOnceOnRelease) {
    place();
    EXPECT_FALSE(defaults().objectForKey(app::keys::kThresholdMax).isNumber());
    // The finger sets the value: 240 is 75 knots.
    driver.drag(at(105), at(240), 0.25, 5);
    EXPECT_DOUBLE_EQ(slider->maximumValue(), 75);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey(app::keys::kThresholdMax), 75);
    EXPECT_EQ(slider->maxSlider().frame().x, 225);
    EXPECT_EQ(recorder.maxs.size(), 5u);
    EXPECT_TRUE(recorder.mins.empty());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(slider->trackingSlider(), nullptr);

    driver.drag(at(45), at(150), 0.25, 5);
    EXPECT_DOUBLE_EQ(slider->minimumValue(), 45);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey(app::keys::kThresholdMin), 45);
    ASSERT_FALSE(recorder.mins.empty());
    EXPECT_DOUBLE_EQ(recorder.mins.back(), 45);
    // The scale now runs from the lower thumb's centre to the upper one's.
    EXPECT_EQ(slider->whiteBar().frame().width, 135);
    EXPECT_EQ(slider->gradientView().frame(), (pf::Rect{149, 7.5, 92, 15}));
    EXPECT_EQ(notices, 2);

    // The lower thumb may cover the upper one (equal left edges, equal values) and then wins the touch.
    driver.drag(at(150), at(240), 0.25, 2);
    EXPECT_EQ(slider->minSlider().frame().x, slider->maxSlider().frame().x);
    EXPECT_DOUBLE_EQ(slider->minimumValue(), slider->maximumValue());
    driver.drag(at(240), at(60), 0.25, 4);
    EXPECT_DOUBLE_EQ(slider->minimumValue(), 15);
    EXPECT_DOUBLE_EQ(slider->maximumValue(), 75);
    EXPECT_EQ(notices, 4);
}

TEST_F(WindMinMaxSliderTest, MovesPastTheLimitsAreRefusedAndTheEndsAreNeverStored) {
    place();
    // Upper thumb towards the end in one jump past it: the last accepted move holds.
    driver.drag(at(105), at(255), 0.25, 1);
    const double upper = slider->maximumValue();
    EXPECT_DOUBLE_EQ(upper, 80);
    driver.drag(at(255), at(299), 0.25, 1);
    EXPECT_EQ(slider->maximumValue(), upper);
    EXPECT_EQ(slider->maxSlider().frame().x, 240);
    // Upper thumb can only come as close as the lower thumb's right edge.
    driver.drag(at(255), at(40), 0.25, 1);
    EXPECT_EQ(slider->maximumValue(), upper);
    // Lower thumb towards the start: its left edge must stay right of 0.
    driver.drag(at(45), at(15), 0.25, 1);
    EXPECT_GT(slider->minimumValue(), 0);
    EXPECT_EQ(slider->minimumValue(), 10);
    driver.drag(at(45), at(16), 0.25, 1);
    EXPECT_GT(defaults().doubleForKey(app::keys::kThresholdMin), 0);
    EXPECT_LT(defaults().doubleForKey(app::keys::kThresholdMax), 90);
    // One notice per release, also when no move was accepted.
    EXPECT_EQ(notices, 5);
}

TEST_F(WindMinMaxSliderTest, TouchesOffTheThumbsAndSlidersWithoutRoomChangeNothing) {
    place();
    driver.drag(at(200), at(60), 0.25, 3);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(upInside, 1);  // the control's own release event, not ours
    EXPECT_FALSE(defaults().objectForKey(app::keys::kThresholdMin).isNumber());
    EXPECT_EQ(slider->minimumValue(), 10);

    for (const pf::Rect frame : {pf::Rect{10, 200, 30, 30}, pf::Rect{10, 200, 20, 30}, pf::Rect{10, 200, 0, 0}}) {
        SCOPED_TRACE(frame.width);
        slider->removeFromSuperview();
        place(frame);
        driver.drag(at(frame.width / 2), at(frame.width / 2 + 5), 0.25, 3);
        for (const double stored : {defaults().doubleForKey(app::keys::kThresholdMin), defaults().doubleForKey(app::keys::kThresholdMax)})
            EXPECT_EQ(stored, 0);
    }
}

TEST_F(WindMinMaxSliderTest, ACancelledDragSendsTouchUpInsideAndAnnouncesOnce) {
    place();
    driver.down({at(105)});
    driver.move({at(150)});
    EXPECT_DOUBLE_EQ(slider->maximumValue(), 45);
    driver.cancel();
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(slider->trackingSlider(), nullptr);
}

}  // namespace
