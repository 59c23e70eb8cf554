/*
 * Draws a single bar button item and turns a tap on it into a call of the item's action. The
 * refresh step copies the item's state into a label and an image view, of which at most one is
 * visible, or takes in the item's custom view. Measuring relies on the label having been
 * refreshed, so a bar refreshes the view, asks for its size and then sets its frame. The layout
 * step centres what is shown within that frame.
 */
#include "platform/ui/bars/BarButtonItemView.h"

#include <algorithm>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

namespace pf::ui {
namespace {

constexpr double kImageSide = 24;
constexpr double kMinimumWidth = 30;

}  // namespace

// The item must not be null, as the refresh at the end of the constructor already reads it.
BarButtonItemView::BarButtonItemView(std::shared_ptr<BarButtonItem> item)
    : View(Rect{}), item_(std::move(item)), label_(std::make_shared<Label>()), image_(std::make_shared<ImageView>()) {
    label_->setTextAlignment(TextAlignment::Center);
    image_->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(label_);
    addSubview(image_);
    // The recognizer holds the item weakly and so does not keep it alive by itself. Once locked,
    // the item stays alive until its action has returned, even if the action takes it off the bar.
    std::weak_ptr<BarButtonItem> weak = item_;
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& recognizer) {
        if (recognizer.state() != GestureRecognizer::Recognized) return;
        if (const auto item = weak.lock()) item->performAction();
    }));
    refresh();
}

void BarButtonItemView::refresh() {
    const Color tint = item_->tintColor().value_or(tintColor());
    const bool custom = item_->customView() != nullptr;
    // The custom view is added only when it lies elsewhere, so repeated refreshes leave it in
    // place, while a new view for the same item takes it over.
    if (custom && item_->customView()->superview() != this) addSubview(item_->customView());
    const std::string glyph = item_->systemGlyph();
    // A custom view goes before a picture, and a picture before the label. Within the label a
    // glyph goes before the title.
    const bool picture = !custom && item_->image();
    label_->setHidden(custom || picture);
    image_->setHidden(!picture);
    if (picture) image_->setImage(item_->image());
    label_->setText(glyph.empty() ? item_->displayTitle() : glyph);
    const double size = glyph.empty() ? 17 : 22;
    label_->setFont(item_->style() == BarButtonItem::Style::Done ? Font::boldSystemFontOfSize(size)
                                                                 : Font::systemFontOfSize(size));
    label_->setTextColor(tint);
    setAlpha(item_->isEnabled() ? 1 : 0.35);
    setUserInteractionEnabled(item_->isEnabled());
    setNeedsLayout();
}

Size BarButtonItemView::sizeThatFits(const Size& size) const {
    // Spaces skip the minimum width below: a fixed space of 10 stays 10 wide, and one with no
    // width set takes 0.
    if (item_->isSpace()) return {item_->width(), size.height};
    double width = 0;
    if (const auto& custom = item_->customView()) {
        width = custom->bounds().width;
    } else if (item_->image()) {
        width = kImageSide;
    } else {
        // A width of 1000 is offered so that the label answers what its text wants; the bar cuts
        // it down later if room is short.
        width = label_->sizeThatFits({1000, size.height}).width;
    }
    // A positive width on the item replaces the measured one but not the minimum: 50 gives 50,
    // while 20 still gives 30.
    if (item_->width() > 0) width = item_->width();
    return {std::max(width, kMinimumWidth), size.height};
}

void BarButtonItemView::layoutSubviews() {
    const Rect b = bounds();
    label_->setFrame(b);
    // Centres the picture at its fixed size. In a view 30 wide and 44 high its origin is at 3, 10.
    image_->setFrame({(b.width - kImageSide) / 2, (b.height - kImageSide) / 2, kImageSide, kImageSide});
    if (const auto& custom = item_->customView()) {
        const Rect f = custom->frame();
        // The custom view keeps its own size and is only moved to the middle.
        custom->setFrame({(b.width - f.width) / 2, (b.height - f.height) / 2, f.width, f.height});
    }
}

}  // namespace pf::ui
