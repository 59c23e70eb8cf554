/*
 * Follows the centre of the fingers in window coordinates and derives translation and velocity
 * from it. Delivered touches move current_ and feed samples_, while start_ marks where the
 * translation is zero; setState is called after these are up to date. Places are converted only
 * when asked for, so one pan can be read in several views.
 */
#include "platform/ui/input/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/input/Touch.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
namespace {

Point inView(const Point& windowPoint, const View* view) {
    return view ? view->convertPointFromView(windowPoint, nullptr) : windowPoint;
}

Point difference(const Point& a, const Point& b) { return Point{a.x - b.x, a.y - b.y}; }

}  // namespace

Point PanGestureRecognizer::centroid() const { return locationInView(nullptr); }

// Converts both places before subtracting, so the view's own offset drops out. In the window,
// going from (100, 200) to (130, 190) gives (30, -10).
Point PanGestureRecognizer::translationInView(const View* view) const {
    return difference(inView(current_, view), inView(start_, view));
}

void PanGestureRecognizer::setTranslation(const Point& translation, const View* view) {
    const Point here = inView(current_, view);
    // Puts the start where the present place reads as the given translation: at (50, 50), a
    // translation of (10, 0) gives a start of (40, 50).
    const Point start{here.x - translation.x, here.y - translation.y};
    start_ = view ? view->convertPointToView(start, nullptr) : start;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    const Point v = samples_.velocity(lastTime_);
    // A velocity is a difference of places: it turns with the view but does not move with it.
    return difference(inView(v, view), inView(Point{0, 0}, view));
}

void PanGestureRecognizer::touchesChanged(double timestamp) {
    // The centre jumps when a finger comes or goes; the start moves with it.
    const Point now = centroid();
    // With the start at x 0 and the centre at 20, a second finger that pulls the centre to 60
    // moves the start to 40, and the translation stays 20.
    start_ = Point{start_.x + now.x - current_.x, start_.y + now.y - current_.y};
    current_ = now;
    lastTime_ = timestamp;
    // Older samples would make the jump look like speed.
    samples_.clear();
    samples_.add(timestamp, now);
}

void PanGestureRecognizer::touchesBegan(const Touches& touches, const Event*) {
    const double timestamp = touches.front()->timestamp();
    // Equal counts mean that no finger was down before, so a new drag starts here.
    if (activeTouches().size() == touches.size()) {
        start_ = current_ = centroid();
        lastTime_ = timestamp;
        samples_.clear();
        samples_.add(timestamp, current_);
    } else {
        touchesChanged(timestamp);
    }
    // A pan already under way goes on even with too many fingers.
    if (activeTouches().size() > maximumTouches_ && state() == State::Possible) setState(State::Failed);
}

void PanGestureRecognizer::touchesMoved(const Touches& touches, const Event*) {
    current_ = centroid();
    lastTime_ = touches.front()->timestamp();
    samples_.add(lastTime_, current_);
    if (state() == State::Possible) {
        const Point moved = difference(current_, start_);
        // A move of (6, 8) is exactly 10 long and is enough. start_ stays put, so the first
        // translation already includes that distance.
        if (activeTouches().size() < minimumTouches_ || std::hypot(moved.x, moved.y) < kHysteresis) return;
        setState(State::Began);
        return;
    }
    setState(State::Changed);
}

void PanGestureRecognizer::touchesEnded(const Touches& touches, const Event*) {
    const double timestamp = touches.front()->timestamp();
    if (!activeTouches().empty()) {
        touchesChanged(timestamp);
        return;
    }
    // Lifting where the last move left the finger keeps that move's speed.
    const Point here = centroid();
    if (here != current_) samples_.add(timestamp, here);
    current_ = here;
    lastTime_ = timestamp;
    // A pan held back for a requirement still reads as possible, so lifting fails it.
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

void PanGestureRecognizer::reset() {
    samples_.clear();
    start_ = current_ = Point{0, 0};
}

}  // namespace pf::ui
