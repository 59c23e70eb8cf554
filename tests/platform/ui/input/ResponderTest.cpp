/*
 * Checks how touches, shakes and the keyboard focus find their way through a window's views.
 * Touches start at the deepest view hit, shakes at the first responder, and both climb the chain
 * until some view handles them. A configurable view logs what reaches it or passes it on, so the
 * log shows who finally handled an event and in whose coordinates. The focus tests use the same
 * log to check the order in which views lose and gain the focus.
 */
#include "platform/ui/view/Responder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/input/Touch.h"
#include "platform/ui/input/TouchEvent.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::ui::Event;
using pf::ui::Responder;
using pf::ui::Touches;
using pf::ui::View;
using pf::ui::Window;
using pf::ui::testing::TouchDriver;

// A view that takes what it is told to and writes it down; the rest goes up the chain.
class Handler : public View {
public:
    // With handles set to false, touch and motion calls go to the base class, which passes them up
    // the chain. Without focusable, the view refuses to become first responder.
    Handler(const Rect& frame, std::string name, std::vector<std::string>& log, bool handles = true, bool focusable = false)
        : View(frame), name_(std::move(name)), log_(log), handles_(handles), focusable_(focusable) {}

    void touchesBegan(const Touches& touches, const Event* event) override {
        if (!handles_) return View::touchesBegan(touches, event);
        // The position is measured in the view that handles the touch, not in the one that was
        // hit, so the log reveals both the receiver and its coordinate system.
        log_.push_back(name_ + " began at " + place(touches));
    }
    void touchesEnded(const Touches& touches, const Event* event) override {
        if (!handles_) return View::touchesEnded(touches, event);
        log_.push_back(name_ + " ended, tap " + std::to_string(touches.front()->tapCount()));
    }
    void motionEnded(MotionSubtype motion, const Event* event) override {
        if (!handles_) return View::motionEnded(motion, event);
        // A handling view ends the chain for other motions as well; they are just not logged.
        if (motion == MotionSubtype::Shake) log_.push_back(name_ + " shaken");
    }
    bool canBecomeFirstResponder() const override { return focusable_; }
    bool canResignFirstResponder() const override { return !keepsFocus; }
    // Asks for the current state to tell gain from loss, so it depends on the focus having already
    // changed when this is called.
    void didChangeFirstResponder() override { log_.push_back(name_ + (isFirstResponder() ? " focused" : " unfocused")); }

    // Public so that a test can make the view hold on to its focus and let go again midway.
    bool keepsFocus = false;

private:
    // Cuts the coordinates down to whole numbers to keep the log entries short and exact to
    // compare.
    std::string place(const Touches& touches) const {
        const Point p = touches.front()->locationInView(this);
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

    std::string name_;
    std::vector<std::string>& log_;
    bool handles_;
    bool focusable_;
};

class ResponderTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
    std::vector<std::string> log;
    Window window;
    TouchDriver driver{window};
};

TEST_F(ResponderTest, TouchesGoToTheDeepestViewHitAndUpTheChainFromThere) {
    auto outer = std::make_shared<Handler>(Rect{0, 0, 200, 200}, "outer", log);
    auto inner = std::make_shared<Handler>(Rect{50, 50, 100, 100}, "inner", log, false);
    auto hidden = std::make_shared<Handler>(Rect{0, 0, 200, 200}, "hidden", log);
    auto inert = std::make_shared<Handler>(Rect{0, 0, 200, 200}, "inert", log);
    // Both extra views cover the whole outer view and are added after the inner one, so they would
    // be hit first if hidden or inert views were not skipped.
    hidden->setHidden(true);
    inert->setUserInteractionEnabled(false);
    window.addSubview(outer);
    outer->addSubview(inner);
    outer->addSubview(hidden);
    outer->addSubview(inert);

    // In the inner view this point would be 10,20; the logged 60,70 shows that the outer one
    // measured it. The second tap follows without a wait and so counts as tap 2.
    driver.tap({60, 70});
    // The inner view passes the touch on: the outer one hears it, in its own coordinates.
    EXPECT_EQ(log, (std::vector<std::string>{"outer began at 60,70", "outer ended, tap 1"}));
    log.clear();
    driver.tap({60, 70});
    EXPECT_EQ(log.back(), "outer ended, tap 2");
    log.clear();
    driver.wait(1);
    driver.tap({300, 300});  // outside every view: the window alone, which ends the chain
    EXPECT_TRUE(log.empty());
}

