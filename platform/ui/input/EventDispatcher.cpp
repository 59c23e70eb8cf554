/*
 * Carries touches to gesture recognizers and to the views they hit, and motion events to the first
 * responder. For a touch event, dispatch first gives new touches their view, recognizers and tap
 * count, then delivers to recognizers, then to views, and finally lets recognizers settle. Touches
 * of the same phase and listener arrive together in one call. Progress between events is kept on
 * the touches, while lastTap_ remembers the latest tap for counting the next.
 */
#include "platform/ui/input/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/input/TouchEvent.h"
#include "platform/ui/view/Window.h"

namespace pf::ui {
namespace {

using Phase = Touch::Phase;
// Also the order of delivery: within one event, new touches are heard before moves, and moves
// before endings.
constexpr Phase kPhases[] = {Phase::Began, Phase::Moved, Phase::Ended, Phase::Cancelled};

// Groups of touches of one phase by who hears them, in the order they first appear.
template <typename Key>
class Groups {
public:
    // Searches in sequence instead of using a map, which keeps the order of first appearance.
    void add(Key key, const std::shared_ptr<Touch>& touch) {
        for (auto& [k, touches] : groups_) {
            if (k == key) {
                touches.push_back(touch);
                return;
            }
        }
        groups_.push_back({std::move(key), Touches{touch}});
    }
    const std::vector<std::pair<Key, Touches>>& groups() const { return groups_; }

private:
    std::vector<std::pair<Key, Touches>> groups_;
};

}  // namespace

void EventDispatcher::dispatch(const TouchEvent& event) {
    attachNewTouches(event);
    deliverToRecognizers(event);
    deliverToViews(event);
    settleRecognizers(event);
    // Tap memory is updated last, so touches attached above were counted against earlier events.
    for (const auto& touch : event.allTouches()) {
        // A cancelled touch breaks a run of taps.
        if (touch->phase() == Phase::Cancelled) lastTap_.reset();
        if (touch->phase() != Phase::Ended) continue;
        // A finger that moved away was no tap: the next one counts from one again.
        const Point from = touch->startLocationInWindow(), to = touch->locationInWindow();
        if (std::hypot(to.x - from.x, to.y - from.y) > TapGestureRecognizer::kAllowableMovement) {
            lastTap_.reset();
            continue;
        }
        lastTap_ = LastTap{to, touch->timestamp(), touch->tapCount()};
    }
}

int EventDispatcher::tapCountFor(const Point& at, double timestamp) const {
    if (!lastTap_) return 1;
    // Both limits are inclusive, and both must hold. After a tap with count 1, a touch soon and
    // near enough gets 2; one that is too late or too far starts again at 1.
    const bool soon = timestamp - lastTap_->timestamp <= TapGestureRecognizer::kMultiTapInterval;
    const bool near = std::hypot(at.x - lastTap_->at.x, at.y - lastTap_->at.y) <= TapGestureRecognizer::kMultiTapDistance;
    return soon && near ? lastTap_->count + 1 : 1;
}

void EventDispatcher::attachNewTouches(const TouchEvent& event) {
    for (const auto& touch : event.allTouches()) {
        // A touch may still be in its first phase in a later event; it keeps the view and
        // recognizers it was given first.
        if (touch->phase() != Phase::Began || touch->isAttached()) continue;
        View* hit = window_.hitTest(touch->locationInWindow(), &event);
        std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
        // Recognizers on the hit view come first, then those of each ancestor. If nothing was hit,
        // the list stays empty and the touch is attached without a view.
        for (View* v = hit; v; v = v->superview()) {
            for (const auto& recognizer : v->gestureRecognizers()) {
                if (recognizer->wantsTouch(*touch)) recognizers.push_back(recognizer);
            }
        }
        touch->attach(&window_, hit, tapCountFor(touch->locationInWindow(), touch->timestamp()), std::move(recognizers));
    }
}

void EventDispatcher::deliverToRecognizers(const TouchEvent& event) {
    for (const Phase phase : kPhases) {
        Groups<std::shared_ptr<GestureRecognizer>> groups;
        for (const auto& touch : event.allTouches()) {
            if (touch->phase() != phase) continue;
            // The groups own their recognizers, so one dropped by a handler lives on until this
            // phase is delivered.
            for (auto& recognizer : touch->gestureRecognizers()) groups.add(std::move(recognizer), touch);
        }
        for (const auto& [recognizer, touches] : groups.groups()) {
            switch (phase) {
            case Phase::Began: recognizer->deliverBegan(touches, &event); break;
            case Phase::Moved: recognizer->deliverMoved(touches, &event); break;
            case Phase::Ended: recognizer->deliverEnded(touches, &event); break;
            default: recognizer->deliverCancelled(touches, &event); break;
            }
        }
    }
}

void EventDispatcher::deliverToViews(const TouchEvent& event) {
    using Delivery = Touch::ViewDelivery;
    for (const Phase phase : kPhases) {
        Groups<View*> groups;
        for (const auto& touch : event.allTouches()) {
            if (touch->phase() != phase || !touch->view()) continue;
            const Delivery heard = touch->viewDelivery();
            // Began is heard once, and later phases only by a view that heard Began and is not yet
            // over. A touch marked Over therefore brings its view neither moves nor an ending.
            if (phase == Phase::Began ? heard != Delivery::None : heard != Delivery::Began) continue;
            // Recorded while grouping, before the handlers of this phase run.
            touch->setViewDelivery(phase == Phase::Began || phase == Phase::Moved ? Delivery::Began : Delivery::Over);
            groups.add(touch->view(), touch);
        }
        for (const auto& [view, touches] : groups.groups()) {
            // A handler may take views out of the tree; the touch's view is asked again.
            if (!touches.front()->view()) continue;
            switch (phase) {
            case Phase::Began: view->touchesBegan(touches, &event); break;
            case Phase::Moved: view->touchesMoved(touches, &event); break;
            case Phase::Ended: view->touchesEnded(touches, &event); break;
            default: view->touchesCancelled(touches, &event); break;
            }
        }
    }
}

void EventDispatcher::settleRecognizers(const TouchEvent& event) {
    for (const auto& touch : event.allTouches()) {
        // Runs once per touch, so a recognizer following two touches of the event is settled twice
        // and must bear the repeat.
        for (const auto& recognizer : touch->gestureRecognizers()) recognizer->settle();
    }
}

void EventDispatcher::dispatch(const MotionEvent& event) {
    Responder* target = window_.firstResponder();
    // Without a first responder the window itself receives the motion.
    if (!target) target = &window_;
    switch (event.phase()) {
    case MotionEvent::Phase::Began: target->motionBegan(event.subtype(), &event); break;
    case MotionEvent::Phase::Ended: target->motionEnded(event.subtype(), &event); break;
    case MotionEvent::Phase::Cancelled: target->motionCancelled(event.subtype(), &event); break;
    }
}

}  // namespace pf::ui
