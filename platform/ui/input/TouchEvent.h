#pragma once

#include "platform/ui/input/Touch.h"
#include "platform/ui/view/Event.h"
#include "platform/ui/view/Responder.h"

namespace pf::ui {

// The touches on the screen at one moment: those that changed carry their new phase, the others
// are stationary.
class TouchEvent : public Event {
public:
    TouchEvent(double timestamp, Touches touches) : Event(Type::Touches, timestamp), touches_(std::move(touches)) {}

    const Touches& allTouches() const { return touches_; }
    // The touches that began in the view.
    Touches touchesForView(const View* view) const;
    Touches touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

private:
    Touches touches_;
};

// A motion of the whole device; a shake is told as begun and ended.
class MotionEvent : public Event {
public:
    enum class Phase { Began, Ended, Cancelled };

    MotionEvent(double timestamp, Responder::MotionSubtype subtype, Phase phase)
        : Event(Type::Motion, timestamp), subtype_(subtype), phase_(phase) {}

    Responder::MotionSubtype subtype() const { return subtype_; }
    Phase phase() const { return phase_; }

private:
    Responder::MotionSubtype subtype_;
    Phase phase_;
};

}  // namespace pf::ui
