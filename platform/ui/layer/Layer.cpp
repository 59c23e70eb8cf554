#include "platform/ui/layer/Layer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"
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
    for (const std::shared_ptr<Layer>& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
}

void Layer::checkFinite(bool finite, const std::string& what) {
    if (!finite) throw Exception(kInvalidGeometryException, "layer " + what + " is not a finite number");
}

void Layer::setBounds(const Rect& bounds) {
    checkFinite(bounds.isFinite(), "bounds " + describe(bounds));
    if (bounds == bounds_) return;
    bounds_ = bounds;
    didChange("bounds");
}

void Layer::setPosition(const Point& position) {
    checkFinite(position.isFinite(), "position " + describe(position));
    if (position == position_) return;
    position_ = position;
    didChange("position");
}

void Layer::setAnchorPoint(const Point& anchorPoint) {
    checkFinite(anchorPoint.isFinite(), "anchor point " + describe(anchorPoint));
    if (anchorPoint == anchorPoint_) return;
    anchorPoint_ = anchorPoint;
    didChange("anchorPoint");
}

void Layer::setAffineTransform(const AffineTransform& transform) {
    checkFinite(transform.isFinite(), "transform");
    if (transform == transform_) return;
    transform_ = transform;
    didChange("transform");
}

Rect Layer::frame() const {
    const Rect local{-anchorPoint_.x * bounds_.width, -anchorPoint_.y * bounds_.height, bounds_.width,
                     bounds_.height};
    return transform_.apply(local).offsetBy(position_.x, position_.y);
}

void Layer::setFrame(const Rect& frame) {
    checkFinite(frame.isFinite(), "frame " + describe(frame));
    const Rect f = frame.standardized();
    setPosition({f.x + anchorPoint_.x * f.width, f.y + anchorPoint_.y * f.height});
    setBounds({bounds_.x, bounds_.y, f.width, f.height});
}

void Layer::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    didChange("hidden");
}

void Layer::setOpacity(double opacity) {
    checkFinite(std::isfinite(opacity), "opacity");
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    didChange("opacity");
}

void Layer::setBackgroundColor(const std::optional<Color>& color) {
    backgroundColor_ = color;
    didChange("backgroundColor");
}

void Layer::setCornerRadius(double radius) {
    cornerRadius_ = std::isfinite(radius) ? std::max(radius, 0.0) : 0;
    didChange("cornerRadius");
}

void Layer::setMasksToBounds(bool masks) {
    masksToBounds_ = masks;
    didChange("masksToBounds");
}

void Layer::setBorderWidth(double width) {
    borderWidth_ = std::isfinite(width) ? std::max(width, 0.0) : 0;
    didChange("borderWidth");
}

void Layer::setBorderColor(const Color& color) {
    borderColor_ = color;
    didChange("borderColor");
}

void Layer::setShadowColor(const Color& color) {
    shadowColor_ = color;
    didChange("shadowColor");
}

void Layer::setShadowOpacity(double opacity) {
    shadowOpacity_ = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 0;
    didChange("shadowOpacity");
}

void Layer::setShadowOffset(const Size& offset) {
    checkFinite(offset.isFinite(), "shadow offset");
    shadowOffset_ = offset;
    didChange("shadowOffset");
}

void Layer::setShadowRadius(double radius) {
    shadowRadius_ = std::isfinite(radius) ? std::max(radius, 0.0) : 0;
    didChange("shadowRadius");
}

void Layer::setShadowPath(std::optional<Path> path) {
    shadowPath_ = std::move(path);
    didChange("shadowPath");
}

void Layer::setRasterizationScale(double scale) {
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
    if (!(scale > 0 && std::isfinite(scale)) || scale == contentsScale_) return;
    contentsScale_ = scale;
    didChange("contentsScale");
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
    if (mask && isAncestorOrSelf(mask.get())) {
        Log::write("layer: a layer cannot be masked by itself or an ancestor");
        return;
    }
    mask_ = std::move(mask);
    didChange("mask");
}

