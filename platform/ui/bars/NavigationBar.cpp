/*
 * Shows the top item of a stack of navigation items, with a back button when there is an item to
 * return to. A change in the top two items rebuilds the views for the buttons and the title view,
 * then asks for a layout. The setters for the look only store a value and ask for a layout;
 * colours, fonts and frames are worked out there. Values set on the bar are kept apart from those
 * of the appearance proxy, so the bar's own can win whichever came first. The sides are placed
 * before the title, which gets the room they leave.
 */
#include "platform/ui/bars/NavigationBar.h"

#include <algorithm>

#include "platform/ui/bars/BarButtonItemView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

namespace pf::ui {
namespace {

constexpr double kMargin = 8;
constexpr double kSpacing = 8;

}  // namespace

NavigationBar::NavigationBar(const Rect& frame)
    : View(frame),
      background_(std::make_shared<View>()),
      hairline_(std::make_shared<View>()),
      title_(std::make_shared<Label>()),
      back_(std::make_shared<Label>()) {
    addSubview(background_);
    addSubview(hairline_);
    title_->setTextAlignment(TextAlignment::Center);
    addSubview(title_);
    back_->setFont(Font::systemFontOfSize(17));
    back_->setUserInteractionEnabled(true);
    back_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& recognizer) {
        if (recognizer.state() == GestureRecognizer::Recognized) tapBackButton();
    }));
    addSubview(back_);
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    // The old items are silenced before the new ones are given handlers. In the other order, an
    // item found in both lists would lose the handler it had just been given.
    for (const auto& item : items_) item->setChangeHandler({});
    items_ = std::move(items);
    // Items (and the bar button items they hand this on to) may outlive the bar: the handler
    // only reaches it while it lives.
    const auto listen = [this, alive = lifetime()] {
        if (!alive.expired()) itemsChanged();
    };
    if (!items_.empty()) items_.back()->setChangeHandler(listen);
    // The item below the top is heard as well, since its back title is what the back button shows.
    // With three items the last two listen and the first does not.
    if (items_.size() >= 2) items_[items_.size() - 2]->setChangeHandler(listen);
    itemsChanged();
}

void NavigationBar::itemsChanged() {
    rebuildItemViews();
    setNeedsLayout();
}

// The top item's left buttons take the place of the back button unless the item says they stand
// beside it.
bool NavigationBar::showsBackButton() const {
    const NavigationItem* top = topItem();
    if (!top || !backItem() || top->hidesBackButton()) return false;
    return top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton();
}

// Reading backItem() without a test is sound here because showsBackButton has already found it to
// be there.
std::string NavigationBar::backButtonTitle() const { return showsBackButton() ? backItem()->backTitle() : ""; }

bool NavigationBar::tapBackButton() {
    if (!showsBackButton()) return false;
    // Runs a copy, so the action may replace backAction_ while it runs. The answer tells whether
    // the button was showing, so it is true even with no action set.
    if (const std::function<void()> action = backAction_) action();
    return true;
}

void NavigationBar::setBarTintColor(const std::optional<Color>& color) {
    barTint_ = color;
    setNeedsLayout();
}

// The bar's own attributes replace the proxy's as a whole. If the bar sets only a font, a colour
// from the proxy does not show through.
TextAttributes NavigationBar::titleTextAttributes() const {
    if (titleAttributes_) return *titleAttributes_;
    return appearance_.titleTextAttributes.value_or(TextAttributes{});
}

void NavigationBar::setTitleTextAttributes(const std::optional<TextAttributes>& attributes) {
    titleAttributes_ = attributes;
    setNeedsLayout();
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsLayout();
}

std::optional<BarAppearance> NavigationBar::standardAppearance() const {
    return standard_ ? standard_ : appearance_.standardAppearance;
}

void NavigationBar::setStandardAppearance(const std::optional<BarAppearance>& appearance) {
    standard_ = appearance;
    setNeedsLayout();
}

