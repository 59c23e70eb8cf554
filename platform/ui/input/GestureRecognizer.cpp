/*
 * Turns the window's touch deliveries into the states of one gesture and settles which of several
 * competing gestures goes ahead. The deliver methods update active_ and last_, then run the
 * subclass's rules, which report through setState. That asks the delegate, rivals and
 * requirements, and either holds a recognition in pending_ or hands it to apply, which fails
 * rivals, calls targets and wakes dependents. settle then takes a finished gesture back to
 * possible, once no touch is down and no dependent is held back.
 */
#include "platform/ui/input/GestureRecognizer.h"

#include <algorithm>

#include "platform/foundation/FlagScope.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
namespace {

bool contains(const Touches& touches, const Touch* touch) {
    return std::ranges::any_of(touches, [touch](const auto& t) { return t.get() == touch; });
}

}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
    if (action) actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

View* GestureRecognizer::view() const {
    if (!view_ || viewAlive_.expired()) return nullptr;
    return view_;
}

// Keeps a weak hold on the view's lifetime beside the raw pointer, so that view() gives null once
// the view is gone.
void GestureRecognizer::setView(View* view) {
    view_ = view;
    viewAlive_ = view ? view->lifetime() : std::weak_ptr<void>();
}

void GestureRecognizer::addTarget(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) return;
    if (isRecognizing()) {
        setState(State::Cancelled);
    } else if (state_ == State::Possible) {
        // A held-back recognition still reads as possible, so this also drops what pending_ holds.
        setState(State::Failed);
    }
}

// Both links are weak, so recognisers that refer to each other do not keep each other alive. Null
// is ignored, and so is the recogniser itself, whose wait for its own failure could not end.
void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    requirements_.push_back(other);
    other->dependents_.push_back(weak_from_this());
}

// The mean of the touches' places: fingers at (0, 0) and (10, 20) give (5, 10). With none down it
// uses last_, so a target called at the lift still gets a place.
Point GestureRecognizer::locationInView(const View* view) const {
    const Touches& touches = active_.empty() ? last_ : active_;
    if (touches.empty()) return {};
    Point sum{0, 0};
    for (const auto& touch : touches) {
        const Point p = touch->locationInView(view);
        sum = Point{sum.x + p.x, sum.y + p.y};
    }
    const auto n = static_cast<double>(touches.size());
    return Point{sum.x / n, sum.y / n};
}

std::size_t GestureRecognizer::numberOfTouches() const { return active_.size(); }

Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
    const Touches& touches = active_.empty() ? last_ : active_;
    if (index >= touches.size()) return {};
    return touches[index]->locationInView(view);
}

bool GestureRecognizer::wantsTouch(const Touch& touch) {
    // A gesture that is over or held back takes no new touches, and its delegate is not asked.
    if (!enabled_ || isOver() || pending_) return false;
    const auto delegate = delegate_.lock();
    return !delegate || delegate->shouldReceiveTouch(*this, touch).value_or(true);
}

void GestureRecognizer::deliverBegan(const Touches& touches, const Event* event) {
    if (!enabled_ || isOver()) return;
    // The lifted touches of the round before stay readable until a new first finger lands.
    if (active_.empty()) last_.clear();
    // Added before the rules run, so activeTouches() already counts the new fingers in
    // touchesBegan.
    for (const auto& touch : touches) active_.push_back(touch);
    const FlagScope delivering(delivering_);
    touchesBegan(touches, event);
}

void GestureRecognizer::deliverMoved(const Touches& touches, const Event* event) {
    if (!enabled_ || isOver()) return;
    const FlagScope delivering(delivering_);
    touchesMoved(touches, event);
}

void GestureRecognizer::deliverEnded(const Touches& touches, const Event* event) {
    // Comes before the check: a failed or disabled recogniser must still drop lifted touches, or
    // active_ would not empty and settle could not restart it. The rules then see only the fingers
    // that remain.
    forget(touches);
    if (!enabled_ || isOver()) return;
    const FlagScope delivering(delivering_);
    touchesEnded(touches, event);
}

