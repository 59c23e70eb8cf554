/*
 * Keeps a tree of layers with their geometry, look and running animations. A typical setter checks
 * its value, asks for the action while the old value still stands, stores the new one, runs the
 * action and asks the root's delegate for a display pass. Superlayers own their sublayers through
 * shared pointers, while the way up is a raw pointer that the tree methods keep in step.
 * Conversions between layers go through the root's space. Animations sit in a list in the order
 * they were added, and leave it before they are told that they ended.
 */
#include "platform/ui/layer/Layer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/animation/AnimationContext.h"
#include "platform/ui/animation/ImplicitAnimationAction.h"
#include "platform/ui/animation/Transaction.h"
#include "platform/ui/render/LayerRenderer.h"

namespace pf::ui {
namespace {

std::string describe(const Rect& r) {
    return "[" + std::to_string(r.x) + " " + std::to_string(r.y) + "; " + std::to_string(r.width) + " " +
           std::to_string(r.height) + "]";
}

std::string describe(const Point& p) { return "[" + std::to_string(p.x) + " " + std::to_string(p.y) + "]"; }

}  // namespace

Layer::Layer() = default;

Layer::~Layer() {
    // Sublayers are shared and may outlive this layer, so their raw pointers up must be cleared or
    // they would dangle.
    for (const std::shared_ptr<Layer>& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
    // Their completions must still run: they are told the animations did not finish.
    for (const auto& entry : animations_) entry.second->stop(false, true);
}

// The message is built only for a value that fails: setters run for every layout pass.
void Layer::failNotFinite(const std::string& what) {
    throw Exception(kInvalidGeometryException, "layer " + what + " is not a finite number");
}

void Layer::setBounds(const Rect& bounds) {
    // The check comes before the action is asked for, so a refused value neither changes the layer
    // nor starts anything.
    if (!bounds.isFinite()) failNotFinite("bounds " + describe(bounds));
    // An unchanged value runs no action and asks for no display pass, which keeps repeated layout
    // cheap.
    if (bounds == bounds_) return;
    const std::shared_ptr<LayerAction> action = actionBeforeChange("bounds");
    bounds_ = bounds;
    didChange("bounds", action);
}

void Layer::setPosition(const Point& position) {
    if (!position.isFinite()) failNotFinite("position " + describe(position));
    if (position == position_) return;
    const std::shared_ptr<LayerAction> action = actionBeforeChange("position");
    position_ = position;
    didChange("position", action);
}

void Layer::setAnchorPoint(const Point& anchorPoint) {
    if (!anchorPoint.isFinite()) failNotFinite("anchor point " + describe(anchorPoint));
    if (anchorPoint == anchorPoint_) return;
    const std::shared_ptr<LayerAction> action = actionBeforeChange("anchorPoint");
    anchorPoint_ = anchorPoint;
    didChange("anchorPoint", action);
}

void Layer::setAffineTransform(const AffineTransform& transform) {
    if (!transform.isFinite()) failNotFinite("transform");
    if (transform == transform_) return;
    const std::shared_ptr<LayerAction> action = actionBeforeChange("transform");
    transform_ = transform;
    didChange("transform", action);
}

Rect Layer::frame() const {
    // The anchor point is the origin here, so the transform turns and scales about it. Bounds of
    // 100 by 50 with the anchor at (0.5, 0.5) give (-50, -25, 100, 50); at position (200, 100) and
    // with no transform the frame is (150, 75, 100, 50). The origin of the bounds plays no part.
    const Rect local{-anchorPoint_.x * bounds_.width, -anchorPoint_.y * bounds_.height, bounds_.width,
                     bounds_.height};
    return transform_.apply(local).offsetBy(position_.x, position_.y);
}

void Layer::setFrame(const Rect& frame) {
    if (!frame.isFinite()) failNotFinite("frame " + describe(frame));
    // A negative width or height is turned into a positive one with the origin moved to match, so
    // the bounds never get a negative size from here.
    const Rect f = frame.standardized();
    // Undoes frame() for a layer without a transform: a frame of (10, 20, 100, 40) with a centred
    // anchor gives position (60, 40) and a bounds size of 100 by 40. The bounds keep their origin,
    // so scrolled content stays where it was. Position and bounds each run their own action.
    setPosition({f.x + anchorPoint_.x * f.width, f.y + anchorPoint_.y * f.height});
    setBounds({bounds_.x, bounds_.y, f.width, f.height});
}

void Layer::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // This key has no value in valueForKey, so no old value needs catching and the action can be
    // asked for after the change.
    didChange("hidden");
}

void Layer::setOpacity(double opacity) {
    // Must come before the clamp, which would let a NaN through. Infinity is refused as well, not
    // clamped.
    if (!std::isfinite(opacity)) failNotFinite("opacity");
    const std::shared_ptr<LayerAction> action = actionBeforeChange("opacity");
    // 1.4 becomes 1 and -0.2 becomes 0. There is no test for an equal value, so setting the same
    // opacity again still runs the action.
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    didChange("opacity", action);
}

void Layer::setBackgroundColor(const std::optional<Color>& color) {
    const std::shared_ptr<LayerAction> action = actionBeforeChange("backgroundColor");
    backgroundColor_ = color;
    didChange("backgroundColor", action);
}

void Layer::setCornerRadius(double radius) {
    const std::shared_ptr<LayerAction> action = actionBeforeChange("cornerRadius");
    // Unlike the geometry, a radius that is not finite raises nothing and counts as 0, as does a
    // negative one.
    cornerRadius_ = std::isfinite(radius) ? std::max(radius, 0.0) : 0;
    didChange("cornerRadius", action);
}

void Layer::setMasksToBounds(bool masks) {
    masksToBounds_ = masks;
    didChange("masksToBounds");
}

void Layer::setBorderWidth(double width) {
    const std::shared_ptr<LayerAction> action = actionBeforeChange("borderWidth");
    borderWidth_ = std::isfinite(width) ? std::max(width, 0.0) : 0;
    didChange("borderWidth", action);
}

void Layer::setBorderColor(const Color& color) {
    const std::shared_ptr<LayerAction> action = actionBeforeChange("borderColor");
    borderColor_ = color;
    didChange("borderColor", action);
}

void Layer::setShadowColor(const Color& color) {
    const std::shared_ptr<LayerAction> action = actionBeforeChange("shadowColor");
    shadowColor_ = color;
    didChange("shadowColor", action);
}

void Layer::setShadowOpacity(double opacity) {
    const std::shared_ptr<LayerAction> action = actionBeforeChange("shadowOpacity");
    shadowOpacity_ = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0;
    didChange("shadowOpacity", action);
}

void Layer::setShadowOffset(const Size& offset) {
    if (!offset.isFinite()) failNotFinite("shadow offset");
    const std::shared_ptr<LayerAction> action = actionBeforeChange("shadowOffset");
    shadowOffset_ = offset;
    didChange("shadowOffset", action);
}

void Layer::setShadowRadius(double radius) {
    const std::shared_ptr<LayerAction> action = actionBeforeChange("shadowRadius");
    shadowRadius_ = std::isfinite(radius) ? std::max(radius, 0.0) : 0;
    didChange("shadowRadius", action);
}

void Layer::setShadowPath(std::optional<Path> path) {
    shadowPath_ = std::move(path);
    didChange("shadowPath");
}

void Layer::setRasterizationScale(double scale) {
    // Zero, negative and non-finite scales are ignored and the old one stays; no display pass is
    // asked for.
    if (scale > 0 && std::isfinite(scale)) rasterizationScale_ = scale;
}

void Layer::setContents(std::shared_ptr<const Image> contents) {
    contents_ = std::move(contents);
    didChange("contents");
}

void Layer::setContentsGravity(ContentsGravity gravity) {
    contentsGravity_ = gravity;
    didChange("contentsGravity");
}

void Layer::setContentsScale(double scale) {
    // The condition is written as a negated test so that NaN, for which every comparison is false,
    // is turned away too.
    if (!(scale > 0 && std::isfinite(scale)) || scale == contentsScale_) return;
    contentsScale_ = scale;
    didChange("contentsScale");
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
    // The mask is held by a shared pointer. An ancestor already owns this layer through its
    // sublayers, so holding it here would close a ring of owners that is never freed.
    if (mask && isAncestorOrSelf(mask.get())) {
        Log::write("layer: a layer cannot be masked by itself or an ancestor");
        return;
    }
    mask_ = std::move(mask);
    didChange("mask");
}

bool Layer::isAncestorOrSelf(const Layer* layer) const {
    // The walk starts at this layer itself; a null argument matches nothing.
    for (const Layer* l = this; l; l = l->superlayer_) {
        if (l == layer) return true;
    }
    return false;
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), sublayers_.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    if (!layer) return;
    if (isAncestorOrSelf(layer.get())) {
        Log::write("layer: a layer cannot hold itself or an ancestor");
        return;
    }
    if (layer->superlayer_) {
        Layer* previous = layer->superlayer_;
        // Moving within this layer counts the index among the others.
        const auto at = std::find(previous->sublayers_.begin(), previous->sublayers_.end(), layer);
        // Taking the layer out shifts the later ones down by one, so the index must follow. In [A,
        // B, C], moving A to index 2 makes the index 1, and the result is [B, A, C]: A still lands
        // just before C.
        if (previous == this && at != sublayers_.end() &&
            static_cast<std::size_t>(at - sublayers_.begin()) < index && index > 0) {
            --index;
        }
        previous->detach(layer.get());
    }
    // Clamped after the detach, because the list may have become shorter by then.
    index = std::min(index, sublayers_.size());
    layer->superlayer_ = this;
    // The shared pointer is moved into the list on the next line; the reference stays good because
    // the layer itself does not move.
    Layer& added = *layer;
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
    // The layer is already in the list and knows its superlayer, so the action sees the finished
    // tree and the display pass reaches the right root.
    added.didChange("onOrderIn");
    needsDisplayPass();
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
    const auto at = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [sibling](const auto& l) { return l.get() == sibling; });
    // An unknown sibling puts the layer on top. The index is counted before a move within this
    // layer, and insertSublayer corrects it: in [A, B, C], A above C asks for 3, which becomes 2
    // and gives [B, C, A].
    insertSublayer(std::move(layer), at == sublayers_.end() ? sublayers_.size()
                                                            : static_cast<std::size_t>(at - sublayers_.begin()) + 1);
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
    const auto at = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [sibling](const auto& l) { return l.get() == sibling; });
    // An unknown sibling puts the layer at the bottom, the opposite of insertSublayerAbove.
    insertSublayer(std::move(layer), at == sublayers_.end() ? 0 : static_cast<std::size_t>(at - sublayers_.begin()));
}

