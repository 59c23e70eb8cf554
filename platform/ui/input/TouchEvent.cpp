/*
 * Picks out of an event's touches those that belong to one view or one recogniser, keeping their
 * order.
 */
#include "platform/ui/input/TouchEvent.h"

#include <algorithm>

#include "platform/ui/input/GestureRecognizer.h"

namespace pf::ui {

Touches TouchEvent::touchesForView(const View* view) const {
    Touches found;
    for (const auto& touch : touches_) {
        // A null view matches the touches that hit nothing or whose view has gone, since view()
        // returns null for both.
        if (touch->view() == view) found.push_back(touch);
    }
    return found;
}

Touches TouchEvent::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
    Touches found;
    for (const auto& touch : touches_) {
        const auto recognizers = touch->gestureRecognizers();
        if (std::ranges::any_of(recognizers, [recognizer](const auto& r) { return r.get() == recognizer; })) {
            found.push_back(touch);
        }
    }
    return found;
}

}  // namespace pf::ui
