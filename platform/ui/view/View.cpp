/*
 * Keeps a tree of views and a matching tree of layers in step, and runs layout, hit testing and
 * inherited values over it. Geometry lives in the layer: the setters pass it on, then resize the
 * subviews if the bounds changed size. Views enter the tree through insertChecked() and leave
 * through removeFromSuperview(), which send the will and did notices around the change. Superviews
 * own their subviews through shared pointers, while superview_ is a plain pointer that must be
 * cleared when the link ends. Animation calls are handed to ViewAnimator.
 */
#include "platform/ui/view/View.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/animation/AnimationContext.h"
#include "platform/ui/animation/ViewAnimator.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace pf::ui {
namespace {

// The platform's default tint.
const Color kSystemBlue{0, 122 / 255.0, 1, 1};

Layer::ContentsGravity gravityFor(View::ContentMode mode) {
    using M = View::ContentMode;
    using G = Layer::ContentsGravity;
    switch (mode) {
        case M::ScaleToFill:
        // Redraw has no gravity of its own and stretches like ScaleToFill.
        case M::Redraw: return G::Resize;
        case M::ScaleAspectFit: return G::ResizeAspect;
        case M::ScaleAspectFill: return G::ResizeAspectFill;
        case M::Center: return G::Center;
        case M::Top: return G::Top;
        case M::Bottom: return G::Bottom;
        case M::Left: return G::Left;
        case M::Right: return G::Right;
        case M::TopLeft: return G::TopLeft;
        case M::TopRight: return G::TopRight;
        case M::BottomLeft: return G::BottomLeft;
        case M::BottomRight: return G::BottomRight;
    }
    return G::Resize;
}

// One axis of autoresizing: the margins and the size that are flexible share the change of the
// superview's size in proportion to what they are now (evenly when all are 0).
void resizeAxis(double& origin, double& size, double oldSuper, double newSuper, bool flexibleStart,
                bool flexibleSize, bool flexibleEnd) {
    const double delta = newSuper - oldSuper;
    if (delta == 0) return;
    const double start = origin;
    // The end margin is what the old superview size leaves over. With origin 20 and size 60 in
    // 100, it is 20. If the superview grows to 200 and all three parts are flexible, total is 100,
    // so origin becomes 40, size 120, and the end margin is left with 40.
    const double end = oldSuper - origin - size;
    double total = 0;
    int count = 0;
    for (const auto& [flexible, part] : {std::pair{flexibleStart, start}, {flexibleSize, size}, {flexibleEnd, end}}) {
        if (!flexible) continue;
        total += part;
        ++count;
    }
    // With no flexible part the view keeps its origin and size, and the division by count below is
    // never reached with zero.
    if (count == 0) return;
    const auto share = [&](double part) { return total != 0 ? delta * part / total : delta / count; };
    if (flexibleStart) origin += share(start);
    // A shrinking superview can take away more than the view has, so the size stops at zero.
    if (flexibleSize) size = std::max(0.0, size + share(size));
}

}  // namespace

View::View(const Rect& frame) : View(frame, std::make_shared<Layer>()) {}

// A null layer is replaced by a new one, as the body uses layer_ without checking. The main
// screen's scale is only a start: adoptScreenScale() replaces it when the view enters a window,
// unless a scale was set by hand.
View::View(const Rect& frame, std::shared_ptr<Layer> layer) : layer_(layer ? std::move(layer) : std::make_shared<Layer>()) {
    layer_->setDelegate(this);
    layer_->setContentsScale(Screen::mainScreen().scale());
    layer_->setFrame(frame);
}

View::~View() {
    // Recognizers, the layer and subviews may have other owners and outlive this view, so each
    // plain pointer back to it is cleared here.
    for (const auto& recognizer : gestureRecognizers_) recognizer->setView(nullptr);
    layer_->setDelegate(nullptr);
    for (const std::shared_ptr<View>& subview : subviews_) {
        subview->superview_ = nullptr;
        subview->layer_->removeFromSuperlayer();
    }
}

void View::setFrame(const Rect& frame) {
    // The old size is read from the bounds before the layer changes, because subviews are placed
    // in the bounds and a transform can make the frame's size differ from it.
    const Size old = bounds().size();
    layer_->setFrame(frame);
    resizeSubviews(old);
}