void Layer::replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement) {
    const auto at = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [old](const auto& l) { return l.get() == old; });
    if (at == sublayers_.end()) return;
    // Taken before the old layer leaves, since afterwards its place can no longer be found. A null
    // replacement leaves the old layer simply removed.
    const auto index = static_cast<std::size_t>(at - sublayers_.begin());
    std::shared_ptr<Layer> keep = *at;  // lives until it is out
    keep->removeFromSuperlayer();
    insertSublayer(std::move(replacement), index);
}

void Layer::detach(const Layer* sublayer) {
    const auto at = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [sublayer](const auto& l) { return l.get() == sublayer; });
    if (at == sublayers_.end()) return;
    // The list may hold the last reference, so it is moved out to keep the layer alive until its
    // action has run. By then the layer is off the list and has no superlayer.
    std::shared_ptr<Layer> keep = std::move(*at);
    sublayers_.erase(at);
    keep->superlayer_ = nullptr;
    keep->didChange("onOrderOut");
}

void Layer::removeFromSuperlayer() {
    if (!superlayer_) return;
    Layer* previous = superlayer_;
    std::shared_ptr<Layer> keep = shared_from_this();
    // The pass has to be asked for here: didChange asks for none on "onOrderOut", as the detached
    // layer no longer reaches this tree's root.
    previous->needsDisplayPass();
    previous->detach(this);
}

