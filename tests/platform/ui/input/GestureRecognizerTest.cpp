/*
 * Feeds simulated touches through a window to a view with gesture recognisers and checks which
 * gestures are recognised, in what order, and what is left for the view itself. The view and the
 * recognisers' callbacks write to one shared log, so a test can see, for instance, that a
 * recogniser reports before the view's touches are cancelled. Exact comparisons check a whole
 * sequence, while counting is used where other entries may come in between. The driver's wait
 * calls separate gestures in time, which matters because quick taps add up.
 */
#include "platform/ui/input/GestureRecognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/PinchGestureRecognizer.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::ui::GestureRecognizer;
using pf::ui::PanGestureRecognizer;
using pf::ui::PinchGestureRecognizer;
using pf::ui::SwipeGestureRecognizer;
using pf::ui::TapGestureRecognizer;
using pf::ui::Touches;
using pf::ui::View;
using pf::ui::Window;
using pf::ui::testing::TouchDriver;
using State = GestureRecognizer::State;

// Gives readable log entries and failure messages. The switch has no default, so compilers can
// warn when a state is added; the "?" is reached only by a value outside those listed.
const char* name(State s) {
    switch (s) {
    case State::Possible: return "possible";
    case State::Began: return "began";
    case State::Changed: return "changed";
    case State::Ended: return "ended";
    case State::Cancelled: return "cancelled";
    case State::Failed: return "failed";
    }
    return "?";
}

// Writes down the touches it hears, to see what recognisers leave to views.
class TouchLog : public View {
public:
    // The touch overrides do not call the base class, so touches that arrive here go no further up
    // the responder chain.
    TouchLog(const Rect& frame, std::vector<std::string>& log) : View(frame), log_(log) {}
    void touchesBegan(const Touches&, const pf::ui::Event*) override { log_.push_back("view began"); }
    void touchesMoved(const Touches&, const pf::ui::Event*) override { log_.push_back("view moved"); }
    void touchesEnded(const Touches&, const pf::ui::Event*) override { log_.push_back("view ended"); }
    void touchesCancelled(const Touches&, const pf::ui::Event*) override { log_.push_back("view cancelled"); }

private:
    std::vector<std::string>& log_;
};

class GestureTest : public ::testing::Test {
protected:
    // Runs after all members are initialised, so the window and the target both exist here,
    // although they are declared further down.
    GestureTest() {
        window.addSubview(target);
        window.makeKeyAndVisible();
    }

    // Creates a recogniser that logs its label and its state at the moment of each callback, and
    // adds it to the target. The label is captured by value because the callback outlives this
    // call; the log is reached through the fixture.
    template <typename R>
    std::shared_ptr<R> attach(const std::string& label) {
        auto recognizer = std::make_shared<R>([this, label](GestureRecognizer& r) { log.push_back(label + " " + name(r.state())); });
        target->addGestureRecognizer(recognizer);
        return recognizer;
    }

    testsupport::TestEnvironment env;
    std::vector<std::string> log;
    Window window;
    // Has to stay below log, to which the view keeps a reference.
    std::shared_ptr<TouchLog> target = std::make_shared<TouchLog>(Rect{0, 0, 320, 480}, log);
    TouchDriver driver{window};
};

TEST_F(GestureTest, ASingleTapWaitingForADoubleFiresOnlyOnceTheDoubleFails) {
    auto single = attach<TapGestureRecognizer>("single");
    auto twice = attach<TapGestureRecognizer>("double");
    twice->setNumberOfTapsRequired(2);
    // Makes the single tap wait: it may fire only after the double tap has failed, otherwise each
    // double tap would also count as a single one.
    single->requireGestureRecognizerToFail(twice);

    driver.tap({100, 100});
    EXPECT_EQ(std::ranges::count(log, "single ended"), 0) << "held back while the double may still come";
    // Once the interval has passed without a second tap, the double fails and the held-back single
    // fires. Both are then expected back in Possible, ready for the next touches.
    driver.wait(TapGestureRecognizer::kMultiTapInterval);
    EXPECT_EQ(std::ranges::count(log, "single ended"), 1);
    EXPECT_EQ(std::ranges::count(log, "double ended"), 0);
    EXPECT_EQ(single->state(), State::Possible);
    EXPECT_EQ(twice->state(), State::Possible);

    log.clear();
    driver.tap({100, 100}, 2);
    driver.wait(1);
    EXPECT_EQ(std::ranges::count(log, "double ended"), 1);
    EXPECT_EQ(std::ranges::count(log, "single ended"), 0);

    // Both start afresh: a later single tap fires the single again.
    log.clear();
    driver.tap({100, 100});
    driver.wait(1);
    EXPECT_EQ(std::ranges::count(log, "single ended"), 1);
}

