/*
 * Shows a title, image and background chosen by the control's current state, and draws a round
 * sign for some types. The per-state setters, state changes and tint changes all lead to refresh,
 * which looks up the values for the state and pushes them into the three subviews. Layout and
 * measuring then work from what refresh left in those subviews, using hidden to mean absent. The
 * sign is not a subview: drawRect strokes it directly.
 */
#include "platform/ui/controls/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace pf::ui {
namespace {

constexpr double kSystemFontSize = 15;
// A disabled system title, and a custom button's title when given no colour.
const Color kDisabledGrey = Color::colorWithWhite(0.6);
const Color kCustomTitle = Color::whiteColor();
// How an image shows while highlighted or disabled, when the button adjusts it.
constexpr double kAdjustedImageAlpha = 0.5;

}  // namespace

std::shared_ptr<Button> Button::buttonWithType(Type type) {
    auto button = std::make_shared<Button>(Rect{}, type);
    // The sign depends on type and images, so the size can be chosen only once the button exists;
    // no image is set yet, so the four sign types get 22 by 22.
    if (button->drawsSign()) button->setFrame({0, 0, kSignDiameter, kSignDiameter});
    return button;
}

Button::Button(const Rect& frame, Type type)
    : Control(frame),
      type_(type),
      titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()),
      backgroundView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::systemFontOfSize(kSystemFontSize, type == Type::Custom ? Font::Weight::Regular : Font::Weight::Medium));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setHidden(true);
    imageView_->setContentMode(ContentMode::Center);
    imageView_->setHidden(true);
    backgroundView_->setHidden(true);
    // Added from back to front: the background must come first so that it lies under the image and
    // title.
    addSubview(backgroundView_);
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

// Tries the exact state, then Selected if that bit is set among others, then Normal. Highlighted
// and Selected together are 5, so the keys tried are 5, 4 and 0; Highlighted and Disabled are 3,
// so only 3 and 0 are tried, never the entry for Disabled alone. Gives nullopt when none of them
// is present.
template <typename T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    if (const auto exact = values.find(state); exact != values.end()) return exact->second;
    // Selected and highlighted together fall back to selected before normal.
    if ((state & Selected) && state != Selected) {
        if (const auto selected = values.find(Selected); selected != values.end()) return selected->second;
    }
    if (const auto normal = values.find(Normal); normal != values.end()) return normal->second;
    return std::nullopt;
}

void Button::setTitle(const std::optional<std::string>& title, unsigned state) {
    if (title) {
        titles_[state] = *title;
    } else {
        // Erasing lets this state fall back again, whereas storing an empty title would hide the
        // label for it.
        titles_.erase(state);
    }
    refresh();
}

std::optional<std::string> Button::titleForState(unsigned state) const { return lookup(titles_, state); }

void Button::setTitleColor(const std::optional<Color>& color, unsigned state) {
    if (color) {
        // Unlike operator[], this does not need Color to be default constructible.
        titleColors_.insert_or_assign(state, *color);
    } else {
        titleColors_.erase(state);
    }
    refresh();
}

// A colour set for Normal wins over the disabled grey, because the lookup falls back to it before
// the defaults are considered.
Color Button::titleColorForState(unsigned state) const {
    if (auto color = lookup(titleColors_, state)) return *color;
    if (type_ == Type::Custom) return kCustomTitle;
    return (state & Disabled) ? kDisabledGrey : tintColor();
}

void Button::setImage(std::shared_ptr<const Image> image, unsigned state) {
    if (image && type_ != Type::Custom && image->renderingMode() == Image::RenderingMode::Automatic) {
        // System buttons show their pictures in the tint.
        image = std::make_shared<const Image>(image->imageWithRenderingMode(Image::RenderingMode::AlwaysTemplate));
    }
    if (image) {
        images_[state] = std::move(image);
    } else {
        images_.erase(state);
    }
    refresh();
}

std::shared_ptr<const Image> Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImage(std::shared_ptr<const Image> image, unsigned state) {
    if (image) {
        backgrounds_[state] = std::move(image);
    } else {
        backgrounds_.erase(state);
    }
    refresh();
}

