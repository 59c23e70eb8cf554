/*
 * Shows bar button items in one row and divides leftover width among the flexible spaces.
 * setItems() makes one view per item, while changes to an item or to the look only request a
 * layout. layoutSubviews() then does the rest: it refreshes and measures the views, works out the
 * spare width and places them from left to right.
 */
#include "platform/ui/bars/Toolbar.h"

#include <algorithm>

#include "platform/ui/bars/BarButtonItemView.h"

namespace pf::ui {
namespace {

// kMargin is kept free at both ends of the row, kSpacing between neighbouring views, flexible
// spaces included.
constexpr double kMargin = 8;
constexpr double kSpacing = 8;

}  // namespace

Toolbar::Toolbar(const Rect& frame) : View(frame), hairline_(std::make_shared<View>()) { addSubview(hairline_); }

void Toolbar::setItems(NavigationItem::Items items, bool) {
    for (const auto& item : items_) item->setChangeHandler({});
    items_ = std::move(items);
    // The items may outlive the bar: the handler only reaches it while it lives.
    for (const auto& item : items_) {
        item->setChangeHandler([this, alive = lifetime()] {
            // A layout is enough here, with no rebuild, because layoutSubviews() refreshes each
            // view from its item.
            if (!alive.expired()) setNeedsLayout();
        });
    }
    rebuild();
}

void Toolbar::rebuild() {
    for (const auto& view : views_) view->removeFromSuperview();
    views_.clear();
    for (const auto& item : items_) {
        auto view = std::make_shared<BarButtonItemView>(item);
        addSubview(view);
        views_.push_back(std::move(view));
    }
    setNeedsLayout();
}

void Toolbar::setBarTintColor(const std::optional<Color>& color) {
    barTint_ = color;
    setNeedsLayout();
}

void Toolbar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsLayout();
}

std::optional<BarAppearance> Toolbar::standardAppearance() const {
    return standard_ ? standard_ : appearance_.standardAppearance;
}

void Toolbar::setStandardAppearance(const std::optional<BarAppearance>& appearance) {
    standard_ = appearance;
    setNeedsLayout();
}

Color Toolbar::effectiveBackgroundColor() const {
    if (const auto look = standardAppearance(); look && look->backgroundColor) return *look->backgroundColor;
    Color color = barTintColor().value_or(Color::colorWithWhite(0.97));
    if (isTranslucent()) color = Color{color.red(), color.green(), color.blue(), 0.94 * color.alpha()};
    return color;
}

std::optional<Rect> Toolbar::frameForItem(const BarButtonItem& item) const {
    for (const auto& view : views_) {
        // Matches the very same object, not an equal one. The frame is that of the last layout, so
        // it can lag behind edits until the next one.
        if (view->item().get() == &item) return view->frame();
    }
    return std::nullopt;
}

void Toolbar::applyAppearance(const AppearanceValues& values) {
    appearance_ = values;
    setNeedsLayout();
}

void Toolbar::layoutSubviews() {
    const Rect b = bounds();
    setBackgroundColor(effectiveBackgroundColor());
    hairline_->setFrame({0, 0, b.width, 0.5});
    hairline_->setBackgroundColor(Color{0, 0, 0, 0.3});
    double fixed = 0;
    int flexible = 0;
    std::vector<double> widths;
    for (const auto& view : views_) {
        // Refreshed before measuring, so that the width reflects the item's present content.
        view->refresh();
        const bool flex = view->item()->systemItem() == BarButtonItem::SystemItem::FlexibleSpace;
        const double width = flex ? 0 : view->sizeThatFits({0, kHeight}).width;
        widths.push_back(width);
        fixed += width;
        flexible += flex ? 1 : 0;
    }
    const double gaps = views_.empty() ? 0 : kSpacing * static_cast<double>(views_.size() - 1);
    // Example: width 320 with items of 40, a flexible space and 40 leaves 320 - 16 - 80 - 16 =
    // 208; the views start at 8, 56 and 272, and the last ends at 312. When the items need more
    // than the bar has, spare is 0 and the row runs past the right edge.
    const double spare = std::max(0.0, b.width - 2 * kMargin - fixed - gaps);
    double x = kMargin;
    for (std::size_t i = 0; i < views_.size(); ++i) {
        const bool flex = views_[i]->item()->systemItem() == BarButtonItem::SystemItem::FlexibleSpace;
        // Divides only for a flexible view, so the count is at least 1 here.
        const double width = flex ? spare / flexible : widths[i];
        views_[i]->setFrame({x, 0, width, kHeight});
        x += width + kSpacing;
    }
}

}  // namespace pf::ui