void View::setBounds(const Rect& bounds) {
    const Size old = this->bounds().size();
    layer_->setBounds(bounds);
    resizeSubviews(old);
}

void View::setCenter(const Point& center) { layer_->setPosition(center); }

void View::setTransform(const AffineTransform& transform) { layer_->setAffineTransform(transform); }

void View::resizeSubviews(const Size& oldSize) {
    const Size now = bounds().size();
    // A change of origin alone ends here, so moving a view or shifting its bounds asks for no
    // layout.
    if (now == oldSize) return;
    setNeedsLayout();
    if (!autoresizesSubviews_) return;
    // The loop runs over a copy, so code reached from a subview's resize may change subviews_
    // without breaking it.
    for (const std::shared_ptr<View>& subview : std::vector(subviews_)) subview->autoresize(oldSize, now);
}

void View::autoresize(const Size& oldSuperSize, const Size& newSuperSize) {
    if (autoresizingMask_ == None) return;
    Rect f = frame();
    const unsigned m = autoresizingMask_;
    resizeAxis(f.x, f.width, oldSuperSize.width, newSuperSize.width, m & FlexibleLeftMargin, m & FlexibleWidth,
               m & FlexibleRightMargin);
    resizeAxis(f.y, f.height, oldSuperSize.height, newSuperSize.height, m & FlexibleTopMargin, m & FlexibleHeight,
               m & FlexibleBottomMargin);
    // setFrame() calls resizeSubviews() in turn, so a resize travels down the tree until it meets
    // a view without a mask, one that does not autoresize its subviews, or one whose size stays
    // the same.
    setFrame(f);
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view) return;
    // The walk begins at this view, so adding a view to itself is refused as well. A cycle would
    // make upward walks such as window() run forever and let the views own each other.
    for (const View* v = this; v; v = v->superview_) {
        if (v == view.get()) {
            Log::write("view: a view cannot hold itself or an ancestor");
            return;
        }
    }
    insertChecked(std::move(view), index);
}

void View::insertChecked(std::shared_ptr<View> view, std::size_t index) {
    View* child = view.get();
    Window* oldWindow = child->window();
    Window* newWindow = window();
    // The tint may be inherited, so it is resolved while the child still has its old superview and
    // compared once it has the new one.
    const Color oldTint = child->tintColor();
    if (child->superview_ == this) {
        // A move among the siblings: the index counts the others.
        const auto at = std::find(subviews_.begin(), subviews_.end(), view);
        // Removing the child shifts later siblings down by one. With A, B, C, placing A above B
        // asks for index 2; it becomes 1, and the result is B, A, C.
        if (static_cast<std::size_t>(at - subviews_.begin()) < index && index > 0) --index;
        subviews_.erase(at);
    } else {
        child->willMoveToSuperview(this);
        // The first pass runs before superview_ changes, so window() on the child still gives the
        // old window during the will notices.
        if (oldWindow != newWindow) child->moveTreeToWindow(newWindow, false);
        if (View* previous = child->superview_) {
            previous->willRemoveSubview(child);
            // The view parameter still holds the child here, so it survives even if the old
            // superview was its only other owner.
            std::erase(previous->subviews_, view);
        }
    }
    // An index past the end means on top. The clamp comes after the removal and the notices, since
    // both can shorten the list.
    index = std::min(index, subviews_.size());
    // The layer goes below the layer of the subview that will follow it, else on top.
    if (index < subviews_.size()) {
        layer_->insertSublayerBelow(child->layer_, subviews_[index]->layer_.get());
    } else {
        layer_->addSublayer(child->layer_);
    }
    // This must be read before superview_ is set below. A reorder among siblings stops after the
    // list and layers are updated, without notices or a new layout request.
    const bool moved = child->superview_ != this;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
    child->superview_ = this;
    if (!moved) return;
    if (oldWindow != newWindow) {
        // The scale is passed down before the did notices, so didMoveToWindow() already sees the
        // scale of the new screen.
        child->adoptScreenScale(newWindow);
        child->moveTreeToWindow(newWindow, true);
    }
    child->didMoveToSuperview();
    didAddSubview(child);
    // Comparing resolved colours keeps this quiet for a child with its own tint, or when both
    // places give the same one.
    if (child->tintColor() != oldTint) child->tintTreeChanged();
    child->setNeedsLayout();
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    const auto at = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
    // An unknown sibling puts the view on top; insertSubviewBelow() puts it at the back instead.
    insertSubview(std::move(view), at == subviews_.end() ? subviews_.size()
                                                         : static_cast<std::size_t>(at - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    const auto at = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == sibling; });
    insertSubview(std::move(view), at == subviews_.end() ? 0 : static_cast<std::size_t>(at - subviews_.begin()));
}