std::shared_ptr<const Image> Button::backgroundImageForState(unsigned state) const {
    return lookup(backgrounds_, state).value_or(nullptr);
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

// Only the image for Normal matters here: one set just for Highlighted leaves the sign drawn.
bool Button::drawsSign() const {
    return (type_ == Type::InfoLight || type_ == Type::InfoDark || type_ == Type::DetailDisclosure || type_ == Type::ContactAdd) &&
           !imageForState(Normal);
}

void Button::stateDidChange() {
    Control::stateDidChange();
    refresh();
}

void Button::tintColorDidChange() { refresh(); }

// Brings the subviews in line with the current state. It must run after any change to the
// per-state maps, the state or the tint, since the subviews keep their own copies of what is
// shown.
void Button::refresh() {
    const unsigned s = state();
    const std::optional<std::string> title = titleForState(s);
    titleLabel_->setHidden(!title || title->empty());
    titleLabel_->setText(title.value_or(""));
    titleLabel_->setTextColor(titleColorForState(s));
    const bool dimmed = type_ != Type::Custom && isHighlighted();
    titleLabel_->setAlpha(dimmed ? kHighlightedAlpha : 1);

    imageView_->setImage(imageForState(s));
    imageView_->setHidden(!imageView_->image());
    // Dimming an image stands in for a dedicated picture, so it is skipped when the map has its
    // own entry for Highlighted or Disabled. The disabled half applies to system buttons too.
    const bool adjusted = (isHighlighted() && adjustsImageWhenHighlighted_ && type_ == Type::Custom && !images_.contains(Highlighted)) ||
                          (!isEnabled() && adjustsImageWhenDisabled_ && !images_.contains(Disabled));
    // The system highlight comes first: 0.2 when dimmed, otherwise 0.5 when adjusted, otherwise
    // opaque.
    imageView_->setAlpha(dimmed ? kHighlightedAlpha : adjusted ? kAdjustedImageAlpha : 1);

    backgroundView_->setImage(backgroundImageForState(s));
    backgroundView_->setHidden(!backgroundView_->image());
    setNeedsLayout();
    setNeedsDisplay();
}

// Widths add up and heights take the larger: a 20 by 20 image beside a 60 by 18 title needs 80 by
// 20. The sign and the background act as minimum sizes, and the insets are added last, around
// whichever is larger.
Size Button::sizeThatFits(const Size&) const {
    Size content{0, 0};
    if (!imageView_->isHidden()) content = imageView_->sizeThatFits({});
    if (!titleLabel_->isHidden()) {
        const Size title = titleLabel_->sizeThatFits({});
        content = Size{content.width + title.width, std::max(content.height, title.height)};
    }
    if (drawsSign()) content = Size{std::max(content.width, kSignDiameter), std::max(content.height, kSignDiameter)};
    if (const auto background = backgroundImageForState(state())) {
        const Size b = background->size();
        content = Size{std::max(content.width, b.width), std::max(content.height, b.height)};
    }
    const EdgeInsets& in = contentEdgeInsets_;
    return Size{content.width + in.left + in.right, content.height + in.top + in.bottom};
}

void Button::layoutSubviews() {
    const Rect b = bounds();
    backgroundView_->setFrame(b);
    const EdgeInsets& in = contentEdgeInsets_;
    const Rect content{b.x + in.left, b.y + in.top, std::max(0.0, b.width - in.left - in.right), std::max(0.0, b.height - in.top - in.bottom)};
    const Size image = imageView_->isHidden() ? Size{0, 0} : imageView_->sizeThatFits({});
    Size title = titleLabel_->isHidden() ? Size{0, 0} : titleLabel_->sizeThatFits({});
    // The image keeps its full width and the title gives way. In a content width of 100 with a 20
    // wide image, a 120 wide title is cut to 80.
    title.width = std::min(title.width, std::max(0.0, content.width - image.width));
    // Image and title are centred as one group: widths 20 and 60 in a content width of 100 start
    // 10 in, with the title at 30.
    const double start = content.x + (content.width - image.width - title.width) / 2;
    const double middle = content.y + content.height / 2;
    imageView_->setFrame({start, middle - image.height / 2, image.width, image.height});
    titleLabel_->setFrame({start + image.width, middle - title.height / 2, title.width, title.height});
}

void Button::setShowsTouchWhenHighlighted(bool shows) {
    if (showsTouch_ == shows) return;
    showsTouch_ = shows;
    setNeedsDisplay();
}

void Button::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    const Rect b = bounds();
    // The glow is painted before the sign so that the sign stays on top of it.
    if (showsTouch_ && isHighlighted()) {
        const double d = std::min(b.width, b.height);
        context->saveGState();
        context->setFillColor(Color::colorWithWhite(1, 0.5));
        context->fillEllipse({b.x + (b.width - d) / 2, b.y + (b.height - d) / 2, d, d});
        context->restoreGState();
    }
    if (!drawsSign()) return;
    // Taking off 2 leaves 1 on each side for the outer half of the 1.5 wide stroke, giving a 20
    // wide circle at full size.
    const double d = std::min({kSignDiameter, b.width, b.height}) - 2;
    const Point c{b.x + b.width / 2, b.y + b.height / 2};
    Color ink = type_ == Type::InfoLight ? Color::whiteColor() : tintColor();
    if (isHighlighted()) ink = ink.colorWithAlphaComponent(kHighlightedAlpha);
    // Comes after the highlight so that disabled wins when both are set.
    if (!isEnabled()) ink = kDisabledGrey;
    context->saveGState();
    context->setStrokeColor(ink);
    context->setFillColor(ink);
    context->setLineWidth(1.5);
    context->strokeEllipse({c.x - d / 2, c.y - d / 2, d, d});
    context->setLineCap(GraphicsContext::LineCap::Round);
    const double arm = d * 0.25;
    if (type_ == Type::ContactAdd) {
        context->strokeLineSegments({{c.x - arm, c.y}, {c.x + arm, c.y}, {c.x, c.y - arm}, {c.x, c.y + arm}});
    } else {
        // An "i": a dot over a stem.
        context->setLineWidth(2);
        // With d at 20, arm is 5: the stem runs from 1 above the centre to 6 below, and the dot is
        // centred 6.5 above.
        context->strokeLineSegments({{c.x, c.y - arm * 0.2}, {c.x, c.y + arm * 1.2}});
        context->fillEllipse({c.x - 1.3, c.y - arm * 1.3 - 1.3, 2.6, 2.6});
    }
    context->restoreGState();
}

}  // namespace pf::ui