// A sender may keep its touches after the window they went to is gone.
TEST_F(ResponderTest, ATouchKeptAfterItsWindowWentReachesNeitherWindowNorView) {
    auto touch = std::make_shared<pf::ui::Touch>(Point{20, 20}, 0);
    {
        // The window and its view live only in this block. The touch is never ended, so it still
        // refers to both when they are destroyed.
        Window gone;
        auto view = std::make_shared<Handler>(Rect{0, 0, 100, 100}, "view", log);
        gone.addSubview(view);
        gone.sendEvent(pf::ui::TouchEvent(0, {touch}));
        ASSERT_EQ(touch->window(), &gone);
        ASSERT_EQ(touch->view(), view.get());
    }
    // Both links must read as null rather than dangle. The position does not depend on the
    // window's life and can still be read.
    EXPECT_EQ(touch->window(), nullptr);
    EXPECT_EQ(touch->view(), nullptr);
    EXPECT_EQ(touch->locationInView(nullptr), (Point{20, 20}));
}

TEST_F(ResponderTest, AShakeGoesToTheFirstResponderAndUpFromIt) {
    auto screen = std::make_shared<Handler>(Rect{0, 0, 200, 200}, "screen", log);
    auto field = std::make_shared<Handler>(Rect{0, 0, 100, 40}, "field", log, false, true);
    window.addSubview(screen);
    // The screen is in the window and would handle a shake, but without a first responder the
    // chain starts at the window, above it.
    driver.shake();
    EXPECT_TRUE(log.empty()) << "no first responder: the window hears it, and no one after it";

    screen->addSubview(field);
    // The field takes the focus but does not handle motion, so the shake starts there and climbs
    // to the screen, its superview.
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(window.firstResponder(), field.get());
    driver.shake();
    EXPECT_EQ(log, (std::vector<std::string>{"field focused", "screen shaken"}));
}

TEST_F(ResponderTest, FirstResponderComesAndGoesByTheRules) {
    auto a = std::make_shared<Handler>(Rect{0, 0, 10, 10}, "a", log, true, true);
    auto b = std::make_shared<Handler>(Rect{0, 0, 10, 10}, "b", log, true, true);
    auto plain = std::make_shared<Handler>(Rect{0, 0, 10, 10}, "plain", log);
    EXPECT_FALSE(a->becomeFirstResponder()) << "not in a window";
    window.addSubview(a);
    window.addSubview(b);
    window.addSubview(plain);
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(a->becomeFirstResponder());
    a->keepsFocus = true;
    // Taking the focus first asks the present holder to resign. When that is refused nothing
    // changes, and neither view logs anything.
    EXPECT_FALSE(b->becomeFirstResponder()) << "a refuses to resign";
    EXPECT_TRUE(a->isFirstResponder());
    // Without force the refusal counts, and the call reports failure; with force the focus is
    // taken away regardless of keepsFocus.
    EXPECT_FALSE(window.endEditing(false));
    EXPECT_TRUE(window.endEditing(true));
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(window.firstResponder(), nullptr);

    a->keepsFocus = false;
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_FALSE(b->isFirstResponder());
    // Succeeds because there is nothing to end within b; the focus held by a is not touched.
    EXPECT_TRUE(b->endEditing(false)) << "the focus is elsewhere";
    EXPECT_TRUE(a->isFirstResponder());

    // Leaving the window, or going, leaves the focus.
    a->removeFromSuperview();
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(window.firstResponder(), nullptr);
    // The focus is free again, so b can take it; b then leaves the window and is released, and the
    // window must not keep pointing to it.
    EXPECT_TRUE(b->becomeFirstResponder());
    b->removeFromSuperview();
    b.reset();
    EXPECT_EQ(window.firstResponder(), nullptr);
    // On a handover the old holder hears of its loss before the new one hears of its gain: "b
    // unfocused" precedes "a focused". The refused attempts have left no entries.
    EXPECT_EQ(log, (std::vector<std::string>{"a focused", "a unfocused", "b focused", "b unfocused", "a focused",
                                             "a unfocused", "b focused", "b unfocused"}));
}

}  // namespace
