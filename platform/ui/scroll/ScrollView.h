#pragma once

#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/scroll/FrameTicker.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollViewDelegate;

// A view whose bounds move over a larger content: the content offset is the bounds' origin, the
// content size and inset say how far it may go. A drag moves the offset with the finger (past
// the edges too when the view bounces); released with speed it decelerates, its speed falling by
// the deceleration rate every millisecond, and an offset past an edge springs back. While it is
// dragged, pinched or decelerating the main loop runs in the tracking mode, so work of the
// default mode waits until it comes to rest.
//
// Zooming scales the delegate's zooming view about its top-left corner; the content size follows
// it. Pinches are clamped to the zoom limits.
//
// Its own pan and pinch recognisers drive drags and pinches through beginDragging/dragTo/
// endDragging and beginZooming/zoomTo/endZooming; programs move the view with setContentOffset,
// setZoomScale and zoomToRect. A drag that begins makes the keyboard go when the dismiss mode
// asks it. The delegate (not owned) hears it all in the order ScrollViewDelegate gives.
class ScrollView : public View {
public:
    // Fractions of the speed kept per millisecond.
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;
    // Seconds of an animated offset or zoom.
    static constexpr double kAnimationDuration = 0.3;
    // Points per second below which the view is at rest.
    static constexpr double kMinimumSpeed = 10;
    // Seconds in which an offset past an edge comes back by all but a third of the way.
    static constexpr double kSpringBackTime = 0.08;

    enum class KeyboardDismissMode { None, OnDrag, Interactive };
    // The indicators' colour: dark with a light border, black, or white (for dark content).
    enum class IndicatorStyle { Default, Black, White };

    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    ScrollViewDelegate* delegate() const { return delegate_; }
    // Virtual, so that a subclass that is its own delegate can refuse another through a
    // ScrollView& too.
    virtual void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(const Size& size);
    Point contentOffset() const { return bounds().origin(); }
    // A program's move: it stops a running motion (no end notice; a zoom animation stopped so is
    // told to zoomAnimationStopped); animated it ends with didEndScrollingAnimation. Non-finite
    // offsets raise and leave the offset.
    void setContentOffset(const Point& offset, bool animated = false);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    // Where the indicators run, inside the bounds; kept only (no indicators are drawn).
    // Non-finite insets raise and leave them.
    const EdgeInsets& scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& insets);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    // A drag that starts mostly along one axis keeps to it.
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool enabled) { directionalLock_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // An axis whose content fits in the bounds scrolls only when it always bounces.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate);
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }
    // Kept only, like the insets: indicators show only while the view moves, and a headless
    // drawing is of a view at rest.
    IndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(IndicatorStyle style) { indicatorStyle_ = style; }
    KeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(KeyboardDismissMode mode) { keyboardDismissMode_ = mode; }

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    // True during a pinch.
    virtual bool isZooming() const { return zooming_; }

    double zoomScale() const { return zoomScale_; }
    // Clamped to the limits; without a zooming view nothing happens.
    virtual void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
    // Zooms so that `rect` (in the zooming view's coordinates) fills the bounds as far as the
    // limits allow, centred.
    virtual void zoomToRect(const Rect& rect, bool animated);

    // A drag as the touch handling reports it: the finger's movement since the drag began, and
    // its speed (points per second) when it lets go.
    void beginDragging();
    void dragTo(const Point& translation);
    void endDragging(const Point& velocity);
    // A pinch: its centre in this view's coordinates, its scale since it began.
    void beginZooming(const Point& center);
    void zoomTo(double scale, const Point& center);
    void endZooming();

    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }
    PinchGestureRecognizer& pinchGestureRecognizer() const { return *pinch_; }

    // The offsets the content may rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

protected:
    // Moves the bounds, lays out again and tells the delegate; for subclasses that move the
    // content themselves.
    void applyContentOffset(const Point& offset);
    // An animated zoom of this view was stopped before it arrived (by a program's move, a drag or
    // a pinch), so no didEndZooming follows: a subclass that keeps state across the animation
    // ends it here. Called once the motion has stopped, before the move that stopped it.
    virtual void zoomAnimationStopped() {}

private:
    enum class Lock { Free, Horizontal, Vertical };
    struct Zoom {
        double scale;
        Point offset;
    };

    void panned();
    void pinched();
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    Point clampedOffset(const Point& offset, const Size& content) const;
    Point dragTarget(const Point& translation);
    void stopMotion();
    // Stops the ticker; answers whether it was running a zoom animation.
    bool stopTicker();
    void updateTrackingMode();
    void startDeceleration(const Point& velocity);
    bool decelerationStep(double elapsed);
    double roundToPixel(double points) const;
    View* zoomingView();
    Zoom zoomAbout(double scale, const Point& focus) const;
    void applyZoom(const Zoom& zoom);
    void animateZoom(const Zoom& target);

    class PanDirectionRule;

    ScrollViewDelegate* delegate_ = nullptr;
    std::shared_ptr<PanDirectionRule> panRule_;
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets scrollIndicatorInsets_;
    bool scrollEnabled_ = true;
    bool directionalLock_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    double decelerationRate_ = kDecelerationRateNormal;
    bool scrollsToTop_ = true;
    bool showsVerticalIndicator_ = true;
    bool showsHorizontalIndicator_ = true;
    IndicatorStyle indicatorStyle_ = IndicatorStyle::Default;
    KeyboardDismissMode keyboardDismissMode_ = KeyboardDismissMode::None;

    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;
    Point dragStart_;
    Lock lock_ = Lock::Free;
    Point velocity_;
    double lastStep_ = 0;

    double zoomScale_ = 1;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    bool bouncesZoom_ = true;
    double pinchStartScale_ = 1;
    Point pinchAnchor_;

    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    FrameTicker ticker_;
    bool zoomAnimating_ = false;
    std::optional<RunLoop::ModeScope> tracking_;
};

}  // namespace pf::ui
