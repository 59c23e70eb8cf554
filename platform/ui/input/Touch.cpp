/*
 * Keeps what one finger has done: where it started, where it is and was, and what it hit. The
 * sender calls update as the finger moves, and the window calls attach to record the target and
 * the recognisers. The targets are held weakly, so a touch can outlive its view, window or
 * recognisers.
 */
#include "platform/ui/input/Touch.h"

#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/view/Window.h"

namespace pf::ui {

Touch::Touch(const Point& locationInWindow, double timestamp)
    : start_(locationInWindow), location_(locationInWindow), previous_(locationInWindow), timestamp_(timestamp) {}

View* Touch::view() const {
    // The raw pointer is handed out only while the view's lifetime token lives; before attach
    // there is no view at all.
    if (!view_ || viewAlive_.expired()) return nullptr;
    return view_;
}

Window* Touch::window() const {
    if (!window_ || windowAlive_.expired()) return nullptr;
    return window_;
}

Point Touch::locationInView(const View* view) const {
    // Without a live window there is nothing to convert through, so the stored window location
    // comes back unchanged.
    if (!view || !window()) return location_;
    return view->convertPointFromView(location_, nullptr);
}

Point Touch::previousLocationInView(const View* view) const {
    if (!view || !window()) return previous_;
    return view->convertPointFromView(previous_, nullptr);
}

std::vector<std::shared_ptr<GestureRecognizer>> Touch::gestureRecognizers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> alive;
    for (const auto& weak : recognizers_) {
        if (auto recognizer = weak.lock()) alive.push_back(std::move(recognizer));
    }
    return alive;
}

void Touch::update(const Point& locationInWindow, double timestamp, Phase phase) {
    // Must come before location_ is overwritten; an update at the same place makes the two equal,
    // so the movement reads as zero.
    previous_ = location_;
    location_ = locationInWindow;
    timestamp_ = timestamp;
    phase_ = phase;
}

void Touch::attach(Window* window, View* view, int tapCount, std::vector<std::weak_ptr<GestureRecognizer>> recognizers) {
    attached_ = true;
    window_ = window;
    // A null window gets an empty token, which counts as expired.
    windowAlive_ = window ? window->lifetime() : std::weak_ptr<void>();
    view_ = view;
    viewAlive_ = view ? view->lifetime() : std::weak_ptr<void>();
    tapCount_ = tapCount;
    recognizers_ = std::move(recognizers);
}

}  // namespace pf::ui