TEST_F(GestureTest, TapsCountTapsAndFingersAndFailOnMovement) {
    auto one = attach<TapGestureRecognizer>("one");
    auto two = attach<TapGestureRecognizer>("two fingers");
    two->setNumberOfTouchesRequired(2);

    // One tap with two fingers. The view gets both touches in a single "view began", and the
    // one-finger recogniser logs nothing: its failure is not reported to its target. The
    // cancellation comes after the recogniser's own report.
    driver.tap({50, 50}, 1, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"view began", "two fingers ended", "view cancelled"}));
    log.clear();
    driver.wait(1);
    driver.tap({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"view began", "one ended", "view cancelled"}));

    log.clear();
    driver.wait(1);
    // One point beyond the movement a tap allows. As no recogniser takes the touch, the view hears
    // a normal end, not a cancellation.
    driver.drag({50, 50}, {50, 50 + TapGestureRecognizer::kAllowableMovement + 1}, 0.1, 2);
    EXPECT_EQ(std::ranges::count(log, "one ended"), 0);
    EXPECT_EQ(log.back(), "view ended");
}

// The counter view is added after the target and lies above it, so it gets these touches. It
// stores the tap count seen at the end of each touch: three quick taps give 3, and a tap after a
// pause starts again at 1.
TEST_F(GestureTest, TouchesKeepTheirTapCountAcrossQuickTaps) {
    int lastCount = 0;
    class Counter : public View {
    public:
        explicit Counter(int& count) : View(Rect{0, 0, 100, 100}), count_(count) {}
        void touchesEnded(const Touches& touches, const pf::ui::Event*) override { count_ = touches.front()->tapCount(); }

    private:
        int& count_;
    };
    window.addSubview(std::make_shared<Counter>(lastCount));
    driver.tap({10, 10}, 3);
    EXPECT_EQ(lastCount, 3);
    driver.wait(1);
    driver.tap({10, 10});
    EXPECT_EQ(lastCount, 1);
    // A drag is no tap: a quick tap after it counts from one.
    driver.drag({10, 10}, {10, 60}, 0.1, 2);
    // Placed exactly where the drag ended and without a wait, so neither distance nor time can
    // explain the count of 1; only the earlier movement can.
    driver.tap({10, 60});
    EXPECT_EQ(lastCount, 1);
}

TEST_F(GestureTest, ADrivenDragPansInOrderWithTranslationAndVelocity) {
    auto pan = std::make_shared<PanGestureRecognizer>();
    std::vector<Point> translations;
    Point releaseVelocity;
    pan->addTarget([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        log.push_back(std::string("pan ") + name(r.state()));
        translations.push_back(p.translationInView(target.get()));
        // The velocity is read inside the callback, while the recogniser is still in Ended; after
        // the gesture it is back in Possible.
        if (r.state() == State::Ended) releaseVelocity = p.velocityInView(target.get());
    });
    target->addGestureRecognizer(pan);

    driver.drag({100, 300}, {100, 100}, 0.25, 10);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "view began");
    EXPECT_EQ(log[1], "pan began");
    EXPECT_EQ(log[2], "view cancelled") << "the pan takes the touch from the view";
    EXPECT_EQ(log.back(), "pan ended");
    // Everything between the cancellation and the final entry must be "pan changed". Writing i + 1
    // < size avoids an unsigned subtraction; with the minimum of four entries the loop does not
    // run.
    for (std::size_t i = 3; i + 1 < log.size(); ++i) EXPECT_EQ(log[i], "pan changed");
    // From y = 300 to y = 100 is -200, the full way from the first touch: the movement spent
    // before the pan began is counted too.
    EXPECT_EQ(translations.back(), (Point{0, -200}));
    // 200 points in 0.25 s, up.
    EXPECT_NEAR(releaseVelocity.y, -800, 80);
    // The release speed expected above is -200 / 0.25 = -800 points per second, with 10 percent
    // tolerance. Sideways there was no movement, so only rounding is allowed for.
    EXPECT_NEAR(releaseVelocity.x, 0, 1e-9);
    EXPECT_EQ(pan->state(), State::Possible);
}

