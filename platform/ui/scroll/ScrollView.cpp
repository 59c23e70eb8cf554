/*
 * Scrolls by moving the origin of the view's own bounds, and zooms by scaling the one subview the
 * delegate names. Pan and pinch actions, and the public setters, work out a target that ends in
 * `applyContentOffset` or `applyZoom`, where state changes and the delegate hears of it. One
 * ticker drives animated scrolls, animated zooms and deceleration alike, so a new motion has to
 * stop the running one first. Delegate calls may re-enter the view, which is why flags are set
 * before them and `decelerating_` is read again after them.
 */
#include "platform/ui/scroll/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Exception.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/PinchGestureRecognizer.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/scroll/ScrollViewDelegate.h"
#include "platform/ui/view/Window.h"

namespace pf::ui {
namespace {

// A drag locks to an axis when it moves at least this many times as far along it as across.
constexpr double kLockRatio = 2;
// Offsets closer than this to where they spring back to count as there.
constexpr double kRestDistance = 0.25;

// Two parabolas meeting at one half: 0.25 gives 0.125 and 0.75 gives 0.875, so the motion starts
// and ends slowly.
double easeInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }

double lerp(double from, double to, double t) { return from + (to - from) * t; }

// The flag may carry a range check as well: a deceleration rate of 1 or a zoom scale of 0 also
// throws through here.
void requireFinite(bool finite, const char* what) {
    if (!finite) throw Exception(Layer::kInvalidGeometryException, std::string("scroll view ") + what + " is not finite");
}

}  // namespace

// A drag mostly across an axis the view cannot scroll along is not the view's: it goes to the
// recognisers around it (a page view's sideways swipe over a list that only scrolls up and down).
class ScrollView::PanDirectionRule : public GestureRecognizerDelegate {
public:
    explicit PanDirectionRule(ScrollView& view) : view_(view) {}
    std::optional<bool> gestureRecognizerShouldBegin(GestureRecognizer&) override {
        // Measured in the superview, as the drag itself is. Only a mostly sideways move gets a
        // verdict; a vertical or evenly diagonal one is left undecided here.
        const Point moved = view_.pan_->translationInView(view_.superview());
        if (std::abs(moved.x) > std::abs(moved.y)) return view_.scrollsHorizontally();
        return std::nullopt;
    }

private:
    ScrollView& view_;
};

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    // The recognisers live as long as the view, so their actions may hold it by pointer.
    pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer&) { panned(); });
    pinch_ = std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer&) { pinched(); });
    panRule_ = std::make_shared<PanDirectionRule>(*this);
    pan_->setDelegate(panRule_);
    addGestureRecognizer(pan_);
    addGestureRecognizer(pinch_);
}

// The ticker's callbacks capture `this`, so they end before any member is torn down.
ScrollView::~ScrollView() { ticker_.stop(); }

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    // Only the pan is switched; pinching still works while scrolling is disabled.
    pan_->setEnabled(enabled);
}

// The pan's translation and speed are taken where the frame lives, so that the moving bounds do
// not move them.
void ScrollView::panned() {
    const View* space = superview();
    switch (pan_->state()) {
        case GestureRecognizer::State::Began:
            beginDragging();
            // The pan has already travelled some way when it is recognised, so that first
            // translation is applied at once.
            dragTo(pan_->translationInView(space));
            break;
        case GestureRecognizer::State::Changed: dragTo(pan_->translationInView(space)); break;
        case GestureRecognizer::State::Ended: endDragging(pan_->velocityInView(space)); break;
        // No speed is passed on, yet content left past an edge still springs back.
        case GestureRecognizer::State::Cancelled: endDragging({0, 0}); break;
        default: break;
    }
}

void ScrollView::pinched() {
    switch (pinch_->state()) {
        case GestureRecognizer::State::Began:
            beginZooming(pinch_->locationInView(this));
            zoomTo(pinch_->scale(), pinch_->locationInView(this));
            break;
        case GestureRecognizer::State::Changed: zoomTo(pinch_->scale(), pinch_->locationInView(this)); break;
        case GestureRecognizer::State::Ended:
        case GestureRecognizer::State::Cancelled: endZooming(); break;
        default: break;
    }
}