void GestureRecognizer::deliverCancelled(const Touches& touches, const Event* event) {
    forget(touches);
    if (!enabled_ || isOver()) return;
    const FlagScope delivering(delivering_);
    touchesCancelled(touches, event);
}

// Lifted touches move to last_, because a tap recognises after its finger is gone and still needs
// it for its place and for finding rivals.
void GestureRecognizer::forget(const Touches& touches) {
    for (const auto& touch : touches) {
        if (!contains(active_, touch.get())) continue;
        std::erase(active_, touch);
        if (!contains(last_, touch.get())) last_.push_back(touch);
    }
}

void GestureRecognizer::touchesCancelled(const Touches&, const Event*) {
    setState(isRecognizing() ? State::Cancelled : State::Failed);
}

void GestureRecognizer::setState(State state) {
    // Once over, only settle leads back to possible. Changed is the one state that may repeat, as
    // further moves report it again.
    if (isOver() || state == State::Possible || (state == state_ && state != State::Changed)) return;
    const bool recognizing = state == State::Began || state == State::Ended;
    if (state_ == State::Possible && recognizing) {
        // Asked here on the first try only; a gesture already held back skips these questions.
        if (!pending_ && (!delegateLetsBegin() || blockedByOther() || aRequirementRecognized())) {
            apply(State::Failed);
            return;
        }
        if (isWaitingOnRequirements()) {
            // state_ stays possible while held, so no target is called, and a pan that moves on
            // asks to begin again and comes back through here.
            pending_ = state;
            return;
        }
    }
    if (pending_) {
        // Held back: only the end of the gesture is remembered, or giving up.
        if (state == State::Changed) return;
        if (state == State::Ended) {
            pending_ = State::Ended;
            return;
        }
        // Giving up while held calls no target, as none has heard of a beginning.
        pending_.reset();
        apply(State::Failed);
        return;
    }
    apply(state);
}

void GestureRecognizer::apply(State state) {
    // A target or view may release the last other owner, so this keeps the object alive to the end
    // of the method.
    const auto self = shared_from_this();
    const State before = state_;
    state_ = state;
    const bool recognized = before == State::Possible && (state == State::Began || state == State::Ended);
    // Rivals fail before the targets run, so a target finds those this gesture prevents already
    // out.
    if (recognized) excludeOthers();
    if (state != State::Failed) {
        // Runs over a copy, as a target may add or remove targets during the loop.
        for (const Action& action : std::vector(actions_)) action(*this);
    }
    if (recognized && cancelsTouchesInView_) cancelTouchesInView();
    // state_ is already set, so a dependent that is held back sees the outcome: a failure can
    // release it, a recognition fails it.
    for (const auto& weak : std::vector(dependents_)) {
        if (auto dependent = weak.lock()) dependent->requirementsChanged();
    }
    settle();
}

// A requirement calls this after its state changes. With two requirements, the first failure
// leaves the other still possible and the recognition held; the second failure releases it.
void GestureRecognizer::requirementsChanged() {
    if (!pending_) return;
    if (aRequirementRecognized()) {
        pending_.reset();
        apply(State::Failed);
        return;
    }
    if (isWaitingOnRequirements()) return;
    const State held = *pending_;
    pending_.reset();
    // Another gesture may have begun during the wait, so the rivals are checked once more.
    if (blockedByOther()) {
        apply(State::Failed);
        return;
    }
    if (held == State::Ended && !active_.empty()) {
        // A continuous gesture let go while still down: it begins now and goes on.
        apply(State::Began);
        return;
    }
    apply(held);
}

// Only requirements still at possible hold this one back; a destroyed or cancelled one no longer
// counts.
bool GestureRecognizer::isWaitingOnRequirements() const {
    return std::ranges::any_of(requirements_, [](const auto& weak) {
        const auto r = weak.lock();
        return r && r->state_ == State::Possible;
    });
}

