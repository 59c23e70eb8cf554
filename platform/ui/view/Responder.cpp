/*
 * Passes events along the responder chain and moves first-responder status on and off a responder.
 * The touch and motion handlers here only forward to nextResponder(), so an unhandled event climbs
 * until a subclass takes it or the chain ends. Taking focus goes through the window found on that
 * chain.
 */
#include "platform/ui/view/Responder.h"

#include "platform/ui/view/Window.h"

namespace pf::ui {

Responder::~Responder() {
    // The window is told before this object is gone, so it can drop its pointer to it.
    if (firstResponderOf_) firstResponderOf_->forgetFirstResponder(this);
}

void Responder::touchesBegan(const Touches& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const Touches& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const Touches& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const Touches& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesCancelled(touches, event);
}

void Responder::motionBegan(MotionSubtype motion, const Event* event) {
    if (Responder* next = nextResponder()) next->motionBegan(motion, event);
}

void Responder::motionEnded(MotionSubtype motion, const Event* event) {
    if (Responder* next = nextResponder()) next->motionEnded(motion, event);
}

void Responder::motionCancelled(MotionSubtype motion, const Event* event) {
    if (Responder* next = nextResponder()) next->motionCancelled(motion, event);
}

Window* Responder::windowOfChain() const {
    // The walk starts at this responder, so a window finds itself.
    for (const Responder* r = this; r; r = r->nextResponder()) {
        if (auto* window = dynamic_cast<const Window*>(r)) return const_cast<Window*>(window);
    }
    return nullptr;
}

bool Responder::becomeFirstResponder() {
    // Asking again while already first succeeds without consulting canBecomeFirstResponder() or
    // the window.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    Window* window = windowOfChain();
    if (!window) return false;
    return window->makeFirstResponder(this);
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    // The hook runs last, after the window has been told.
    firstResponderOf_->forgetFirstResponder(this);
    didChangeFirstResponder();
    return true;
}

}  // namespace pf::ui