std::optional<BarAppearance> NavigationBar::scrollEdgeAppearance() const {
    return scrollEdge_ ? scrollEdge_ : appearance_.scrollEdgeAppearance;
}

void NavigationBar::setScrollEdgeAppearance(const std::optional<BarAppearance>& appearance) {
    scrollEdge_ = appearance;
    setNeedsLayout();
}

void NavigationBar::setAtScrollEdge(bool atEdge) {
    atScrollEdge_ = atEdge;
    setNeedsLayout();
}

void NavigationBar::setBackgroundExtension(double above) {
    // A negative height counts as 0, so the background never starts below the bar's top edge.
    extension_ = std::max(0.0, above);
    setNeedsLayout();
}

// At the scroll edge an edge look from the proxy goes before a standard look set on the bar
// itself. Without any edge look the standard one serves there too.
std::optional<BarAppearance> NavigationBar::currentAppearance() const {
    if (atScrollEdge_) {
        if (std::optional<BarAppearance> edge = scrollEdgeAppearance()) return edge;
    }
    return standardAppearance();
}

// A background from the current look is used as it is; only the bar tint or the default grey is
// thinned for a translucent bar. A tint with alpha 0.5 comes out at 0.47.
Color NavigationBar::effectiveBackgroundColor() const {
    if (const auto look = currentAppearance(); look && look->backgroundColor) return *look->backgroundColor;
    Color color = barTintColor().value_or(Color::colorWithWhite(0.97));
    // A translucent bar lets a little of the content through.
    if (isTranslucent()) color = Color{color.red(), color.green(), color.blue(), 0.94 * color.alpha()};
    return color;
}

Color NavigationBar::effectiveTitleColor() const {
    if (const auto look = currentAppearance(); look && look->titleTextAttributes.foregroundColor) {
        return *look->titleTextAttributes.foregroundColor;
    }
    return titleTextAttributes().foregroundColor.value_or(Color::blackColor());
}

// The new values replace the earlier proxy values entirely, so a value missing from the new set no
// longer applies. The bar's own settings are not touched.
void NavigationBar::applyAppearance(const AppearanceValues& values) {
    appearance_ = values;
    setNeedsLayout();
}

Size NavigationBar::sizeThatFits(const Size& size) const { return {size.width, kHeight}; }

// Compares the address of the item, not its contents, so two items with the same title are told
// apart. The item views are direct subviews, which makes their frames already relative to the
// bar's bounds.
std::optional<Rect> NavigationBar::frameForItem(const BarButtonItem& item) const {
    for (const auto& view : itemViews_) {
        if (view->item().get() == &item && view->superview() == this) return view->frame();
    }
    return std::nullopt;
}

void NavigationBar::rebuildItemViews() {
    // The old views leave the bar before the list is cleared, as the bar would otherwise go on
    // showing views it no longer tracks.
    for (const auto& view : itemViews_) view->removeFromSuperview();
    itemViews_.clear();
    if (titleView_) titleView_->removeFromSuperview();
    titleView_ = nullptr;
    const NavigationItem* top = topItem();
    // With no items the bar is left without buttons or a title view.
    if (!top) return;
    for (const NavigationItem::Items* side : {&top->leftBarButtonItems(), &top->rightBarButtonItems()}) {
        for (const auto& item : *side) {
            auto view = std::make_shared<BarButtonItemView>(item);
            addSubview(view);
            itemViews_.push_back(std::move(view));
        }
    }
    titleView_ = top->titleView();
    if (titleView_) addSubview(titleView_);
}