void View::removeFromSuperview() {
    View* previous = superview_;
    if (!previous) return;
    const auto at = std::find_if(previous->subviews_.begin(), previous->subviews_.end(),
                                 [this](const auto& v) { return v.get() == this; });
    if (at == previous->subviews_.end()) return;
    std::shared_ptr<View> keep = *at;  // this view may have no other owner
    Window* oldWindow = window();
    // Window and tint are both found through superview_, so they are taken before the link is cut.
    const Color oldTint = tintColor();
    willMoveToSuperview(nullptr);
    // While the view is still attached, this pass lets a first responder in the subtree give up
    // focus through its old window.
    if (oldWindow) moveTreeToWindow(nullptr, false);
    previous->willRemoveSubview(this);
    previous->subviews_.erase(at);
    superview_ = nullptr;
    layer_->removeFromSuperlayer();
    // The second pass comes after the view and its layer are detached, so the did notices find no
    // superview and no window.
    if (oldWindow) moveTreeToWindow(nullptr, true);
    didMoveToSuperview();
    if (tintColor() != oldTint) tintTreeChanged();
}

void View::bringSubviewToFront(const View* view) {
    const auto at = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    // The view already belongs here, so insertSubview() only reorders it and sends no notices
    // about a new superview.
    if (at != subviews_.end()) insertSubview(*at, subviews_.size());
}

void View::sendSubviewToBack(const View* view) {
    const auto at = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == view; });
    if (at != subviews_.end()) insertSubview(*at, 0);
}

void View::exchangeSubview(std::size_t first, std::size_t second) {
    // An index out of range, or the same index twice, changes nothing.
    if (first >= subviews_.size() || second >= subviews_.size() || first == second) return;
    std::swap(subviews_[first], subviews_[second]);
    // Put the layers back in the order of the views, keeping other sublayers where they are.
    for (const std::shared_ptr<View>& subview : subviews_) layer_->addSublayer(subview->layer_);
}