// A second target on the pan records the translation as seen from a view scaled by two. The zoomed
// view serves as a measure only; the recogniser stays attached to the target.
TEST_F(GestureTest, SetTranslationAndViewsOfOtherScalesMeasureTheSameDrag) {
    auto pan = attach<PanGestureRecognizer>("pan");
    auto zoomed = std::make_shared<View>(Rect{0, 0, 100, 100});
    zoomed->setTransform(pf::AffineTransform::scale(2, 2));
    target->addSubview(zoomed);
    std::vector<Point> inZoomed;
    pan->addTarget([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        // Restarts the measurement when the pan begins, so the 20 points that led to recognition
        // drop out and the first recorded value is zero.
        if (r.state() == State::Began) p.setTranslation({0, 0}, nullptr);
        inZoomed.push_back(p.translationInView(zoomed.get()));
    });
    // The first move begins the pan, the second changes it and the release ends it, which makes
    // the three recorded values. The second move covers 20 window points, or 20 / 2 = 10 in the
    // zoomed view.
    driver.down({{10, 10}});
    driver.move({{30, 10}});
    driver.move({{50, 10}});
    driver.up();
    ASSERT_EQ(inZoomed.size(), 3u);
    EXPECT_EQ(inZoomed[0], (Point{0, 0}));
    EXPECT_EQ(inZoomed[1], (Point{10, 0})) << "20 window points are 10 of the zoomed view";
}

TEST_F(GestureTest, ADrivenPinchScalesInOrder) {
    auto pinch = std::make_shared<PinchGestureRecognizer>();
    std::vector<double> scales;
    pinch->addTarget([&](GestureRecognizer& r) {
        log.push_back(std::string("pinch ") + name(r.state()));
        scales.push_back(static_cast<PinchGestureRecognizer&>(r).scale());
    });
    target->addGestureRecognizer(pinch);
    // The fingers go from 100 to 300 points apart, so the final scale is 300 / 100 = 3. As they
    // only spread, no reported scale may be smaller than the one before.
    driver.pinch({160, 240}, 100, 300, 0.25, 10);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "view began");
    EXPECT_EQ(log[1], "pinch began");
    EXPECT_EQ(log[2], "view cancelled");
    EXPECT_EQ(log.back(), "pinch ended");
    EXPECT_DOUBLE_EQ(scales.back(), 3.0);
    EXPECT_TRUE(std::is_sorted(scales.begin(), scales.end()));
}

TEST_F(GestureTest, SwipesRecogniseOnlyTheirDirection) {
    struct Case {
        Point from, to;
        unsigned direction;
        bool recognised;
    };
    // Directions are bits and can be combined. Left and Right together accept either way, but
    // Right and Down together do not accept a diagonal of 200 by 200 points. The last case goes
    // the right way but covers just 20 points, too short for a swipe.
    const Case cases[] = {
        {{50, 200}, {250, 200}, SwipeGestureRecognizer::Right, true},
        {{250, 200}, {50, 200}, SwipeGestureRecognizer::Right, false},
        {{250, 200}, {50, 200}, SwipeGestureRecognizer::Left | SwipeGestureRecognizer::Right, true},
        {{150, 400}, {150, 100}, SwipeGestureRecognizer::Up, true},
        {{150, 100}, {150, 400}, SwipeGestureRecognizer::Up, false},
        {{50, 100}, {250, 300}, SwipeGestureRecognizer::Right | SwipeGestureRecognizer::Down, false},
        {{150, 200}, {170, 200}, SwipeGestureRecognizer::Right, false},
    };
    auto swipe = attach<SwipeGestureRecognizer>("swipe");
    for (const Case& c : cases) {
        log.clear();
        swipe->setDirection(c.direction);
        driver.swipe(c.from, c.to);
        // Sets the cases apart in time; the log is cleared at the start of each, so the count
        // belongs to one swipe alone.
        driver.wait(1);
        EXPECT_EQ(std::ranges::count(log, "swipe ended"), c.recognised ? 1 : 0) << c.from.x << "," << c.from.y << " → " << c.to.x << "," << c.to.y;
    }
    // Too slow is no swipe.
    log.clear();
    swipe->setDirection(SwipeGestureRecognizer::Right);
    // 50 points take twice the time a swipe has.
    driver.drag({0, 100}, {200, 100}, 8 * SwipeGestureRecognizer::kMaximumDuration, 20);
    EXPECT_EQ(std::ranges::count(log, "swipe ended"), 0);
}