// Only the size is stored: the offset stays put even if it now lies past the new edge.
void ScrollView::setContentSize(const Size& size) {
    requireFinite(size.isFinite(), "content size");
    contentSize_ = size;
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    requireFinite(inset.isFinite(), "content inset");
    contentInset_ = inset;
}

void ScrollView::setScrollIndicatorInsets(const EdgeInsets& insets) {
    requireFinite(insets.isFinite(), "scroll indicator insets");
    scrollIndicatorInsets_ = insets;
}

// Both ends are excluded: the decay divides by 1 − rate, and a rate of 1 would never slow down.
void ScrollView::setDecelerationRate(double rate) {
    requireFinite(std::isfinite(rate) && rate > 0 && rate < 1, "deceleration rate");
    decelerationRate_ = rate;
}

void ScrollView::setMinimumZoomScale(double scale) {
    requireFinite(std::isfinite(scale) && scale > 0, "minimum zoom scale");
    minimumZoomScale_ = scale;
}

void ScrollView::setMaximumZoomScale(double scale) {
    requireFinite(std::isfinite(scale) && scale > 0, "maximum zoom scale");
    maximumZoomScale_ = scale;
}

// Insets widen the range below zero: a top inset of 20 lets y go down to -20.
Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
    const Size b = bounds().size();
    const Point low = minimumContentOffset();
    // Content shorter than the view would put the far edge before the near one, so the near one
    // wins. With no top inset, a bottom inset of 30 and a height of 600, content of 1000 gives
    // 430, while content of 400 gives -170 and so 0.
    return {std::max(low.x, contentSize_.width + contentInset_.right - b.width),
            std::max(low.y, contentSize_.height + contentInset_.bottom - b.height)};
}

