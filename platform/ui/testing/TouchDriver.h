#pragma once

#include <cstddef>
#include <vector>

#include "platform/graphics/Point.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/view/Responder.h"

namespace pf::ui {
class View;
class Window;
}

namespace pf::ui::testing {

// Plays a person's fingers on a window, through its one event entry. Every step of a gesture is
// one event; after each the main loop runs until idle, the virtual clock moves on by one frame and
// the loop runs until idle again, so what the gesture starts (deceleration, tap timeouts) runs as
// it would between a person's movements. Points are in the window's coordinates. Needs the
// environment's virtual clock.
class TouchDriver {
public:
    // One frame of a 60 Hz screen.
    static constexpr double kStepInterval = 1.0 / 60;
    // Between the taps of a multiple tap: quick enough to count as one gesture.
    static constexpr double kTapGap = 0.1;
    // Fingers of two-finger gestures, this far apart.
    static constexpr double kFingerSpread = 20;

    explicit TouchDriver(Window& window) : window_(window) {}

    // `taps` quick taps of `touches` fingers side by side around `at`.
    void tap(const Point& at, int taps = 1, std::size_t touches = 1);
    // A tap at the centre of the view.
    void tap(const View& view, int taps = 1);
    // Down at `from`, moving in `steps` even steps over `duration` seconds to `to`, then up
    // there (at once: the movement carries its speed into the release).
    void drag(const Point& from, const Point& to, double duration = 0.25, int steps = 10);
    // A quick straight stroke.
    void swipe(const Point& from, const Point& to);
    // Two fingers on a line through `center`, their distance going from `fromSpread` to
    // `toSpread` in `steps` steps over `duration`, then both up.
    void pinch(const Point& center, double fromSpread, double toSpread, double duration = 0.25, int steps = 10);
    // A shake of the device, begun and ended.
    void shake();

    // The parts of a gesture, for a test that looks in between: fingers down, moved (one point
    // for each finger down), held still for a time, lifted.
    void down(const std::vector<Point>& points);
    void move(const std::vector<Point>& points);
    void hold(double seconds);
    void up();
    void cancel();

    // Lets time pass with no finger down (a tap's wait for a second one, a deceleration).
    void wait(double seconds);

private:
    void send(Touch::Phase phase, const std::vector<Point>& points);
    void step();
    double now() const;

    Window& window_;
    Touches touches_;
};

}  // namespace pf::ui::testing
