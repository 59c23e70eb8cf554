#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Point.h"
#include "platform/ui/view/Responder.h"

namespace pf::ui {

class GestureRecognizer;
class View;

// Optional answers of a recogniser's delegate; none keeps the recogniser's own default.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual std::optional<bool> gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
        (void)recognizer;
        return std::nullopt;
    }
    virtual std::optional<bool> shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
        (void)recognizer;
        (void)touch;
        return std::nullopt;
    }
    virtual std::optional<bool> shouldRecognizeSimultaneously(GestureRecognizer& recognizer, GestureRecognizer& other) {
        (void)recognizer;
        (void)other;
        return std::nullopt;
    }
};

// Turns the touches of a view (and of the views inside it) into one gesture. Recognisers see a
// touch before its view does. A discrete one (tap, swipe) goes from possible to recognised; a
// continuous one (pan, pinch) to began, changed… and ended or cancelled; both may fail instead.
// Targets are called on each change to recognised, began, changed, ended and cancelled.
//
// Of recognisers that share touches only one recognises, unless the delegate lets them together.
// One that must wait for another to fail keeps its recognition back until that one fails, and
// fails itself when that one recognises. With cancelsTouchesInView (the default) the view hears
// the touches cancelled once the gesture is recognised. A recogniser is reset to possible once
// its gesture is over and its touches have lifted.
//
// Made with std::make_shared and attached with View::addGestureRecognizer; main thread only.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;

    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = nullptr);
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    State state() const { return state_; }
    View* view() const;
    void addTarget(Action action);
    void removeAllTargets() { actions_.clear(); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // This recogniser recognises only once `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centre of its touches in the view's bounds (null: the window); its touches still down,
    // or those that lifted last.
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const;
    Point locationOfTouch(std::size_t index, const View* view) const;

    // For the window: what a touch's recogniser hears.
    bool wantsTouch(const Touch& touch);
    void deliverBegan(const Touches& touches, const Event* event);
    void deliverMoved(const Touches& touches, const Event* event);
    void deliverEnded(const Touches& touches, const Event* event);
    void deliverCancelled(const Touches& touches, const Event* event);
    // After an event: a gesture that is over and has no touches left starts again.
    void settle();
    // For View.
    void setView(View* view);

protected:
    // Whether this recogniser, recognising, makes `other` (sharing its touches) fail.
    virtual bool canPrevent(const GestureRecognizer& other) const {
        (void)other;
        return true;
    }
    // The gesture's own rules, for the kinds of recogniser.
    virtual void touchesBegan(const Touches& touches, const Event* event) = 0;
    virtual void touchesMoved(const Touches& touches, const Event* event) = 0;
    virtual void touchesEnded(const Touches& touches, const Event* event) = 0;
    virtual void touchesCancelled(const Touches& touches, const Event* event);
    // Back to a fresh start; subclasses drop what they tracked.
    virtual void reset() {}
    // Moves the gesture on; requirements and exclusion may hold it back or turn it to failed.
    void setState(State state);
    // The touches still down, in the order they came.
    const Touches& activeTouches() const { return active_; }

private:
    bool isOver() const { return state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed; }
    bool isRecognizing() const { return state_ == State::Began || state_ == State::Changed; }
    bool isWaitingOnRequirements() const;
    bool aRequirementRecognized() const;
    bool blockedByOther();
    bool together(GestureRecognizer& other);
    std::vector<std::shared_ptr<GestureRecognizer>> sharers();
    bool delegateLetsBegin();
    void apply(State state);
    void excludeOthers();
    void cancelTouchesInView();
    void requirementsChanged();
    bool aDependentIsPending() const;
    void forget(const Touches& touches);

    State state_ = State::Possible;
    std::optional<State> pending_;
    std::vector<Action> actions_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    View* view_ = nullptr;
    std::weak_ptr<void> viewAlive_;
    std::vector<std::weak_ptr<GestureRecognizer>> requirements_;
    std::vector<std::weak_ptr<GestureRecognizer>> dependents_;
    // Set while the gesture's rules run for an event, so that it starts again only once the event
    // is through.
    bool delivering_ = false;
    Touches active_;
    Touches last_;
};

}  // namespace pf::ui
