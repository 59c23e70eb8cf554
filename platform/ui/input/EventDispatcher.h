#pragma once

#include <optional>

#include "platform/graphics/Point.h"

namespace pf::ui {

class MotionEvent;
class TouchEvent;
class Window;

// A window's delivery of events. Touches that begin are hit-tested and take the recognisers of
// the view they hit and of every view above it; each event goes to those recognisers first and
// then, unless a recogniser has cancelled them, to the touches' views, which pass what they do
// not handle along the responder chain. Motion goes to the first responder, or the window.
class EventDispatcher {
public:
    explicit EventDispatcher(Window& window) : window_(window) {}

    void dispatch(const TouchEvent& event);
    void dispatch(const MotionEvent& event);

private:
    void attachNewTouches(const TouchEvent& event);
    int tapCountFor(const Point& at, double timestamp) const;
    void deliverToRecognizers(const TouchEvent& event);
    void deliverToViews(const TouchEvent& event);
    void settleRecognizers(const TouchEvent& event);

    struct LastTap {
        Point at;
        double timestamp;
        int count;
    };

    Window& window_;
    std::optional<LastTap> lastTap_;
};

}  // namespace pf::ui
