/*
 * Turns gestures into touch events sent to the window, moving the virtual clock between them. The
 * same touch objects live from down() to up() or cancel(), and each event updates them all with
 * one timestamp. Taps, drags and pinches are built from these primitives, so they share the rule
 * that down() does nothing while fingers are already down, and the others nothing while none are.
 */
#include "platform/ui/testing/TouchDriver.h"

#include <cmath>

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/input/TouchEvent.h"
#include "platform/ui/view/Window.h"

namespace pf::ui::testing {
namespace {

// Centres the row on the point: two fingers 20 apart around x = 100 land at 90 and 110, and a
// single one at 100 exactly.
std::vector<Point> sideBySide(const Point& at, std::size_t count, double spacing) {
    std::vector<Point> points;
    const double first = at.x - spacing * static_cast<double>(count - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) points.push_back(Point{first + spacing * static_cast<double>(i), at.y});
    return points;
}

Point between(const Point& a, const Point& b, double t) { return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

double TouchDriver::now() const { return Environment::current().clock().now().timeIntervalSince1970(); }

void TouchDriver::step() {
    RunLoop& loop = RunLoop::main();
    // Work already queued runs at the old time before the clock moves; the second run handles what
    // the new time makes due.
    loop.runUntilIdle();
    loop.advance(kStepInterval);
    loop.runUntilIdle();
}

void TouchDriver::send(Touch::Phase phase, const std::vector<Point>& points) {
    const double timestamp = now();
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        // A finger without a point of its own stays where it was, which is how up() and cancel()
        // end a gesture in place with an empty list.
        const Point at = i < points.size() ? points[i] : touches_[i]->locationInWindow();
        touches_[i]->update(at, timestamp, phase);
    }
    window_.sendEvent(TouchEvent(timestamp, touches_));
}

void TouchDriver::down(const std::vector<Point>& points) {
    if (!touches_.empty() || points.empty()) return;
    for (const Point& p : points) touches_.push_back(std::make_shared<Touch>(p, now()));
    send(Touch::Phase::Began, points);
    step();
}

void TouchDriver::move(const std::vector<Point>& points) {
    if (touches_.empty()) return;
    send(Touch::Phase::Moved, points);
    step();
}

void TouchDriver::hold(double seconds) {
    if (touches_.empty()) return;
    // No event is sent while holding; only time passes, so timers can fire with the fingers still
    // down.
    RunLoop::main().advance(seconds);
    RunLoop::main().runUntilIdle();
}

void TouchDriver::up() {
    if (touches_.empty()) return;
    send(Touch::Phase::Ended, {});
    // Cleared only after the final event has carried the touches, and needed before the next
    // down() is accepted.
    touches_.clear();
    step();
}

void TouchDriver::cancel() {
    if (touches_.empty()) return;
    send(Touch::Phase::Cancelled, {});
    touches_.clear();
    step();
}

void TouchDriver::wait(double seconds) {
    RunLoop::main().advance(seconds);
    RunLoop::main().runUntilIdle();
}

void TouchDriver::tap(const Point& at, int taps, std::size_t touches) {
    for (int i = 0; i < taps; ++i) {
        if (i > 0) wait(kTapGap);
        down(sideBySide(at, touches < 1 ? 1 : touches, kFingerSpread));
        up();
    }
}

void TouchDriver::tap(const View& view, int taps) {
    const Rect bounds = view.bounds();
    const Point centre{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
    tap(view.convertPointToView(centre, nullptr), taps);
}

void TouchDriver::drag(const Point& from, const Point& to, double duration, int steps) {
    steps = steps < 1 ? 1 : steps;
    down({from});
    // The first step already took a frame; the rest of the time is spread over the moves.
    const double pause = duration / steps - kStepInterval;
    // By default 0.25 s over 10 steps is 0.025 s a move: a hold of about 0.0083 plus the frame of
    // about 0.0167 that move() takes. If a step's share is shorter than a frame there is no hold,
    // and the drag outlasts its duration.
    for (int i = 1; i <= steps; ++i) {
        if (pause > 0) hold(pause);
        move({between(from, to, static_cast<double>(i) / steps)});
    }
    up();
}

void TouchDriver::swipe(const Point& from, const Point& to) { drag(from, to, 0.1, 5); }

void TouchDriver::pinch(const Point& center, double fromSpread, double toSpread, double duration, int steps) {
    steps = steps < 1 ? 1 : steps;
    const auto fingers = [&center](double spread) {
        return std::vector<Point>{Point{center.x - spread / 2, center.y}, Point{center.x + spread / 2, center.y}};
    };
    down(fingers(fromSpread));
    const double pause = duration / steps - kStepInterval;
    for (int i = 1; i <= steps; ++i) {
        if (pause > 0) hold(pause);
        // Going from 40 to 100 in 10 steps, the spread is 46 after the first move and exactly 100
        // after the last.
        move(fingers(fromSpread + (toSpread - fromSpread) * i / steps));
    }
    up();
}

void TouchDriver::shake() {
    using Phase = MotionEvent::Phase;
    // Motion events bypass the touches, so a shake neither needs nor disturbs fingers that are
    // down.
    window_.sendEvent(MotionEvent(now(), Responder::MotionSubtype::Shake, Phase::Began));
    step();
    window_.sendEvent(MotionEvent(now(), Responder::MotionSubtype::Shake, Phase::Ended));
    step();
}

}  // namespace pf::ui::testing
