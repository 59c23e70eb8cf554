/*
 * Puts a 200 by 100 picture view in a window and checks its zoom factor, its centre and whether
 * panning is attached after each gesture. Most gestures come from a simulated touch driver aimed
 * at the window; scales that fingers cannot produce are handed straight to the view's pinch
 * handler by a scripted recognizer. The fixture sets the view up once per test, so each test
 * starts at factor 1 around the home centre (100, 50).
 */
#include "Veltrano/media/photos/UIImageViewResizable.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/graphics/AffineTransform.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/PinchGestureRecognizer.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Point;

// A pinch whose states and scales the test sets, as no two fingers can: each state it reaches
// is reported to its action.
class ScriptedPinch : public pf::ui::PinchGestureRecognizer {
public:
    using PinchGestureRecognizer::PinchGestureRecognizer;
    // The scale must be set first, because setting the state is what runs the action, and the
    // action reads the scale.
    void report(State state, double scale) {
        setScale(scale);
        setState(state);
    }
};

class UIImageViewResizableTest : public ::testing::Test {
protected:
    // Runs after the members below are built, so the view and window already exist. Zooming is
    // switched on before the gestures are applied, and the view is then brought to its smallest
    // zoom.
    UIImageViewResizableTest() {
        window.addSubview(view);
        window.makeKeyAndVisible();
        view->setIsZoomable(true);
        view->applyGestures();
        view->scaleToMinimum();
    }

    // Panning is tied to the zoom: it must be attached above factor 1 and detached at 1, where the
    // centre has nowhere to go.
    void expectAt(double factor, Point centre) {
        EXPECT_DOUBLE_EQ(view->zoomFactor(), factor);
        EXPECT_DOUBLE_EQ(view->center().x, centre.x);
        EXPECT_DOUBLE_EQ(view->center().y, centre.y);
        EXPECT_EQ(view->isPanAttached(), factor > 1);
    }

    // Members are built in this order and destroyed in reverse, so the environment outlives the
    // window and the window outlives the driver that refers to it.
    testsupport::TestEnvironment environment;
    pf::ui::Window window;
    std::shared_ptr<app::UIImageViewResizable> view = std::make_shared<app::UIImageViewResizable>(pf::Rect{0, 0, 200, 100});
    pf::ui::testing::TouchDriver driver{window};
};

TEST_F(UIImageViewResizableTest, AllowedCentresKeepTheZoomedPictureOverItsHome) {
    struct Case {
        double factor;
        Point low, high;  // the corners of the allowed centres
    };
    // The centre may move from home by half of what the zoom adds to each side. At 2.5 the width
    // grows from 200 to 500, which allows 150 either way: 100 - 150 = -50 and 100 + 150 = 250.
    const Case cases[] = {{1, {100, 50}, {100, 50}}, {2.5, {-50, -25}, {250, 125}}, {4, {-200, -100}, {400, 200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        view->setTransform(pf::AffineTransform::scale(c.factor, c.factor));
        EXPECT_DOUBLE_EQ(view->zoomFactor(), c.factor);
        const Point low = view->constrictToBounds({-1000, -1000});
        const Point high = view->constrictToBounds({1000, 1000});
        EXPECT_EQ(low.x, c.low.x);
        EXPECT_EQ(low.y, c.low.y);
        EXPECT_EQ(high.x, c.high.x);
        EXPECT_EQ(high.y, c.high.y);
        // At factor 1 the range is a single point, so even half a unit is pulled back to 100; at
        // the larger factors the point lies inside and is returned unchanged.
        const Point inside = view->constrictToBounds({100.5, 50});
        EXPECT_EQ(inside.x, c.factor == 1 ? 100 : 100.5);
    }
}

TEST_F(UIImageViewResizableTest, PinchesStopAtFourAndSnapBackBelowOne) {
    expectAt(1, {100, 50});
    // The fingers spread to ten times their distance, which is cut to 4. The closing pinch then
    // asks for 4 × 0.1 = 0.4 and ends at 1.
    driver.pinch({100, 50}, 20, 200);
    expectAt(4, {100, 50});
    driver.pinch({100, 50}, 200, 20);
    expectAt(1, {100, 50});
}

TEST_F(UIImageViewResizableTest, PanningMovesTheZoomedPictureAndADoubleTapGoesHomeOrZooms) {
    driver.tap({100, 50}, 2);
    expectAt(4, {100, 50});
    driver.drag({100, 50}, {160, 90});
    expectAt(4, {160, 90});
    // The drag moves by (-1000, -950) from the centre (160, 90), far past the range allowed at
    // factor 4.
    driver.drag({100, 50}, {-900, -900});
    expectAt(4, {-200, -100});  // held at the corner of the allowed centres

    driver.wait(1);
    driver.tap({10, 10}, 2);
    expectAt(1, {100, 50});
    driver.wait(1);
    driver.tap({100, 50}, 2);
    expectAt(4, {100, 50});
}

TEST_F(UIImageViewResizableTest, ANonZoomableViewIgnoresEveryGesture) {
    view->setIsZoomable(false);
    driver.pinch({100, 50}, 20, 200);
    driver.tap({100, 50}, 2);
    expectAt(1, {100, 50});
    view->setIsZoomable(true);
    driver.wait(1);
    driver.tap({100, 50}, 2);
    expectAt(4, {100, 50});
    // Switching zooming off keeps the zoom already reached, but the drag no longer moves the
    // picture.
    view->setIsZoomable(false);
    driver.drag({100, 50}, {160, 90});
    expectAt(4, {100, 50});
}

TEST_F(UIImageViewResizableTest, APinchScaleOfNoSizeLeavesTheZoomAsItIs) {
    using State = pf::ui::GestureRecognizer::State;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double scales[] = {0, std::numeric_limits<double>::quiet_NaN(), kInfinity, -kInfinity};
    for (const double scale : scales) {
        SCOPED_TRACE(scale);
        auto pinch = std::make_shared<ScriptedPinch>(
            [this](pf::ui::GestureRecognizer& r) { view->pinch(static_cast<pf::ui::PinchGestureRecognizer&>(r)); });
        // Undoes the zoom and the shifted centre left by the previous scale in the loop.
        view->scaleToMinimum();
        view->setCenter({100, 50});
        pinch->report(State::Began, 1);
        pinch->report(State::Changed, 2.5);  // a real scale zooms, so the pinch reaches the view
        expectAt(2.5, {100, 50});
        // An off-home centre that factor 2.5 allows, so that a snap back home would show up as
        // well as a changed zoom.
        view->setCenter({150, 75});
        const pf::AffineTransform zoomed = view->transform();
        const pf::Rect frame = view->frame();
        // Both states are tried because a pinch may be corrected at its end as well as while it
        // moves.
        for (const State state : {State::Changed, State::Ended}) {
            pinch->report(state, scale);
            EXPECT_EQ(view->transform(), zoomed);
            EXPECT_EQ(view->frame(), frame);
            expectAt(2.5, {150, 75});
        }
    }
}

}  // namespace