Layer& Layer::rootLayer() {
    Layer* layer = this;
    while (layer->superlayer_) layer = layer->superlayer_;
    return *layer;
}

AffineTransform Layer::transformToSuperlayer() const {
    const Point anchor{bounds_.x + anchorPoint_.x * bounds_.width, bounds_.y + anchorPoint_.y * bounds_.height};
    // The steps apply from left to right: the anchor moves to the origin, the transform acts, and
    // the result moves to the position. With bounds (0, 0, 100, 50), a centred anchor, a scale of
    // 2 and position (200, 100), the corner (0, 0) goes to (-50, -25), then (-100, -50), then
    // (100, 50).
    return AffineTransform::translation(-anchor.x, -anchor.y)
        .concatenating(transform_)
        .concatenating(AffineTransform::translation(position_.x, position_.y));
}

AffineTransform Layer::transformToRoot() const {
    AffineTransform total;
    // Stops below the root, whose own position and transform are left out, so root space means the
    // coordinates of the root's bounds. For the root itself the result is the identity.
    for (const Layer* layer = this; layer->superlayer_; layer = layer->superlayer_) {
        total = total.concatenating(layer->transformToSuperlayer());
    }
    return total;
}

namespace {

// From the root's space into `layer`'s; a layer squashed flat maps everything to its origin.
AffineTransform fromRoot(const AffineTransform& toRoot) {
    return toRoot.inverted().value_or(AffineTransform::scale(0, 0));
}

}  // namespace