bool View::isDescendantOfView(const View* view) const {
    // A view counts as its own descendant. A null argument gives false, because the loop ends
    // before it would compare null.
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

Window* View::window() const {
    const View* root = this;
    while (root->superview_) root = root->superview_;
    // Only the root is tested, so a tree not rooted in a window gives null, and a window gives
    // itself.
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

Responder* View::nextResponder() const { return superview_; }

View* View::viewWithTag(int tag) {
    if (tag_ == tag) return this;
    // The search goes depth first, starting with this view and then from the back subview to the
    // front, so with duplicate tags the first in that order wins.
    for (const std::shared_ptr<View>& subview : subviews_) {
        if (View* found = subview->viewWithTag(tag)) return found;
    }
    return nullptr;
}

Color View::tintColor() const {
    // The nearest tint set on the way up wins, starting with this view's own.
    for (const View* v = this; v; v = v->superview_) {
        if (v->tintColor_) return *v->tintColor_;
    }
    return kSystemBlue;
}

void View::setTintColor(const std::optional<Color>& color) {
    const Color old = tintColor();
    tintColor_ = color;
    // Clearing the tint goes back to the inherited one, so the resolved colours are compared:
    // setting the very colour already inherited notifies nobody.
    if (tintColor() != old) tintTreeChanged();
}

void View::tintTreeChanged() {
    tintColorDidChange();
    for (const std::shared_ptr<View>& subview : std::vector(subviews_)) {
        // A subview with its own tint shields its whole branch, as nothing below it inherits the
        // change.
        if (!subview->tintColor_) subview->tintTreeChanged();
    }
}

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    layer_->setContentsGravity(gravityFor(mode));
}

void View::setContentScaleFactor(double scale) {
    // Written as a negation so that NaN, which fails every comparison, is ignored along with zero,
    // negative and infinite scales.
    if (!(scale > 0 && std::isfinite(scale))) return;
    // From now on adoptScreenScale() leaves this layer's scale alone, though it still goes on to
    // the subviews.
    contentScaleSet_ = true;
    layer_->setContentsScale(scale);
}

void View::adoptScreenScale(Window* window) {
    if (!contentScaleSet_) {
        layer_->setContentsScale(window ? window->screen().scale() : Screen::mainScreen().scale());
    }
    for (const std::shared_ptr<View>& subview : subviews_) subview->adoptScreenScale(window);
}

// Called twice for each change of window, with after false before the tree changes and true once
// it has. In both passes a view hears before its subviews, and each level is copied because an
// override may add or remove views.
void View::moveTreeToWindow(Window* window, bool after) {
    if (after) {
        didMoveToWindow();
    } else {
        // A view leaving its window leaves the focus there too.
        if (isFirstResponder() && windowOfChain() != window) {
            if (Window* old = windowOfChain()) old->endEditingIn(*this, true);
        }
        willMoveToWindow(window);
    }
    for (const std::shared_ptr<View>& subview : std::vector(subviews_)) subview->moveTreeToWindow(window, after);
}

EdgeInsets View::safeAreaInsets() const {
    const Window* root = window();
    if (!root) return {};
    return safeAreaInsetsIn(*root, convertRectToView(bounds(), nullptr));
}

// Each inset is how far the view reaches past the safe area on that side. With a top inset of 20,
// a view starting at y 10 and 100 high gets 10; one starting at y 50 gives -30, which becomes 0;
// one starting at 0 and only 5 high gets 5.
EdgeInsets View::safeAreaInsetsIn(const Window& root, const Rect& mine) {
    const EdgeInsets insets = root.windowSafeAreaInsets();
    const Rect windowBounds = root.bounds();
    const Rect safe = windowBounds.inset(insets);
    // std::clamp needs its upper bound to be no lower than its lower one, so a negative size is
    // raised to zero first.
    const auto clampTo = [](double value, double limit) { return std::clamp(value, 0.0, std::max(limit, 0.0)); };
    return {clampTo(safe.minY() - mine.minY(), mine.height), clampTo(safe.minX() - mine.minX(), mine.width),
            clampTo(mine.maxY() - safe.maxY(), mine.height), clampTo(mine.maxX() - safe.maxX(), mine.width)};
}

EdgeInsets View::layoutMargins() const {
    // Without the flag or a superview, the view's own margins are the answer. Otherwise the call
    // climbs through superviews for as long as they preserve margins too.
    if (!preservesSuperviewLayoutMargins_ || !superview_) return layoutMargins_;
    const EdgeInsets outer = superview_->layoutMargins();
    const Rect room = superview_->bounds();
    const Rect mine = frame();
    // The superview's margin counts only as far as it reaches into this view. With an outer top of
    // 16 and a view 10 below the top of its superview, 6 remains; an own margin of 8 wins over
    // that, one of 4 does not.
    return {std::max(layoutMargins_.top, outer.top - (mine.minY() - room.minY())),
            std::max(layoutMargins_.left, outer.left - (mine.minX() - room.minX())),
            std::max(layoutMargins_.bottom, outer.bottom - (room.maxY() - mine.maxY())),
            std::max(layoutMargins_.right, outer.right - (room.maxX() - mine.maxX()))};
}

void View::setLayoutMargins(const EdgeInsets& margins) {
    // The check comes before the margins are stored, so a throw leaves the view as it was.
    if (!margins.isFinite()) throw Exception(Layer::kInvalidGeometryException, "view layout margins are not finite");
    if (margins == layoutMargins_) return;
    layoutMargins_ = margins;
    setNeedsLayout();
    layoutMarginsDidChange();
}

void View::setPreservesSuperviewLayoutMargins(bool preserves) {
    if (preserves == preservesSuperviewLayoutMargins_) return;
    preservesSuperviewLayoutMargins_ = preserves;
    setNeedsLayout();
    layoutMarginsDidChange();
}

Point View::convertPointToView(const Point& point, const View* view) const {
    // A null view becomes a null layer. safeAreaInsets() relies on the rectangle version of this
    // to get window coordinates.
    return layer_->convertPointToLayer(point, view ? view->layer_.get() : nullptr);
}

Point View::convertPointFromView(const Point& point, const View* view) const {
    return layer_->convertPointFromLayer(point, view ? view->layer_.get() : nullptr);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    return layer_->convertRectToLayer(rect, view ? view->layer_.get() : nullptr);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    return layer_->convertRectFromLayer(rect, view ? view->layer_.get() : nullptr);
}

void View::setNeedsLayout() {
    // This only marks the view and asks for a pass; layoutSubviews() runs later from layoutTree(),
    // so several calls before then cost one layout.
    needsLayout_ = true;
    layer_->requestDisplayPass();
}

// The pass covers this view and everything below it, but no superview, even one marked as needing
// layout.
void View::layoutIfNeeded() { layoutTree(); }

namespace {

// The layer's transform to the root layer, folded from the root down as the layout pass adds one
// level at a time: a pass started at any view gets the very same values, so no rounding in the
// last bit tells a view of a safe-area change that did not happen.
AffineTransform foldedToRoot(const Layer& layer) {
    // The root's own coordinates are the target, so its transform is left out. For plain offsets,
    // a layer at 10 inside one at 20 under the root folds to 30.
    if (!layer.superlayer()) return {};
    return layer.transformToSuperlayer().concatenating(foldedToRoot(*layer.superlayer()));
}

}  // namespace

void View::layoutTree() { layoutTree(window(), foldedToRoot(*layer_)); }

void View::layoutTree(const Window* root, const AffineTransform& toRoot) {
    const EdgeInsets safeArea = root ? safeAreaInsetsIn(*root, toRoot.apply(bounds())) : EdgeInsets{};
    bool told = false;
    if (lastSafeArea_ != safeArea) {
        // The first pass merely records the insets. The hook is for later changes, and those also
        // force layoutSubviews() in this same pass.
        const bool first = !lastSafeArea_;
        lastSafeArea_ = safeArea;
        if (!first) {
            safeAreaInsetsDidChange();
            needsLayout_ = true;
            told = true;
        }
    }
    if (needsLayout_) {
        // The flag is cleared before the call, so a setNeedsLayout() made inside layoutSubviews()
        // is kept for the next pass and not wiped out.
        needsLayout_ = false;
        layoutSubviews();
        told = true;
    }
    // What the view ran may have moved it.
    const AffineTransform mine = told ? foldedToRoot(*layer_) : toRoot;
    // Layout code may change the subviews while the loop runs. The copy keeps the iteration valid
    // and the views in it alive.
    for (const std::shared_ptr<View>& subview : std::vector(subviews_)) {
        // A subview the pass took away, or whose layer lies elsewhere, is placed from scratch.
        if (subview->superview_ != this || subview->layer_->superlayer() != layer_.get()) {
            subview->layoutTree();
            continue;
        }
        // Building on the transform already folded for this view saves each subview the climb to
        // the root.
        subview->layoutTree(root, subview->layer_->transformToSuperlayer().concatenating(mine));
    }
}

// The default answers with the current size, so sizeToFit() has an effect only where a subclass
// overrides this.
Size View::sizeThatFits(const Size&) const { return bounds().size(); }

void View::sizeToFit() {
    const Size fitted = sizeThatFits(bounds().size());
    const Rect f = frame();
    setFrame({f.x, f.y, fitted.width, fitted.height});
}

void View::setNeedsDisplay() { layer_->setNeedsDisplay(); }

void View::setNeedsDisplayInRect(const Rect& rect) { layer_->setNeedsDisplayInRect(rect); }

View* View::hitTest(const Point& point, const Event* event) {
    // A view refused here takes its whole subtree out of hit testing. An alpha of exactly 0.01
    // still receives touches.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) return nullptr;
    if (layer_->isAnimatingWithoutInteraction()) return nullptr;
    // The view itself is tested before its subviews, so a part of a subview that sticks out of
    // this view gets no hit unless pointInside() is overridden.
    if (!pointInside(point, event)) return nullptr;
    // Later subviews lie on top, so the search runs backwards and the topmost hit wins. If none
    // takes the point, it falls to this view.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* subview = it->get();
        if (View* hit = subview->hitTest(subview->convertPointFromView(point, this), event)) return hit;
    }
    return this;
}

