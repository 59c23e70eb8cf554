#pragma once

#include <memory>
#include <vector>

namespace pf::ui {

class Event;
class Touch;
class Window;

using Touches = std::vector<std::shared_ptr<Touch>>;

// A link of the responder chain: events a responder does not handle go to the next one (a view's
// superview, the window, later its controller). The touch and motion handlers pass their event on
// by default, so a subclass handles what it wants and leaves the rest to the chain.
//
// One responder of a window is its first responder (the focused text field, or the screen that
// listens for shakes); motion events start there.
class Responder {
public:
    enum class MotionSubtype { None, Shake };

    Responder() = default;
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const Touches& touches, const Event* event);
    virtual void touchesMoved(const Touches& touches, const Event* event);
    virtual void touchesEnded(const Touches& touches, const Event* event);
    virtual void touchesCancelled(const Touches& touches, const Event* event);

    virtual void motionBegan(MotionSubtype motion, const Event* event);
    virtual void motionEnded(MotionSubtype motion, const Event* event);
    virtual void motionCancelled(MotionSubtype motion, const Event* event);

    // First responder: only a responder in a window's chain that can become one, does; the one
    // before it is asked to resign first and may refuse.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return firstResponderOf_ != nullptr; }

    // The window at the end of the chain, if any.
    Window* windowOfChain() const;
    // Expires when the responder goes: touches and recognisers hold views by it.
    std::weak_ptr<void> lifetime() const { return alive_; }

protected:
    // Told after the responder became or stopped being first responder.
    virtual void didChangeFirstResponder() {}

private:
    friend class Window;
    Window* firstResponderOf_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace pf::ui