Point Layer::convertPointToLayer(const Point& point, const Layer* layer) const {
    const Point inRoot = transformToRoot().apply(point);
    return layer ? fromRoot(layer->transformToRoot()).apply(inRoot) : inRoot;
}

Point Layer::convertPointFromLayer(const Point& point, const Layer* layer) const {
    const Point inRoot = layer ? layer->transformToRoot().apply(point) : point;
    return fromRoot(transformToRoot()).apply(inRoot);
}

Rect Layer::convertRectToLayer(const Rect& rect, const Layer* layer) const {
    AffineTransform total = transformToRoot();
    // Both ways are joined into one transform before it is applied. Converting the rectangle in
    // two steps would take a box around a box, which grows when a layer is rotated.
    if (layer) total = total.concatenating(fromRoot(layer->transformToRoot()));
    return total.apply(rect);
}

Rect Layer::convertRectFromLayer(const Rect& rect, const Layer* layer) const {
    AffineTransform total = layer ? layer->transformToRoot() : AffineTransform{};
    total = total.concatenating(fromRoot(transformToRoot()));
    return total.apply(rect);
}

void Layer::setNeedsDisplay() { needsDisplayPass(); }

// The rectangle is not used: the whole layer is marked, through the virtual call, so an override
// of setNeedsDisplay hears of this too.
void Layer::setNeedsDisplayInRect(const Rect&) { setNeedsDisplay(); }

void Layer::drawInContext(GraphicsContext& context) {
    if (delegate_) delegate_->drawLayer(*this, context);
}

void Layer::renderInContext(GraphicsContext& context) { LayerRenderer::render(*this, context); }

std::shared_ptr<LayerAction> Layer::actionForKey(const std::string& key) const {
    if (delegate_) {
        // There are two kinds of nothing here: an empty optional means the delegate has no say and
        // the search goes on, while an optional holding a null action ends the search with no
        // action.
        if (std::optional<std::shared_ptr<LayerAction>> answer = delegate_->actionForLayer(*this, key)) {
            return *answer;
        }
    }
    if (const auto found = actions_.find(key); found != actions_.end()) return found->second;
    return defaultActionForKey(key);
}

std::shared_ptr<LayerAction> Layer::defaultActionForKey(const std::string& key) const {
    return ImplicitAnimationAction::forLayer(*this, key);
}

std::shared_ptr<LayerAction> Layer::actionBeforeChange(const std::string& key) const {
    // Tested before the lookup, so the delegate is not even asked while actions are off.
    if (Transaction::disableActions()) return nullptr;
    return actionForKey(key);
}

void Layer::didChange(const std::string& key, const std::shared_ptr<LayerAction>& action) {
    // The layer already holds the new value here; an action that needs the old one must have read
    // it when it was made.
    if (action) action->runActionForKey(key, *this);
    if (key != "onOrderOut") needsDisplayPass();
}

void Layer::didChange(const std::string& key) { didChange(key, actionBeforeChange(key)); }

std::optional<AnimatableValue> Layer::valueForKey(const std::string& key) const {
    // The names must be the same strings that the setters pass as keys, or a change could not be
    // matched with its value.
    if (key == "bounds") return bounds_;
    if (key == "position") return position_;
    if (key == "anchorPoint") return anchorPoint_;
    if (key == "transform") return transform_;
    if (key == "opacity") return opacity_;
    if (key == "backgroundColor") return backgroundColor_;
    if (key == "cornerRadius") return cornerRadius_;
    if (key == "borderWidth") return borderWidth_;
    if (key == "borderColor") return borderColor_;
    if (key == "shadowColor") return shadowColor_;
    if (key == "shadowOpacity") return shadowOpacity_;
    if (key == "shadowOffset") return shadowOffset_;
    if (key == "shadowRadius") return shadowRadius_;
    return std::nullopt;
}

