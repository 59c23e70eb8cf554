#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/ui/animation/AnimatableValue.h"
#include "platform/ui/layer/LayerAction.h"
#include "platform/ui/layer/LayerDelegate.h"

namespace pf {
class GraphicsContext;
}

namespace pf::ui {

class Animation;

// A rectangle of content in a tree of layers: geometry (bounds, position, anchor point, transform),
// what it shows (background, contents picture, the delegate's drawing, border, shadow) and how it is
// composited (opacity, clipping, mask). In its superlayer a point q of the bounds lands at
// position + transform(q − anchor), the anchor point being a fraction of the bounds (0.5, 0.5 by
// default). Y points down. Main thread only; a tiled layer draws its tiles elsewhere.
//
// Non-finite geometry raises "LayerInvalidGeometry" and leaves the layer as it was. A property
// change runs the action found for its key (see actionForKey), asked for before the value changes
// so that an animation can start from the old one; a sublayer added or removed runs "onOrderIn" or
// "onOrderOut". While a transaction turns actions off none runs.
//
// Animations (platform/ui/animation) change what the layer shows over time, never its model
// values; a layer in a tree that no view owns animates the changes of its animatable properties
// implicitly (see Transaction).
class Layer : public std::enable_shared_from_this<Layer> {
public:
    enum class ContentsGravity {
        Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight,
        Resize, ResizeAspect, ResizeAspectFill
    };
    static constexpr const char* kInvalidGeometryException = "LayerInvalidGeometry";

    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Geometry.
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point position() const { return position_; }
    void setPosition(const Point& position);
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(const Point& anchorPoint);
    const AffineTransform& affineTransform() const { return transform_; }
    void setAffineTransform(const AffineTransform& transform);
    // The box of the bounds in the superlayer; setting it places the untransformed layer there.
    Rect frame() const;
    void setFrame(const Rect& frame);

    // Content and look.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);  // clamped to 0…1
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const std::optional<Color>& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color);