bool GestureRecognizer::aRequirementRecognized() const {
    return std::ranges::any_of(requirements_, [](const auto& weak) {
        const auto r = weak.lock();
        return r && (r->isRecognizing() || r->state_ == State::Ended);
    });
}

bool GestureRecognizer::aDependentIsPending() const {
    return std::ranges::any_of(dependents_, [](const auto& weak) {
        const auto d = weak.lock();
        return d && d->pending_;
    });
}

bool GestureRecognizer::delegateLetsBegin() {
    const auto delegate = delegate_.lock();
    return !delegate || delegate->gestureRecognizerShouldBegin(*this).value_or(true);
}

// A yes from either delegate is enough; a missing delegate or answer counts as no.
bool GestureRecognizer::together(GestureRecognizer& other) {
    const auto mine = delegate_.lock();
    if (mine && mine->shouldRecognizeSimultaneously(*this, other).value_or(false)) return true;
    const auto theirs = other.delegate_.lock();
    return theirs && theirs->shouldRecognizeSimultaneously(other, *this).value_or(false);
}

// Looks through lifted touches too, as a tap's last finger has left active_ by the time it
// recognises. A recogniser met through two touches is listed once, and the shared pointers keep
// the listed ones alive while the caller works on them.
std::vector<std::shared_ptr<GestureRecognizer>> GestureRecognizer::sharers() {
    std::vector<std::shared_ptr<GestureRecognizer>> found;
    for (const Touches* touches : {&active_, &last_}) {
        for (const auto& touch : *touches) {
            for (auto& other : touch->gestureRecognizers()) {
                if (other.get() == this || std::ranges::find(found, other) != found.end()) continue;
                found.push_back(std::move(other));
            }
        }
    }
    return found;
}

// Only a gesture in began or changed blocks; one held back still reads as possible and does not.
bool GestureRecognizer::blockedByOther() {
    for (const auto& other : sharers()) {
        if (other->isRecognizing() && other->canPrevent(*this) && !together(*other)) return true;
    }
    return false;
}

void GestureRecognizer::excludeOthers() {
    for (const auto& other : sharers()) {
        if (other->state_ != State::Possible || !canPrevent(*other) || together(*other)) continue;
        // apply does not clear pending_, so the rival's held recognition is dropped here.
        other->pending_.reset();
        other->apply(State::Failed);
    }
}

void GestureRecognizer::cancelTouchesInView() {
    // Grouped by view, as the window delivers them.
    std::vector<std::pair<View*, Touches>> byView;
    for (const Touches* touches : {&active_, &last_}) {
        for (const auto& touch : *touches) {
            const auto heard = touch->viewDelivery();
            // Marked before any view is called. Only a touch whose view stood at Began is
            // reported, so a second recognition does not cancel the same touch twice.
            touch->setViewDelivery(Touch::ViewDelivery::Over);
            View* view = touch->view();
            if (heard != Touch::ViewDelivery::Began || !view) continue;
            auto group = std::ranges::find_if(byView, [view](const auto& g) { return g.first == view; });
            if (group == byView.end()) {
                byView.push_back({view, Touches{touch}});
            } else {
                group->second.push_back(touch);
            }
        }
    }
    for (const auto& [view, touches] : byView) {
        // Asks the touch again, as the handler of an earlier view may have taken this one away.
        if (touches.front()->view()) view->touchesCancelled(touches, nullptr);
    }
}

void GestureRecognizer::settle() {
    // Never while its own rules run: the window settles it once the event is through.
    if (delivering_ || !isOver() || !active_.empty() || aDependentIsPending()) return;
    // Set directly, since setState refuses possible. The check above keeps a requirement over
    // while a dependent is held: back at possible, it would count as one that has yet to fail.
    state_ = State::Possible;
    pending_.reset();
    reset();
    // These may have stayed over only because this one was held back. One that is not over returns
    // at once, which also ends the recursion when requirements form a circle.
    for (const auto& weak : std::vector(requirements_)) {
        if (auto requirement = weak.lock()) requirement->settle();
    }
}

}  // namespace pf::ui