bool View::pointInside(const Point& point, const Event*) const { return bounds().contains(point); }

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    // A recognizer serves one view at a time, so it leaves its old view first; the parameter keeps
    // it alive meanwhile. Adding it again to the same view is ignored below.
    if (View* previous = recognizer->view(); previous && previous != this) previous->removeGestureRecognizer(recognizer.get());
    if (std::ranges::find(gestureRecognizers_, recognizer) != gestureRecognizers_.end()) return;
    recognizer->setView(this);
    gestureRecognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    // An unknown recognizer is ignored. For a known one the view pointer is cleared before the
    // erase, which may release its last owner.
    const auto found = std::ranges::find_if(gestureRecognizers_, [recognizer](const auto& r) { return r.get() == recognizer; });
    if (found == gestureRecognizers_.end()) return;
    (*found)->setView(nullptr);
    gestureRecognizers_.erase(found);
}

bool View::endEditing(bool force) {
    Window* w = windowOfChain();
    // Outside a window there is no editing to end, which counts as success.
    return !w || w->endEditingIn(*this, force);
}

void View::addMotionEffect(std::shared_ptr<MotionEffect> effect) {
    // An effect added twice is listed twice, and one removeMotionEffect() call drops both entries.
    if (effect) motionEffects_.push_back(std::move(effect));
}

