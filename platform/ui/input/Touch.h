#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Point.h"

namespace pf::ui {

class GestureRecognizer;
class View;
class Window;

// One finger on the screen from the moment it comes down until it lifts or is cancelled. The
// sender of events (the touch driver, the host) makes it and moves it; the window it is sent to
// fills in what it hit. Locations are kept in the window's coordinates.
class Touch {
public:
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

    Touch(const Point& locationInWindow, double timestamp);
    Touch(const Touch&) = delete;
    Touch& operator=(const Touch&) = delete;

    Phase phase() const { return phase_; }
    // Seconds on the environment's clock of the last change.
    double timestamp() const { return timestamp_; }
    // 1 for a first tap; quick taps at one place count up.
    int tapCount() const { return tapCount_; }
    // The view hit where the touch began (null when it has gone or nothing was hit).
    View* view() const;
    // The window it was sent to (null when it has gone or none was).
    Window* window() const;
    // In the given view's bounds; null means the window.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point locationInWindow() const { return location_; }
    // Where it came down.
    Point startLocationInWindow() const { return start_; }
    // The recognisers that were attached, where the touch began, to its view and the views above.
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

    // For the sender: a new place (or the same) and phase at a time.
    void update(const Point& locationInWindow, double timestamp, Phase phase);

    // For the window and the recognisers.
    bool isEnded() const { return phase_ == Phase::Ended || phase_ == Phase::Cancelled; }
    bool isAttached() const { return attached_; }
    void attach(Window* window, View* view, int tapCount, std::vector<std::weak_ptr<GestureRecognizer>> recognizers);
    // What the touch's view has heard of it: nothing yet, its beginning, or its end (lifted or
    // cancelled). Once a recogniser that cancels touches has recognised, the view hears no more.
    enum class ViewDelivery { None, Began, Over };
    ViewDelivery viewDelivery() const { return viewDelivery_; }
    void setViewDelivery(ViewDelivery delivery) { viewDelivery_ = delivery; }

private:
    Point start_;
    Point location_;
    Point previous_;
    double timestamp_;
    Phase phase_ = Phase::Began;
    int tapCount_ = 1;
    bool attached_ = false;
    ViewDelivery viewDelivery_ = ViewDelivery::None;
    Window* window_ = nullptr;
    std::weak_ptr<void> windowAlive_;
    View* view_ = nullptr;
    std::weak_ptr<void> viewAlive_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
};

}  // namespace pf::ui
