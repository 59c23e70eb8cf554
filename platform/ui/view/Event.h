#pragma once

namespace pf::ui {

// An event handed to a window's one event entry (Window::sendEvent): touches, motion (shake).
// Kinds of event derive from it and carry what they need.
class Event {
public:
    enum class Type { Touches, Motion };

    Event(Type type, double timestamp) : type_(type), timestamp_(timestamp) {}
    virtual ~Event() = default;

    Type type() const { return type_; }
    // Seconds on the environment's clock.
    double timestamp() const { return timestamp_; }

private:
    Type type_;
    double timestamp_;
};

}  // namespace pf::ui