// The content size is a parameter so that a zoom can clamp against the size it is about to set.
// Keeping `high` at or above `low` is what `std::clamp` requires.
Point ScrollView::clampedOffset(const Point& offset, const Size& content) const {
    const Size b = bounds().size();
    const Point low = minimumContentOffset();
    const Point high{std::max(low.x, content.width + contentInset_.right - b.width),
                     std::max(low.y, content.height + contentInset_.bottom - b.height)};
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

bool ScrollView::scrollsHorizontally() const {
    return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width;
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height;
}

void ScrollView::applyContentOffset(const Point& offset) {
    requireFinite(offset.isFinite(), "content offset");
    const Rect b = bounds();
    // An unchanged offset ends here, without layout or a delegate call.
    if (b.origin() == offset) return;
    setBounds({offset.x, offset.y, b.width, b.height});
    setNeedsLayout();
    if (delegate_) delegate_->scrollViewDidScroll(*this);
}

// The offset is taken as given, not clamped to the edges. An animated call to the current offset
// starts no ticker, so no end of animation is reported.
void ScrollView::setContentOffset(const Point& offset, bool animated) {
    requireFinite(offset.isFinite(), "content offset");
    stopMotion();
    const Point from = contentOffset();
    if (!animated || from == offset) {
        applyContentOffset(offset);
        return;
    }
    ticker_.start([this, from, offset](double elapsed) {
        // A late frame is capped at 1, which makes it the last one and brings the offset to the
        // target.
        const double t = std::min(1.0, elapsed / kAnimationDuration);
        const double e = easeInOut(t);
        applyContentOffset({lerp(from.x, offset.x, e), lerp(from.y, offset.y, e)});
        if (t < 1) return true;
        if (delegate_) delegate_->scrollViewDidEndScrollingAnimation(*this);
        return false;
    });
}

// Ends ticker motion but leaves a drag or pinch in progress alone. An interrupted zoom animation
// is dealt with last, once the flags and the loop mode are settled.
void ScrollView::stopMotion() {
    const bool zoomStopped = stopTicker();
    decelerating_ = false;
    updateTrackingMode();
    if (zoomStopped) zoomAnimationStopped();
}

// Answers whether a zoom animation was cut short, and leaves `decelerating_` alone because
// `startDeceleration` calls this with that flag already set.
bool ScrollView::stopTicker() {
    const bool zoomStopped = zoomAnimating_;
    zoomAnimating_ = false;
    ticker_.stop();
    return zoomStopped;
}

// Call after changing any of the three flags. The mode is entered once and held in `tracking_`
// until all three are false, so an overlapping drag and pinch share it, as do a drag and the
// deceleration that follows.
void ScrollView::updateTrackingMode() {
    const bool tracking = dragging_ || decelerating_ || zooming_;
    if (tracking && !tracking_) tracking_ = RunLoop::main().enterMode(RunLoop::kTrackingMode);
    if (!tracking) tracking_.reset();
}

// Dragging.

void ScrollView::beginDragging() {
    if (!scrollEnabled_ || dragging_) return;
    // Motion stops before the start offset is read, so content caught in mid-flight is dragged on
    // from where it is.
    stopMotion();
    dragging_ = true;
    dragStart_ = contentOffset();
    lock_ = Lock::Free;
    updateTrackingMode();
    if (keyboardDismissMode_ != KeyboardDismissMode::None) {
        if (Window* root = window()) root->endEditing(true);
    }
    if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
}

// The translation is the total since the drag began, so each target is computed from `dragStart_`
// and not from the current offset; steps do not add up errors.
Point ScrollView::dragTarget(const Point& translation) {
    Point move = translation;
    if (directionalLock_ && lock_ == Lock::Free) {
        const double ax = std::fabs(move.x), ay = std::fabs(move.y);
        // A move of (30, 10) locks horizontally since 30 > 20; (12, 10) leaves the drag free, and
        // the next move is tested again. Once set, the lock holds for the rest of the drag.
        if (ax > kLockRatio * ay) lock_ = Lock::Horizontal;
        else if (ay > kLockRatio * ax) lock_ = Lock::Vertical;
    }
    if (lock_ == Lock::Horizontal) move.y = 0;
    if (lock_ == Lock::Vertical) move.x = 0;
    Point target{dragStart_.x - move.x, dragStart_.y - move.y};
    if (!scrollsHorizontally()) target.x = dragStart_.x;
    if (!scrollsVertically()) target.y = dragStart_.y;
    // When bouncing is on, the target may pass an edge, following the finger one to one.
    if (!bounces_) target = clampedOffset(target, contentSize_);
    return target;
}

void ScrollView::dragTo(const Point& translation) {
    if (!dragging_) return;
    requireFinite(translation.isFinite(), "drag");
    applyContentOffset(dragTarget(translation));
}

void ScrollView::endDragging(const Point& velocity) {
    if (!dragging_) return;
    requireFinite(velocity.isFinite(), "drag velocity");
    dragging_ = false;
    // The content moves against the finger.
    Point speed{scrollsHorizontally() && lock_ != Lock::Vertical ? -velocity.x : 0,
                scrollsVertically() && lock_ != Lock::Horizontal ? -velocity.y : 0};
    // Content past an edge has to come back even when let go at rest, so it counts as decelerating
    // whatever the speed.
    const bool outside = clampedOffset(contentOffset(), contentSize_) != contentOffset();
    const bool fast = std::hypot(speed.x, speed.y) >= kMinimumSpeed;
    const bool willDecelerate = outside || fast;
    decelerating_ = willDecelerate;
    updateTrackingMode();
    if (delegate_) delegate_->scrollViewDidEndDragging(*this, willDecelerate);
    // The delegate may have stopped the motion or begun another in the call above, which clears
    // `decelerating_`; starting regardless would override it.
    if (willDecelerate && decelerating_) startDeceleration(speed);
}

void ScrollView::startDeceleration(const Point& velocity) {
    velocity_ = velocity;
    // The ticker counts its seconds from its own start, so the previous step's time goes back to
    // zero with it.
    lastStep_ = 0;
    // A zoom animation started during the drag gives way to the deceleration.
    if (stopTicker()) zoomAnimationStopped();
    if (delegate_) delegate_->scrollViewWillBeginDecelerating(*this);
    if (!decelerating_) return;
    ticker_.start([this](double elapsed) { return decelerationStep(elapsed); });
}

// One frame of the decay: each millisecond keeps `rate` of the speed, so over n milliseconds the
// offset moves v/1000 · (1 − rateⁿ)/(1 − rate). An axis past an edge loses its speed and comes
// back exponentially.
bool ScrollView::decelerationStep(double elapsed) {
    // Elapsed time comes from the clock; if that goes backwards, the step counts as zero length.
    const double dt = std::max(0.0, elapsed - lastStep_);
    lastStep_ = elapsed;
    const double rate = decelerationRate_;
    const double decay = std::pow(rate, dt * 1000);
    const Point low = minimumContentOffset();
    const Point high = maximumContentOffset();
    Point offset = contentOffset();
    bool resting = true;
    const auto axis = [&](double& position, double& speed, double min, double max) {
        if (position >= min && position <= max) {
            // With a rate of 0.998 and a speed of 1000 points a second, a 16 ms frame moves about
            // 15.8 points and leaves a speed of about 968.
            position += speed / 1000 * (1 - decay) / (1 - rate);
            speed *= decay;
            if (position < min || position > max) {
                // Deceleration stops dead at the edge instead of overshooting; the spring below
                // serves content that was already outside, for instance after a drag.
                position = std::clamp(position, min, max);
                speed = 0;
            }
        } else {
            speed = 0;
            const double edge = std::clamp(position, min, max);
            // The factor depends on elapsed time alone, so two 8 ms frames bring the content as
            // far back as one of 16 ms.
            const double excess = (position - edge) * std::exp(-dt / kSpringBackTime);
            // An exponential approach would not reach the edge by itself, so the last quarter
            // point is jumped.
            position = std::fabs(excess) < kRestDistance ? edge : edge + excess;
        }
        if (std::fabs(speed) < kMinimumSpeed) speed = 0;
        if (speed != 0 || position < min || position > max) resting = false;
    };
    axis(offset.x, velocity_.x, low.x, high.x);
    axis(offset.y, velocity_.y, low.y, high.y);
    // Rounding waits until both axes rest; done on every frame, it would swallow slow movement.
    if (resting) offset = {roundToPixel(offset.x), roundToPixel(offset.y)};
    applyContentOffset(offset);
    // The scroll callback may have stopped the deceleration during `applyContentOffset`; then the
    // ticker ends without reporting a normal finish.
    if (!resting || !decelerating_) return !resting && decelerating_;
    decelerating_ = false;
    updateTrackingMode();
    if (delegate_) delegate_->scrollViewDidEndDecelerating(*this);
    return false;
}

// At a scale of 2, 10.3 becomes 10.5, the nearest half point. A scale of zero or less counts as 1.
double ScrollView::roundToPixel(double points) const {
    const double scale = contentScaleFactor() > 0 ? contentScaleFactor() : 1;
    return std::round(points * scale) / scale;
}

// Zooming.

View* ScrollView::zoomingView() { return delegate_ ? delegate_->viewForZoomingInScrollView(*this) : nullptr; }

// `focus` is in the zoomed view's unscaled coordinates and is brought to the middle of the
// viewport as far as the edges allow. At scale 2, a focus of 100 in a viewport 100 wide gives an
// offset of 150.
ScrollView::Zoom ScrollView::zoomAbout(double scale, const Point& focus) const {
    // If the minimum exceeds the maximum, the minimum wins, which also keeps the clamp's range
    // valid.
    const double s = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    const Size b = bounds().size();
    const double ratio = s / zoomScale_;
    const Size content{contentSize_.width * ratio, contentSize_.height * ratio};
    return {s, clampedOffset({focus.x * s - b.width / 2, focus.y * s - b.height / 2}, content)};
}

void ScrollView::applyZoom(const Zoom& zoom) {
    View* view = zoomingView();
    if (!view) return;
    const Size base = view->bounds().size();
    const bool changed = zoom.scale != zoomScale_;
    zoomScale_ = zoom.scale;
    view->setTransform(AffineTransform::scale(zoom.scale, zoom.scale));
    // Sizes derive from the view's own bounds, which the transform leaves alone, so repeated zooms
    // do not accumulate error. A 200 by 100 view at 1.5 gets its centre at (150, 75), keeping its
    // corner at the content's origin, and a content size of 300 by 150.
    view->setCenter({base.width * zoom.scale / 2, base.height * zoom.scale / 2});
    contentSize_ = {base.width * zoom.scale, base.height * zoom.scale};
    // At this call the scale and content size are new but the offset is still the old one; it
    // follows below.
    if (changed && delegate_) delegate_->scrollViewDidZoom(*this);
    applyContentOffset(zoom.offset);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    requireFinite(std::isfinite(scale) && scale > 0, "zoom scale");
    if (!zoomingView()) return;
    const Size b = bounds().size();
    const Point offset = contentOffset();
    // The middle of what is visible, divided back to unscaled units: offset 100, width 300 and
    // scale 2 give 125.
    const Point focus{(offset.x + b.width / 2) / zoomScale_, (offset.y + b.height / 2) / zoomScale_};
    const Zoom target = zoomAbout(scale, focus);
    stopMotion();
    if (animated) {
        animateZoom(target);
    } else {
        applyZoom(target);
    }
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    requireFinite(rect.isFinite(), "zoom rectangle");
    const Rect r = rect.standardized();
    // An empty rectangle would mean a division by zero in the scale below.
    if (r.isEmpty() || !zoomingView()) return;
    const Size b = bounds().size();
    // The smaller ratio lets the whole rectangle fit: 100 by 100 in a 300 by 600 viewport asks for
    // 3, not 6.
    const Zoom target = zoomAbout(std::min(b.width / r.width, b.height / r.height), r.center());
    stopMotion();
    if (animated) {
        animateZoom(target);
    } else {
        applyZoom(target);
    }
}

void ScrollView::animateZoom(const Zoom& target) {
    const Zoom from{zoomScale_, contentOffset()};
    // Nothing to animate means no begin or end call to the delegate either.
    if (from.scale == target.scale && from.offset == target.offset) return;
    if (delegate_) delegate_->scrollViewWillBeginZooming(*this, zoomingView());
    ticker_.start([this, from, target](double elapsed) {
        const double t = std::min(1.0, elapsed / kAnimationDuration);
        const double e = easeInOut(t);
        applyZoom({lerp(from.scale, target.scale, e),
                   {lerp(from.offset.x, target.offset.x, e), lerp(from.offset.y, target.offset.y, e)}});
        if (t < 1) return true;
        // Cleared before the delegate is told, so that a `stopMotion` from its callback does not
        // treat this finished zoom as interrupted.
        zoomAnimating_ = false;
        if (delegate_) delegate_->scrollViewDidEndZooming(*this, zoomingView(), zoomScale_);
        return false;
    });
    zoomAnimating_ = true;
}

void ScrollView::beginZooming(const Point& center) {
    requireFinite(center.isFinite(), "pinch centre");
    View* view = zoomingView();
    if (!view || zooming_) return;
    stopMotion();
    zooming_ = true;
    pinchStartScale_ = zoomScale_;
    // Stored without the scale, so the anchor names the same content point whatever the zoom
    // becomes.
    pinchAnchor_ = {center.x / zoomScale_, center.y / zoomScale_};
    updateTrackingMode();
    if (delegate_) delegate_->scrollViewWillBeginZooming(*this, view);
}

void ScrollView::zoomTo(double scale, const Point& center) {
    if (!zooming_) return;
    requireFinite(std::isfinite(scale) && scale > 0 && center.isFinite(), "pinch");
    // The pinch's scale is relative to its start: begun at 1.5, a pinch of 2 asks for 3, before
    // the limits.
    const double s = std::clamp(pinchStartScale_ * scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    // The content point that was under the pinch's centre stays under it.
    const Point visible{center.x - contentOffset().x, center.y - contentOffset().y};
    // `center` includes the scroll offset, so `visible` is its place within the viewport. Anchor
    // 100 at scale 3 with the fingers at 50 gives an offset of 250; as the fingers' place is read
    // anew each time, moving both also pans.
    const Point offset{pinchAnchor_.x * s - visible.x, pinchAnchor_.y * s - visible.y};
    const double ratio = s / zoomScale_;
    const Size content{contentSize_.width * ratio, contentSize_.height * ratio};
    applyZoom({s, clampedOffset(offset, content)});
}

// No spring back is started, since `zoomTo` has kept scale and offset within their limits at each
// step.
void ScrollView::endZooming() {
    if (!zooming_) return;
    zooming_ = false;
    updateTrackingMode();
    if (delegate_) delegate_->scrollViewDidEndZooming(*this, zoomingView(), zoomScale_);
}

}  // namespace pf::ui