std::optional<AnimatableValue> Layer::presentationValueForKey(const std::string& key) const {
    const double now = Environment::current().clock().now().timeIntervalSince1970();
    // Goes from the newest to the oldest, so a later animation of the same property wins. One that
    // has no value at this moment is passed over for an older one.
    for (auto it = animations_.rbegin(); it != animations_.rend(); ++it) {
        if (it->second->keyPath() != key) continue;
        if (std::optional<AnimatableValue> shown = it->second->valueAt(now)) return shown;
    }
    return valueForKey(key);
}

void Layer::addAnimation(std::shared_ptr<Animation> animation, const std::string& key) {
    if (!animation) return;
    // An animation keeps its state from its one run, so one that has started or ended cannot be
    // added again.
    if (animation->state_ != Animation::State::Idle) {
        Log::write("layer: an animation runs on one layer, once");
        return;
    }
    // Gives null instead of throwing when no shared pointer owns the layer.
    const std::shared_ptr<Layer> self = weak_from_this().lock();
    if (!self) {
        Log::write("layer: only a layer held by a shared pointer runs animations");
        return;
    }
    // The animation under the same key is stopped first, so a key that is not empty names at most
    // one entry.
    if (!key.empty()) removeAnimationForKey(key);
    // A begin time of 0 counts as not set and becomes the current time; another value is kept.
    if (animation->beginTime() == 0) animation->setBeginTime(Environment::current().clock().now().timeIntervalSince1970());
    animations_.emplace_back(key, animation);
    if (RunLoop::isMainThread()) AnimationContext::main().joinTransactions(*animation);
    // Comes last, when the animation is listed and has its begin time, because animationDidEnd
    // ignores one that it cannot find in the list.
    animation->run(self);
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    // Several animations may be listed under the empty key, so it identifies none of them.
    if (key.empty()) return nullptr;
    const auto at = std::find_if(animations_.begin(), animations_.end(), [&](const auto& e) { return e.first == key; });
    return at == animations_.end() ? nullptr : at->second;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : animations_) {
        if (!entry.first.empty()) keys.push_back(entry.first);
    }
    return keys;
}

void Layer::removeAnimationForKey(const std::string& key) {
    // Animations without a key are not reached from here; they leave at their end, with
    // removeAllAnimations or with the layer.
    if (key.empty()) return;
    const auto at = std::find_if(animations_.begin(), animations_.end(), [&](const auto& e) { return e.first == key; });
    if (at != animations_.end()) stopAnimation(static_cast<std::size_t>(at - animations_.begin()));
}

void Layer::removeAllAnimations() {
    while (!animations_.empty()) stopAnimation(animations_.size() - 1);
}

void Layer::stopAnimation(std::size_t index) {
    // Taken out of the list before it is told, so the list is already consistent if the
    // animation's end leads back to this layer. The local pointer keeps it alive through the call.
    const std::shared_ptr<Animation> animation = std::move(animations_[index].second);
    animations_.erase(animations_.begin() + static_cast<std::ptrdiff_t>(index));
    animation->stop(false, true);
}

void Layer::animationDidEnd(Animation& animation) {
    // Searched by identity, since the key may be empty. An animation that was already removed is
    // not found, and so is not told a second time that it ended.
    const auto at = std::find_if(animations_.begin(), animations_.end(),
                                 [&](const auto& e) { return e.second.get() == &animation; });
    if (at == animations_.end()) return;
    const std::shared_ptr<Animation> keep = std::move(at->second);  // lives until it has been told
    animations_.erase(at);
    keep->stop(true, false);
}

bool Layer::isAnimatingWithoutInteraction() const {
    const double now = Environment::current().clock().now().timeIntervalSince1970();
    return std::any_of(animations_.begin(), animations_.end(), [now](const auto& e) {
        // The end time itself no longer counts: an animation that ends at 10.0 blocks touches at
        // 9.9 but not at 10.0, even while it is still listed.
        return !e.second->allowsUserInteraction() && now < e.second->endTime();
    });
}

void Layer::requestDisplayPass() {
    Layer& root = rootLayer();
    // The root's delegate alone is asked, whichever layer changed; in a tree whose root has none,
    // the request does nothing.
    if (root.delegate_) root.delegate_->layerTreeNeedsDisplayPass(root);
}

}  // namespace pf::ui
