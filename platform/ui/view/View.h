#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/ui/animation/AnimationOptions.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/layer/LayerDelegate.h"
#include "platform/ui/view/MotionEffect.h"
#include "platform/ui/view/Responder.h"

namespace pf::ui {

class Event;
class GestureRecognizer;
class Window;

// A rectangle of the interface, backed by its layer: geometry, subviews, look, layout and drawing.
// A view owns its subviews (shared) and its layer; the layer tree follows the view tree. Y points
// down. Main thread only. Views are made with std::make_shared.
//
// Geometry lives in the layer: frame ↔ layer frame, bounds ↔ layer bounds, center ↔ layer
// position, transform ↔ layer transform. Non-finite geometry raises "LayerInvalidGeometry" and
// leaves the frame as it was.
//
// For subclasses: layoutSubviews (after the standard autoresizing, at the next layout pass),
// sizeThatFits, drawRect (draws into GraphicsContext::current() at render time; the rect is the
// part of the bounds drawn), hitTest / pointInside (the input's walk from the window), the
// will/did-move hooks, tintColorDidChange, safeAreaInsetsDidChange and layoutMarginsDidChange. A subclass picks its layer
// class by handing its layer to the protected constructor.
class View : public Responder, public LayerDelegate {
public:
    enum AutoresizingMask : unsigned {
        None = 0,
        FlexibleLeftMargin = 1 << 0,
        FlexibleWidth = 1 << 1,
        FlexibleRightMargin = 1 << 2,
        FlexibleTopMargin = 1 << 3,
        FlexibleHeight = 1 << 4,
        FlexibleBottomMargin = 1 << 5,
    };
    // How a view's content fills its bounds when they change; images follow it.
    enum class ContentMode {
        ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
        TopLeft, TopRight, BottomLeft, BottomRight
    };

    static constexpr double kDefaultLayoutMargin = 8;

    explicit View(const Rect& frame = {});
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& layerPtr() const { return layer_; }

    // Geometry.
    Rect frame() const { return layer_->frame(); }
    void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    void setBounds(const Rect& bounds);
    Point center() const { return layer_->position(); }
    void setCenter(const Point& center);
    const AffineTransform& transform() const { return layer_->affineTransform(); }
    void setTransform(const AffineTransform& transform);

    // The tree. Adding a view that has a superview moves it; a view cannot hold itself or an
    // ancestor (refused and logged).
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<View> view);
    // An index past the end appends.
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    // Virtual, so that a view can let go of what it holds for its place before it goes.
    virtual void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubview(std::size_t first, std::size_t second);
    bool isDescendantOfView(const View* view) const;
    // The window at the root of the tree; null when the root is no window.
    Window* window() const;
    Responder* nextResponder() const override;

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Whether the view takes more than one touch at a time; off by default.
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
    // This view or the first descendant, depth first, with the tag.
    View* viewWithTag(int tag);