// Places items one after another from `from` towards `limit` and answers where the next would
// start, spacing included. Rightwards from 8, an item 40 wide fills 8 to 48 and the answer is 56.
// Leftwards from 312 it fills 272 to 312 and the answer is 264. With no items `from` comes back
// unchanged.
double NavigationBar::placeSide(const NavigationItem::Items& items, double from, bool leftwards, double limit) {
    double x = from;
    for (const auto& item : items) {
        const auto at = std::find_if(itemViews_.begin(), itemViews_.end(), [&](const auto& v) { return v->item() == item; });
        if (at == itemViews_.end()) continue;
        BarButtonItemView& view = **at;
        // Must come before the measuring, which reads the label's present text and font.
        view.refresh();
        // An item gets no more than the room left before the limit, and 0 once the position has
        // passed it, so a width is never negative.
        const double width = std::min(view.sizeThatFits({0, kHeight}).width, std::max(0.0, leftwards ? x - limit : limit - x));
        view.setFrame({leftwards ? x - width : x, 0, width, kHeight});
        x = leftwards ? x - width - kSpacing : x + width + kSpacing;
    }
    return x;
}

void NavigationBar::layoutSubviews() {
    const Rect b = bounds();
    // Reaches up past the bar while its bottom edge stays put: with an extension of 20, a bar 44
    // high gets a background 64 high starting at -20.
    background_->setFrame({0, -extension_, b.width, b.height + extension_});
    background_->setBackgroundColor(effectiveBackgroundColor());
    const auto look = currentAppearance();
    // A look without a shadow colour means no hairline, whereas having no look at all gives the
    // default one.
    const std::optional<Color> shadow = look ? look->shadowColor : std::optional<Color>(Color{0, 0, 0, 0.3});
    hairline_->setFrame({0, b.height - 0.5, b.width, 0.5});
    hairline_->setBackgroundColor(shadow);
    hairline_->setHidden(!shadow);

    double left = kMargin;
    back_->setHidden(!showsBackButton());
    if (showsBackButton()) {
        back_->setTextColor(tintColor());
        back_->setText("\u2039 " + backButtonTitle());
        // Long back titles are held to a third of the bar, which leaves room for the rest.
        const double width = std::min(back_->sizeThatFits({1000, kHeight}).width, b.width / 3);
        back_->setFrame({left, 0, width, kHeight});
        left += width + kSpacing;
    }
    const NavigationItem* top = topItem();
    double right = b.width - kMargin;
    if (top) {
        // Without right items the left ones may take the whole bar (a wide title view there).
        left = placeSide(top->leftBarButtonItems(), left, false,
                         top->rightBarButtonItems().empty() ? b.width - kMargin : b.width / 2);
        // The right side is measured from the right margin inwards, so its first item lies
        // outermost, and it stops at the middle.
        right = placeSide(top->rightBarButtonItems(), right, true, b.width / 2);
    }
    // The title centres on the bar when the sides leave room, else in the room between them.
    const double room = std::max(0.0, right - left);
    const TextAttributes attributes = titleTextAttributes();
    TextAttributes lookAttributes = look ? look->titleTextAttributes : TextAttributes{};
    // The font is taken from the current look first, then from the title attributes, then from the
    // default.
    title_->setFont(lookAttributes.font.value_or(attributes.font.value_or(Font::boldSystemFontOfSize(17))));
    title_->setTextColor(effectiveTitleColor());
    title_->setText(top ? top->title() : "");
    title_->setHidden(titleView_ != nullptr || !top);
    const double wanted = std::min(title_->sizeThatFits({1000, kHeight}).width, room);
    double x = (b.width - wanted) / 2;
    // On a bar 320 wide with the sides ending at 108 and 312, a title of 100 centres at 110 and
    // stays there. One of 160 would start at 80 and is pushed to 108. The inner max keeps the
    // upper bound from falling below the lower, which std::clamp requires.
    x = std::clamp(x, left, std::max(left, right - wanted));
    title_->setFrame({x, 0, wanted, kHeight});
    if (titleView_) {
        const Rect f = titleView_->frame();
        const double width = std::min(f.width, room);
        // Follows the same rule as the title, but keeps the view's own height and centres it
        // vertically.
        titleView_->setFrame({std::clamp((b.width - width) / 2, left, std::max(left, right - width)),
                              (kHeight - f.height) / 2, width, f.height});
    }
}

}  // namespace pf::ui