    // Shadow: drawn under the layer (along the shadow path when set, else along what the layer
    // draws), clipped away when the layer masks to its bounds. The blur is approximated.
    const Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& color);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(const Size& offset);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);
    const std::optional<Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<Path> path);

    // Rasterisation is recorded: drawing stays vector at the resolution it is rendered at.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool rasterize) { shouldRasterize_ = rasterize; }
    double rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(double scale);

    // The picture shown in the bounds, placed by the gravity at its own size in points (pixels over
    // the picture's scale). The contents scale is the resolution the layer's drawing is made at.
    const std::shared_ptr<const Image>& contents() const { return contents_; }
    void setContents(std::shared_ptr<const Image> contents);
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity);
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale);
    // Names a picture that was asked for and missing: renderings draw a labelled box for it while
    // the layer has no contents.
    const std::string& missingContentsName() const { return missingContentsName_; }
    void setMissingContentsName(std::string name) { missingContentsName_ = std::move(name); }

    // A layer whose alpha masks this one (in this layer's coordinates); not a sublayer.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // The tree. A layer already in a tree leaves it first; a layer cannot hold itself or an
    // ancestor (refused and logged).
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    // An index past the end appends.
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void replaceSublayer(const Layer* old, std::shared_ptr<Layer> replacement);
    void removeFromSuperlayer();
    // The topmost superlayer (this layer when it has none).
    Layer& rootLayer();

    // Conversions; a null layer stands for the root of this layer's tree.
    AffineTransform transformToSuperlayer() const;
    Point convertPointToLayer(const Point& point, const Layer* layer) const;
    Point convertPointFromLayer(const Point& point, const Layer* layer) const;
    Rect convertRectToLayer(const Rect& rect, const Layer* layer) const;
    Rect convertRectFromLayer(const Rect& rect, const Layer* layer) const;
    bool containsPoint(const Point& point) const { return bounds_.contains(point); }

    // Asks the delegate of the tree's root (a window) for its next display pass.
    void requestDisplayPass();
    // Drawing happens when the layer is rendered; these mark what should be drawn again (tiled
    // layers drop their tiles) and ask for the next display pass.
    virtual void setNeedsDisplay();
    virtual void setNeedsDisplayInRect(const Rect& rect);
    // Draws the layer's own content into `context` (user space: the bounds): the delegate's drawing.
    virtual void drawInContext(GraphicsContext& context);
    // Renders this layer and its sublayers into `context` in the layer's own coordinates.
    void renderInContext(GraphicsContext& context);

    LayerDelegate* delegate() const { return delegate_; }
    virtual void setDelegate(LayerDelegate* delegate) { delegate_ = delegate; }

    // Actions per key: the delegate's answer, else this layer's own map (a null entry turns the key
    // off), else the class default. Null: nothing runs.
    std::shared_ptr<LayerAction> actionForKey(const std::string& key) const;
    const std::map<std::string, std::shared_ptr<LayerAction>>& actions() const { return actions_; }
    void setActions(std::map<std::string, std::shared_ptr<LayerAction>> actions) { actions_ = std::move(actions); }
    // The implicit animation of an animatable property (see ImplicitAnimationAction).
    virtual std::shared_ptr<LayerAction> defaultActionForKey(const std::string& key) const;

    // The model value of an animatable property ("bounds", "position", "anchorPoint", "transform",
    // "opacity", "backgroundColor", "cornerRadius", "borderWidth", "borderColor", "shadowColor",
    // "shadowOpacity", "shadowOffset", "shadowRadius"); none for other keys.
    virtual std::optional<AnimatableValue> valueForKey(const std::string& key) const;
    // What the layer shows of it now: the latest running animation's value, else the model value.
    std::optional<AnimatableValue> presentationValueForKey(const std::string& key) const;

    // Runs `animation` (one that was never added) under `key`, replacing the one that ran under
    // it; an empty key adds it under no key.
    void addAnimation(std::shared_ptr<Animation> animation, const std::string& key);
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    // A removed animation is told, on the next turn of the main loop, that it did not finish.
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    // While an animation that takes touches away is running (its view is passed by hit tests).
    bool isAnimatingWithoutInteraction() const;

protected:
    // The action for `key`, asked for before a change; null while actions are off.
    std::shared_ptr<LayerAction> actionBeforeChange(const std::string& key) const;
    // Runs `action` after the change of `key`.
    void didChange(const std::string& key, const std::shared_ptr<LayerAction>& action);
    // Asks for the action after the change and runs it, for keys no animation reads.
    void didChange(const std::string& key);
    void needsDisplayPass() { requestDisplayPass(); }

private:
    friend class Animation;
    friend class AnimationScheduler;
    // The end of an animation's time: it leaves the layer, finished.
    void animationDidEnd(Animation& animation);
    void stopAnimation(std::size_t index);

    [[noreturn]] static void failNotFinite(const std::string& what);
    bool isAncestorOrSelf(const Layer* layer) const;
    AffineTransform transformToRoot() const;
    void detach(const Layer* sublayer);

    Rect bounds_{};
    Point position_{};
    Point anchorPoint_{0.5, 0.5};
    AffineTransform transform_{};
    bool hidden_ = false;
    double opacity_ = 1;
    bool opaque_ = false;
    std::optional<Color> backgroundColor_;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    Color borderColor_{0, 0, 0, 1};
    Color shadowColor_{0, 0, 0, 1};
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::optional<Path> shadowPath_;
    bool shouldRasterize_ = false;
    double rasterizationScale_ = 1;
    std::shared_ptr<const Image> contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::Resize;
    double contentsScale_ = 1;
    std::string missingContentsName_;
    std::shared_ptr<Layer> mask_;
    std::string name_;
    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    LayerDelegate* delegate_ = nullptr;
    std::map<std::string, std::shared_ptr<LayerAction>> actions_;
    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> animations_;
};

}  // namespace pf::ui