    // Look.
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha) { layer_->setOpacity(alpha); }
    bool isOpaque() const { return layer_->isOpaque(); }
    void setOpaque(bool opaque) { layer_->setOpaque(opaque); }
    // None is clear; a pattern colour repeats its picture.
    const std::optional<Color>& backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(const std::optional<Color>& color) { layer_->setBackgroundColor(color); }
    // Its own tint, else its superview's, else the system's blue.
    Color tintColor() const;
    void setTintColor(const std::optional<Color>& color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // Pixels per point of what the view draws: its window's screen scale (the main screen's when
    // it has no window) unless set.
    double contentScaleFactor() const { return layer_->contentsScale(); }
    void setContentScaleFactor(double scale);

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool resizes) { autoresizesSubviews_ = resizes; }
    // The part of the window's safe-area insets that covers this view, in its bounds.
    EdgeInsets safeAreaInsets() const;
    // The room a view's layout leaves inside its edges (8 points each side unless set). A view
    // that preserves its superview's margins keeps at least as much room as the superview's
    // margins leave beyond its own edges. Non-finite margins raise and leave them.
    EdgeInsets layoutMargins() const;
    void setLayoutMargins(const EdgeInsets& margins);
    bool preservesSuperviewLayoutMargins() const { return preservesSuperviewLayoutMargins_; }
    void setPreservesSuperviewLayoutMargins(bool preserves);

    // Conversions between views of one tree; a null view stands for the window (the root).
    Point convertPointToView(const Point& point, const View* view) const;
    Point convertPointFromView(const Point& point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // Layout: marks run at the next layout pass (the window's, or layoutIfNeeded), parents first.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // The size that best fits `size`; a plain view keeps its own.
    virtual Size sizeThatFits(const Size& size) const;
    // Resizes to sizeThatFits(current size), keeping the frame's origin.
    void sizeToFit();

    // Drawing happens at render time; these ask for the next display pass.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect& rect);
    virtual void drawRect(const Rect& rect) { (void)rect; }

    // Hit testing: the deepest visible, interactive view under the point (in this view's bounds).
    virtual View* hitTest(const Point& point, const Event* event);
    virtual bool pointInside(const Point& point, const Event* event) const;

    // Recognisers hear the touches of this view and the views inside it before they do.
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
    // Makes the first responder resign when it is this view or inside it (even when it refuses,
    // with `force`); true when none is left there.
    bool endEditing(bool force);

    // Recorded only.
    void addMotionEffect(std::shared_ptr<MotionEffect> effect);
    void removeMotionEffect(const MotionEffect* effect);
    const std::vector<std::shared_ptr<MotionEffect>>& motionEffects() const { return motionEffects_; }

    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    const std::string& accessibilityValue() const { return accessibilityValue_; }
    void setAccessibilityValue(std::string value) { accessibilityValue_ = std::move(value); }
    bool isAccessibilityElement() const { return accessibilityElement_; }
    void setIsAccessibilityElement(bool element) { accessibilityElement_ = element; }

    // Animations on the environment's clock (ViewAnimator tells the rules): the changes made in
    // `animations` are final at once, their layers show them coming over time, and `completion`
    // runs when the clock passes the end (finished false when one was removed first, or its view
    // went: a completion holds what it needs weakly).
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    AnimationCompletionHandler completion = {});
    static void animateWithDuration(double duration, double delay, const AnimationOptions& options,
                                    const std::function<void()>& animations, AnimationCompletionHandler completion = {});
    // A spring: a damping ratio of 1 settles without overshooting; the initial velocity counts
    // whole distances per second.
    static void animateWithDuration(double duration, double delay, double dampingRatio, double velocity,
                                    const AnimationOptions& options, const std::function<void()>& animations,
                                    AnimationCompletionHandler completion = {});
    // Keyframes: inside `animations`, addKeyframeWithRelativeStartTime names the share of the time
    // that each group of changes takes.
    static void animateKeyframesWithDuration(double duration, double delay, const AnimationOptions& options,
                                             const std::function<void()>& animations,
                                             AnimationCompletionHandler completion = {});
    static void addKeyframeWithRelativeStartTime(double relativeStart, double relativeDuration,
                                                 const std::function<void()>& animations);
    // The changes of `animations` to `view` shown as one transition (options.transition).
    static void transitionWithView(View& view, double duration, const AnimationOptions& options,
                                   const std::function<void()>& animations, AnimationCompletionHandler completion = {});
    // `to` takes the place of `from` in its superview (or, with showHideTransitionViews, `from` is
    // hidden and `to` shown), in a transition of their superview.
    static void transitionFromView(View& from, const std::shared_ptr<View>& to, double duration,
                                   const AnimationOptions& options, AnimationCompletionHandler completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // Hooks, called on the views that move (and all below them for the window hooks).
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) { (void)subview; }
    virtual void willRemoveSubview(View* subview) { (void)subview; }
    virtual void tintColorDidChange() {}
    virtual void safeAreaInsetsDidChange() {}
    virtual void layoutMarginsDidChange() {}
    // Told once a nib or storyboard that made the view has built and connected all its objects.
    virtual void awakeFromNib() {}

    // LayerDelegate: the view draws its layer with drawRect; outside animation blocks its layer's
    // properties change without actions.
    void drawLayer(Layer& layer, GraphicsContext& context) override;
    std::optional<std::shared_ptr<LayerAction>> actionForLayer(const Layer& layer, const std::string& key) override;

protected:
    // For subclasses with a layer of their own class.
    View(const Rect& frame, std::shared_ptr<Layer> layer);

private:
    void insertChecked(std::shared_ptr<View> view, std::size_t index);
    void resizeSubviews(const Size& oldSize);
    void autoresize(const Size& oldSuperSize, const Size& newSuperSize);
    void layoutTree();
    // The pass below a view whose window and transform to the root layer the caller knows: each
    // level adds its own step rather than walking up to the root again.
    void layoutTree(const Window* window, const AffineTransform& toRoot);
    // The safe area of a view covering `inRoot` (its bounds in the root layer's space) in `window`.
    static EdgeInsets safeAreaInsetsIn(const Window& window, const Rect& inRoot);
    void moveTreeToWindow(Window* window, bool after);
    void tintTreeChanged();
    void adoptScreenScale(Window* window);

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    int tag_ = 0;
    bool multipleTouch_ = false;
    std::optional<Color> tintColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool contentScaleSet_ = false;
    bool userInteractionEnabled_ = true;
    unsigned autoresizingMask_ = None;
    bool autoresizesSubviews_ = true;
    EdgeInsets layoutMargins_{kDefaultLayoutMargin, kDefaultLayoutMargin, kDefaultLayoutMargin, kDefaultLayoutMargin};
    bool preservesSuperviewLayoutMargins_ = false;
    bool needsLayout_ = true;
    std::optional<EdgeInsets> lastSafeArea_;
    std::vector<std::shared_ptr<MotionEffect>> motionEffects_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::string accessibilityLabel_;
    std::string accessibilityValue_;
    bool accessibilityElement_ = false;
};

}  // namespace pf::ui
