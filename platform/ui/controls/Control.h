#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/view/View.h"

namespace pf::ui {

// A view that turns touches into actions: it tracks a touch from down to up (overridable
// beginTracking / continueTracking / endTracking / cancelTracking) and sends the events of what
// happened to the targets registered for them. It is enabled, selected and highlighted; a
// disabled control takes no touches.
class Control : public View {
public:
    enum State : unsigned { Normal = 0, Highlighted = 1 << 0, Disabled = 1 << 1, Selected = 1 << 2, Focused = 1 << 3 };
    enum Events : unsigned {
        TouchDown = 1 << 0,
        TouchDownRepeat = 1 << 1,
        TouchDragInside = 1 << 2,
        TouchDragOutside = 1 << 3,
        TouchDragEnter = 1 << 4,
        TouchDragExit = 1 << 5,
        TouchUpInside = 1 << 6,
        TouchUpOutside = 1 << 7,
        TouchCancel = 1 << 8,
        ValueChanged = 1 << 12,
        EditingDidBegin = 1 << 16,
        EditingChanged = 1 << 17,
        EditingDidEnd = 1 << 18,
        EditingDidEndOnExit = 1 << 19,
        AllTouchEvents = 0x0FFF,
        AllEditingEvents = 0x000F0000,
        AllEvents = 0xFFFFFFFF,
    };
    // How far outside its bounds a tracked touch still counts as inside.
    static constexpr double kTrackingSlop = 70;

    using Action = std::function<void(Control& sender, const Event* event)>;
    using ActionId = std::uint64_t;

    explicit Control(const Rect& frame = {});

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    unsigned state() const;

    // Target–action: the action runs for any of `events`; the id removes it again.
    ActionId addTarget(unsigned events, Action action);
    void removeTarget(ActionId id);
    void removeAllTargets() { targets_.clear(); }
    // The events some target listens for.
    unsigned allControlEvents() const;
    void sendActionsForControlEvents(unsigned events, const Event* event = nullptr);

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // Tracking, for subclasses: answer false to stop following the touch.
    virtual bool beginTrackingWithTouch(const Touch& touch, const Event* event);
    virtual bool continueTrackingWithTouch(const Touch& touch, const Event* event);
    virtual void endTrackingWithTouch(const Touch* touch, const Event* event);
    virtual void cancelTrackingWithEvent(const Event* event);

    View* hitTest(const Point& point, const Event* event) override;
    void touchesBegan(const Touches& touches, const Event* event) override;
    void touchesMoved(const Touches& touches, const Event* event) override;
    void touchesEnded(const Touches& touches, const Event* event) override;
    void touchesCancelled(const Touches& touches, const Event* event) override;

protected:
    // Told when enabled, selected or highlighted changed; redraws by default.
    virtual void stateDidChange();
    // Whether a point of the bounds counts as inside while tracking.
    bool insideWithSlop(const Point& point) const;

private:
    struct Target {
        ActionId id;
        unsigned events;
        Action action;
    };

    std::vector<Target> targets_;
    ActionId nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    // Only the first finger down is followed.
    const Touch* tracked_ = nullptr;
};

}  // namespace pf::ui
