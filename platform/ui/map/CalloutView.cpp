/*
 * Sizes, lays out and draws a callout bubble with one or two lines of text and optional views on
 * either side. setContent measures the content and sets the frame, layoutSubviews divides the
 * panel with the same padding and gaps, and drawRect traces the panel and its arrow as one
 * outline. The bottom kArrowHeight points of the bounds belong to the arrow, so content is placed
 * within panelHeight only. setArrowX clamps to the current width, so it should follow setContent.
 */
#include "platform/ui/map/CalloutView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"

namespace pf::ui {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kPadding = 12;
constexpr double kGap = 8;
constexpr double kTitleOnlyHeight = 44;
constexpr double kTwoLineHeight = 56;
constexpr double kMinimumWidth = 80;

// The gap counts only when there is a view, so a missing accessory takes no room.
double widthOf(const std::shared_ptr<View>& view) { return view ? view->bounds().width + kGap : 0; }

}  // namespace

CalloutView::CalloutView()
    : title_(std::make_shared<Label>()), subtitle_(std::make_shared<Label>()) {
    title_->setFont(Font::systemFontOfSize(17, Font::Weight::Semibold));
    title_->setTextColor(Color::blackColor());
    subtitle_->setFont(Font::systemFontOfSize(13));
    subtitle_->setTextColor(Color::colorWithWhite(0.45));
    addSubview(title_);
    addSubview(subtitle_);
    layer().setShadowOpacity(0.25);
    layer().setShadowOffset({0, 2});
    layer().setShadowRadius(4);
}

void CalloutView::setContent(const std::string& title, const std::optional<std::string>& subtitle,
                             std::shared_ptr<View> left, std::shared_ptr<View> right, double maxWidth) {
    title_->setText(title);
    subtitle_->setText(subtitle.value_or(""));
    // An empty subtitle is treated like a missing one and gives the one-line layout.
    subtitle_->setHidden(subtitle_->text().empty());
    // Both slots are filled before measuring, because the width below is read from their bounds;
    // accessories must therefore arrive already sized.
    replaceAccessory(left_, std::move(left));
    replaceAccessory(right_, std::move(right));

    const double textWidth = std::max(title_->intrinsicContentSize().width,
                                      subtitle_->isHidden() ? 0.0 : subtitle_->intrinsicContentSize().width);
    // A title 100.4 wide with a 30-wide right accessory and no subtitle wants 24 + 38 + 101 = 163
    // points.
    const double wanted = 2 * kPadding + widthOf(left_) + widthOf(right_) + std::ceil(textWidth);
    // The minimum is applied last, so it wins even over a smaller maxWidth.
    const double width = std::max(kMinimumWidth, std::min(wanted, maxWidth));
    const double panel = subtitle_->isHidden() ? kTitleOnlyHeight : kTwoLineHeight;
    // Only the size changes here; the origin stays as the map last placed it.
    const Point keep = frame().origin();
    setFrame({keep.x, keep.y, width, panel + kArrowHeight});
    setNeedsLayout();
    setNeedsDisplay();
}

void CalloutView::replaceAccessory(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
    // A view that has since moved to another parent is left there, and one passed in again is not
    // removed.
    if (slot && slot != view && slot->superview() == this) slot->removeFromSuperview();
    slot = std::move(view);
    if (slot) addSubview(slot);
}

void CalloutView::setArrowX(double x) {
    const double low = kCornerRadius + kArrowHalfWidth;
    // Below a width of 36 the upper limit would fall under the lower one, which std::clamp does
    // not allow. At width 80 the tip stays between 18 and 62.
    const double high = std::max(low, bounds().width - low);
    arrowX_ = std::clamp(x, low, high);
    setNeedsDisplay();
}

void CalloutView::layoutSubviews() {
    const double panel = panelHeight();
    double textLeft = kPadding;
    double textRight = bounds().width - kPadding;
    if (left_) {
        const Size size = left_->bounds().size();
        left_->setFrame({kPadding, (panel - size.height) / 2, size.width, size.height});
        textLeft += size.width + kGap;
    }
    if (right_) {
        const Size size = right_->bounds().size();
        right_->setFrame({bounds().width - kPadding - size.width, (panel - size.height) / 2, size.width, size.height});
        textRight -= size.width + kGap;
    }
    // Accessories wider than the bubble leave zero width for the text, not a negative one.
    const double textWidth = std::max(0.0, textRight - textLeft);
    if (subtitle_->isHidden()) {
        title_->setFrame({textLeft, 0, textWidth, panel});
        return;
    }
    // The two lines fill 7 to 31 and 31 to 49, leaving 7 points free below in the 56-point panel.
    title_->setFrame({textLeft, 7, textWidth, 24});
    subtitle_->setFrame({textLeft, 31, textWidth, 18});
}

void CalloutView::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    const double w = bounds().width;
    const double h = panelHeight();
    const double r = kCornerRadius;
    // Runs clockwise from the top left, with y growing downwards, so -kPi / 2 is the top of a
    // corner's circle and 0 its right side.
    Path bubble;
    bubble.moveTo({r, 0});
    bubble.addLineTo({w - r, 0});
    bubble.addArc({w - r, r}, r, -kPi / 2, 0, true);
    bubble.addLineTo({w, h - r});
    bubble.addArc({w - r, h - r}, r, 0, kPi / 2, true);
    // The clamp in setArrowX keeps both ends of the arrow's base on the straight part of the
    // bottom edge.
    bubble.addLineTo({arrowX_ + kArrowHalfWidth, h});
    bubble.addLineTo({arrowX_, h + kArrowHeight});
    bubble.addLineTo({arrowX_ - kArrowHalfWidth, h});
    bubble.addLineTo({r, h});
    bubble.addArc({r, h - r}, r, kPi / 2, kPi, true);
    bubble.addLineTo({0, r});
    bubble.addArc({r, r}, r, kPi, 3 * kPi / 2, true);
    bubble.closeSubpath();
    context->setFillColor(Color::whiteColor());
    context->beginPath();
    context->addPath(bubble);
    context->fillPath();
    // Stroked after the fill, which would otherwise cover the inner half of the line.
    context->setStrokeColor(Color::colorWithWhite(0, 0.12));
    context->setLineWidth(0.5);
    context->beginPath();
    context->addPath(bubble);
    context->strokePath();
}

}  // namespace pf::ui