bool Layer::isAncestorOrSelf(const Layer* layer) const {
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
        if (previous == this && at != sublayers_.end() &&
            static_cast<std::size_t>(at - sublayers_.begin()) < index && index > 0) {
            --index;
        }
        previous->detach(layer.get());
    }
    index = std::min(index, sublayers_.size());
    layer->superlayer_ = this;
    Layer& added = *layer;
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
    added.didChange("onOrderIn");
    needsDisplayPass();
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
    const auto at = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [sibling](const auto& l) { return l.get() == sibling; });
    insertSublayer(std::move(layer), at == sublayers_.end() ? sublayers_.size()
                                                            : static_cast<std::size_t>(at - sublayers_.begin()) + 1);
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
    const auto at = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [sibling](const auto& l) { return l.get() == sibling; });
    insertSublayer(std::move(layer), at == sublayers_.end() ? 0 : static_cast<std::size_t>(at - sublayers_.begin()));
}

void Layer::replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement) {
    const auto at = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [old](const auto& l) { return l.get() == old; });
    if (at == sublayers_.end()) return;
    const auto index = static_cast<std::size_t>(at - sublayers_.begin());
    std::shared_ptr<Layer> keep = *at;  // lives until it is out
    keep->removeFromSuperlayer();
    insertSublayer(std::move(replacement), index);
}

void Layer::detach(const Layer* sublayer) {
    const auto at = std::find_if(sublayers_.begin(), sublayers_.end(),
                                 [sublayer](const auto& l) { return l.get() == sublayer; });
    if (at == sublayers_.end()) return;
    std::shared_ptr<Layer> keep = std::move(*at);
    sublayers_.erase(at);
    keep->superlayer_ = nullptr;
    keep->didChange("onOrderOut");
}

void Layer::removeFromSuperlayer() {
    if (!superlayer_) return;
    Layer* previous = superlayer_;
    std::shared_ptr<Layer> keep = shared_from_this();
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
    return AffineTransform::translation(-anchor.x, -anchor.y)
        .concatenating(transform_)
        .concatenating(AffineTransform::translation(position_.x, position_.y));
}

AffineTransform Layer::transformToRoot() const {
    AffineTransform total;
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
    if (layer) total = total.concatenating(fromRoot(layer->transformToRoot()));
    return total.apply(rect);
}

Rect Layer::convertRectFromLayer(const Rect& rect, const Layer* layer) const {
    AffineTransform total = layer ? layer->transformToRoot() : AffineTransform{};
    total = total.concatenating(fromRoot(transformToRoot()));
    return total.apply(rect);
}

void Layer::setNeedsDisplay() { needsDisplayPass(); }

void Layer::setNeedsDisplayInRect(const Rect&) { setNeedsDisplay(); }

void Layer::drawInContext(GraphicsContext& context) {
    if (delegate_) delegate_->drawLayer(*this, context);
}

void Layer::renderInContext(GraphicsContext& context) { LayerRenderer::render(*this, context); }

std::shared_ptr<LayerAction> Layer::actionForKey(const std::string& key) const {
    if (delegate_) {
        if (std::optional<std::shared_ptr<LayerAction>> answer = delegate_->actionForLayer(*this, key)) {
            return *answer;
        }
    }
    if (const auto found = actions_.find(key); found != actions_.end()) return found->second;
    return defaultActionForKey(key);
}

std::shared_ptr<LayerAction> Layer::defaultActionForKey(const std::string&) const { return nullptr; }

void Layer::didChange(const std::string& key) {
    if (const std::shared_ptr<LayerAction> action = actionForKey(key)) action->runActionForKey(key, *this);
    if (key != "onOrderOut") needsDisplayPass();
}

void Layer::requestDisplayPass() {
    Layer& root = rootLayer();
    if (root.delegate_) root.delegate_->layerTreeNeedsDisplayPass(root);
}

}  // namespace pf::ui