TEST_F(GestureTest, RecognisersThatShareTouchesExcludeEachOtherUnlessTheDelegateAllows) {
    auto pan = attach<PanGestureRecognizer>("pan");
    auto swipe = attach<SwipeGestureRecognizer>("swipe");
    // The pan needs less to begin than the swipe needs to be recognised, so it comes first and
    // shuts the swipe out.
    driver.swipe({50, 200}, {250, 200});
    EXPECT_EQ(std::ranges::count(log, "pan began"), 1);
    EXPECT_EQ(std::ranges::count(log, "swipe ended"), 0) << "the pan began first";

    struct Together : pf::ui::GestureRecognizerDelegate {
        std::optional<bool> shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
    };
    auto together = std::make_shared<Together>();
    // Consent from one side is enough: only the swipe gets the delegate, and both gestures are
    // then recognised from the same touches.
    swipe->setDelegate(together);
    log.clear();
    driver.swipe({50, 200}, {250, 200});
    EXPECT_EQ(std::ranges::count(log, "pan began"), 1);
    EXPECT_EQ(std::ranges::count(log, "swipe ended"), 1);

    // A pan that waits for the swipe to fail begins only once the swipe is out of the way.
    swipe->setDelegate({});
    // Reverses the outcome of the first part. The swipe no longer loses to an early pan, and
    // because it succeeds, the pan it holds back does not begin at all.
    pan->requireGestureRecognizerToFail(swipe);
    log.clear();
    driver.swipe({50, 200}, {250, 200});
    EXPECT_EQ(std::ranges::count(log, "swipe ended"), 1);
    EXPECT_EQ(std::ranges::count(log, "pan began"), 0);
    log.clear();
    // A slow downward drag of 60 points in one second is no swipe. Its failure releases the pan,
    // which still begins within the same drag and runs to its end.
    driver.drag({50, 200}, {50, 260}, 1.0, 20);
    EXPECT_EQ(std::ranges::count(log, "swipe ended"), 0);
    EXPECT_EQ(std::ranges::count(log, "pan began"), 1);
    EXPECT_EQ(log.back(), "pan ended");
}

TEST_F(GestureTest, ARecogniserThatDoesNotCancelTouchesLeavesThemToTheView) {
    auto tap = attach<TapGestureRecognizer>("tap");
    // The tap is still recognised and reported first, but the view then hears the touch end
    // normally instead of being cancelled.
    tap->setCancelsTouchesInView(false);
    driver.tap({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"view began", "tap ended", "view ended"}));
}

TEST_F(GestureTest, RecognisersOfOuterViewsHearTouchesOfInnerOnesAndLocationIsPerView) {
    auto inner = std::make_shared<View>(Rect{100, 100, 50, 50});
    target->addSubview(inner);
    auto tap = attach<TapGestureRecognizer>("outer tap");
    Point where;
    // The touch at 110,120 lies in the inner view, whose origin is 100,100, so its own coordinates
    // are 10,20. The recogniser sits on the outer view and can still measure in the inner one.
    tap->addTarget([&](GestureRecognizer& r) { where = r.locationInView(inner.get()); });
    driver.tap({110, 120});
    EXPECT_EQ(std::ranges::count(log, "outer tap ended"), 1);
    EXPECT_EQ(where, (Point{10, 20}));

    // Disabled, removed or gone: no more calls.
    log.clear();
    tap->setEnabled(false);
    driver.wait(1);
    driver.tap({110, 120});
    EXPECT_EQ(std::ranges::count(log, "outer tap ended"), 0);
    // Enabled again before the removal, so that the silence after the next tap is due to the
    // removal alone.
    tap->setEnabled(true);
    target->removeGestureRecognizer(tap.get());
    // The test still holds the recogniser, so it can be asked for its view, which removal has
    // cleared.
    EXPECT_EQ(tap->view(), nullptr);
    driver.wait(1);
    driver.tap({110, 120});
    EXPECT_EQ(std::ranges::count(log, "outer tap ended"), 0);
}

TEST_F(GestureTest, AViewRemovedByItsOwnActionEndsTheGestureSafely) {
    auto tap = std::make_shared<TapGestureRecognizer>();
    std::weak_ptr<View> gone = target;
    // The fixture's pointer is the last strong reference the test holds once the view has left the
    // window, so the reset lets the view go while its recogniser is still calling out.
    tap->addTarget([this](GestureRecognizer&) { target->removeFromSuperview(); target.reset(); });
    target->addGestureRecognizer(tap);
    // From here on the view's reference is what keeps the recogniser, so losing the view puts the
    // recogniser's own lifetime at stake during its callback.
    tap.reset();
    driver.tap({10, 10});
    // Proves that neither the window nor the finished gesture still holds the view. The second tap
    // then checks that touch handling goes on with the view gone.
    EXPECT_TRUE(gone.expired());
    driver.tap({10, 10});
}

}  // namespace