void View::removeMotionEffect(const MotionEffect* effect) {
    std::erase_if(motionEffects_, [effect](const auto& e) { return e.get() == effect; });
}

void View::drawLayer(Layer&, GraphicsContext& context) {
    // Renderings clip to the bounds and tiles to themselves; the layer is not read here, as tiles
    // are drawn on other threads.
    const GraphicsContext::CurrentScope current(context);
    // drawRect() receives the clip's box, which may be only a part of the view, and is not called
    // when nothing would show.
    const Rect area = context.clipBoundingBox();
    if (!area.isEmpty()) drawRect(area);
}

std::optional<std::shared_ptr<LayerAction>> View::actionForLayer(const Layer& layer, const std::string& key) {
    // The view is its layer's delegate, so the choice of action for a layer is made by the same
    // class that runs the animation calls below.
    return ViewAnimator::actionForLayer(layer, key);
}

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               AnimationCompletionHandler completion) {
    // The short form means no delay, default options and no spring; the damping overload below is
    // the one that passes a spring.
    ViewAnimator::animate(duration, 0, {}, std::nullopt, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, const AnimationOptions& options,
                               const std::function<void()>& animations, AnimationCompletionHandler completion) {
    ViewAnimator::animate(duration, delay, options, std::nullopt, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, double dampingRatio, double velocity,
                               const AnimationOptions& options, const std::function<void()>& animations,
                               AnimationCompletionHandler completion) {
    ViewAnimator::animate(duration, delay, options, ViewAnimator::Spring{dampingRatio, velocity}, animations,
                          std::move(completion));
}

void View::animateKeyframesWithDuration(double duration, double delay, const AnimationOptions& options,
                                        const std::function<void()>& animations, AnimationCompletionHandler completion) {
    ViewAnimator::animateKeyframes(duration, delay, options, animations, std::move(completion));
}

void View::addKeyframeWithRelativeStartTime(double relativeStart, double relativeDuration,
                                            const std::function<void()>& animations) {
    ViewAnimator::addKeyframe(relativeStart, relativeDuration, animations);
}

void View::transitionWithView(View& view, double duration, const AnimationOptions& options,
                              const std::function<void()>& animations, AnimationCompletionHandler completion) {
    ViewAnimator::transitionWithView(view, duration, options, animations, std::move(completion));
}

void View::transitionFromView(View& from, const std::shared_ptr<View>& to, double duration,
                              const AnimationOptions& options, AnimationCompletionHandler completion) {
    ViewAnimator::transitionFromView(from, to, duration, options, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& actions) { ViewAnimator::performWithoutAnimation(actions); }

// The switch belongs to the main animation context and not to a view, so it is shared by all of
// them.
bool View::areAnimationsEnabled() { return AnimationContext::main().animationsEnabled(); }

void View::setAnimationsEnabled(bool enabled) { AnimationContext::main().setAnimationsEnabled(enabled); }

}  // namespace pf::ui
