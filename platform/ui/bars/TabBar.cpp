/*
 * Draws a row of equally wide tab buttons and turns taps into calls of the selection handler.
 * Changes to items, selection or look go through rebuild(), which throws the button views away and
 * makes new ones without frames; layoutSubviews() later sizes them and colours the background. The
 * two steps are tied together by the layer names "image", "title" and "badge", which rebuild()
 * assigns and layout looks up. A tap only reports its index: the highlighted tab changes when
 * someone calls setSelectedIndex().
 */
#include "platform/ui/bars/TabBar.h"

#include <algorithm>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

namespace pf::ui {
namespace {

// Side of the square box a picture is fitted into; the badge position is derived from it too.
constexpr double kImageSide = 25;
const Color kUnselected = Color::colorWithWhite(0.57);
const Color kBadge{1, 0.23, 0.19};

std::shared_ptr<Label> makeLabel(const std::string& text, const Font& font, const Color& color) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

}  // namespace

// The background is added first so that the hairline draws over it; the buttons that rebuild()
// adds later come above both.
TabBar::TabBar(const Rect& frame) : View(frame), background_(std::make_shared<View>()), hairline_(std::make_shared<View>()) {
    addSubview(background_);
    addSubview(hairline_);
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    // Old items are disconnected before new ones are connected, so an item present in both lists
    // ends up with a handler.
    for (const auto& item : items_) item->setChangeHandler({});
    items_ = std::move(items);
    // The items may outlive the bar: the handler only reaches it while it lives.
    for (const auto& item : items_) {
        item->setChangeHandler([this, alive = lifetime()] {
            if (!alive.expired()) rebuild();
        });
    }
    // The selection is kept by position, not by item: with three new items, index 2 stays selected
    // and index 3 is cleared.
    if (selected_ && *selected_ >= items_.size()) selected_.reset();
    rebuild();
}

void TabBar::setSelectedIndex(std::optional<std::size_t> index) {
    // An index past the end clears the selection. The selection handler is not called from here.
    selected_ = index && *index < items_.size() ? index : std::nullopt;
    rebuild();
}

void TabBar::tapItem(std::size_t index) {
    if (index >= items_.size() || !items_[index]->isEnabled()) return;
    // Runs a copy, so the handler may replace itself through setSelectionHandler() without
    // destroying the function being executed.
    if (const std::function<void(std::size_t)> handler = handler_) handler(index);
}

std::optional<Rect> TabBar::frameForItemAt(std::size_t index) const {
    if (index >= items_.size()) return std::nullopt;
    // The check above also rules out a division by zero. With a width of 375 and five items each
    // button is 75 wide, and index 2 starts at 150.
    const double width = bounds().width / static_cast<double>(items_.size());
    return Rect{width * static_cast<double>(index), 0, width, kHeight};
}

void TabBar::setBarTintColor(const std::optional<Color>& color) {
    barTint_ = color;
    rebuild();
}

void TabBar::setUnselectedItemTintColor(const std::optional<Color>& color) {
    unselectedTint_ = color;
    rebuild();
}

void TabBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    rebuild();
}

std::optional<BarAppearance> TabBar::standardAppearance() const {
    return standard_ ? standard_ : appearance_.standardAppearance;
}

void TabBar::setStandardAppearance(const std::optional<BarAppearance>& appearance) {
    standard_ = appearance;
    rebuild();
}

std::optional<BarAppearance> TabBar::scrollEdgeAppearance() const {
    return scrollEdge_ ? scrollEdge_ : appearance_.scrollEdgeAppearance;
}

void TabBar::setScrollEdgeAppearance(const std::optional<BarAppearance>& appearance) {
    scrollEdge_ = appearance;
    rebuild();
}

Color TabBar::effectiveBackgroundColor() const {
    // An appearance's colour is taken as it is; the translucency factor below applies only to the
    // bar tint or the default grey.
    if (const auto look = standardAppearance(); look && look->backgroundColor) return *look->backgroundColor;
    Color color = barTintColor().value_or(Color::colorWithWhite(0.97));
    if (isTranslucent()) color = Color{color.red(), color.green(), color.blue(), 0.94 * color.alpha()};
    return color;
}

void TabBar::setBackgroundExtension(double below) {
    extension_ = std::max(0.0, below);
    setNeedsLayout();
}

void TabBar::applyAppearance(const AppearanceValues& values) {
    appearance_ = values;
    rebuild();
}

// Starts from nothing each time, so no view has to be updated in place. buttons_ ends up with one
// entry per item in the same order, which layoutSubviews() relies on.
void TabBar::rebuild() {
    for (const auto& button : buttons_) button->removeFromSuperview();
    buttons_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const TabBarItem& item = *items_[i];
        // An unset selection compares unequal to every index, so no button is highlighted then.
        const bool selected = selected_ == i;
        const Color color = selected ? tintColor() : unselectedTint_.value_or(kUnselected);
        auto button = std::make_shared<View>();
        button->setAlpha(item.isEnabled() ? 1 : 0.4);
        const auto& picture = selected ? item.selectedImage() : item.image();
        if (picture) {
            auto image = std::make_shared<ImageView>();
            // A bar's item pictures are shapes in the item's colour unless they ask to keep their own.
            image->setImage(picture->renderingMode() == Image::RenderingMode::Automatic
                                ? std::make_shared<const Image>(picture->imageWithRenderingMode(Image::RenderingMode::AlwaysTemplate))
                                : picture);
            image->setContentMode(ContentMode::ScaleAspectFit);
            image->setTintColor(color);
            image->layer().setName("image");
            button->addSubview(image);
        }
        // The title is smaller under a picture (10) than alone (13).
        auto title = makeLabel(item.title(), Font::systemFontOfSize(picture ? 10 : 13, Font::Weight::Medium), color);
        title->layer().setName("title");
        button->addSubview(title);
        // A set but empty value still makes a badge label; layout turns it into the dot.
        if (item.badgeValue()) {
            auto badge = makeLabel(*item.badgeValue(), Font::systemFontOfSize(13), Color::whiteColor());
            badge->setBackgroundColor(item.badgeColor().value_or(kBadge));
            badge->layer().setName("badge");
            badge->setClipsToBounds(true);
            button->addSubview(badge);
        }
        // The index can be captured by value because setItems() replaces the buttons together with
        // the items.
        button->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this, i](GestureRecognizer& recognizer) {
            if (recognizer.state() == GestureRecognizer::Recognized) tapItem(i);
        }));
        addSubview(button);
        buttons_.push_back(std::move(button));
    }
    setNeedsLayout();
}

void TabBar::layoutSubviews() {
    const Rect b = bounds();
    background_->setFrame({0, 0, b.width, b.height + extension_});
    background_->setBackgroundColor(effectiveBackgroundColor());
    const auto look = standardAppearance();
    // Without an appearance the line is a faint black; an appearance that has no shadow colour
    // hides it.
    const std::optional<Color> shadow = look ? look->shadowColor : std::optional<Color>(Color{0, 0, 0, 0.3});
    hairline_->setFrame({0, 0, b.width, 0.5});
    hairline_->setBackgroundColor(shadow);
    hairline_->setHidden(!shadow);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // Dereferencing is valid because there are as many buttons as items, so the index is in
        // range.
        const Rect f = *frameForItemAt(i);
        View& button = *buttons_[i];
        button.setFrame(f);
        // Without a picture the badge is placed from the button's middle instead.
        double imageRight = f.width / 2;
        for (const auto& part : button.subviews()) {
            const std::string& name = part->layer().name();
            if (name == "image") {
                part->setFrame({(f.width - kImageSide) / 2, 4, kImageSide, kImageSide});
                imageRight = (f.width + kImageSide) / 2;
            } else if (name == "title") {
                // rebuild() adds the picture before the title, so looking at the first subview is
                // enough. With a picture the title sits in a strip under it, otherwise it fills
                // the button's height.
                const bool withImage = button.subviews().size() > 1 && button.subviews()[0]->layer().name() == "image";
                part->setFrame(withImage ? Rect{2, 31, f.width - 4, 14} : Rect{2, 0, f.width - 4, kHeight});
            }
        }
        // A second pass, so that imageRight is final before the badge uses it. In a button 75 wide
        // the picture ends at 50 and the badge starts at 44, overlapping the picture by 6.
        for (const auto& part : button.subviews()) {
            if (part->layer().name() != "badge") continue;
            auto* badge = static_cast<Label*>(part.get());
            // Text gets 10 of padding but at least 18 in all: a measured width of 12 gives 22, a
            // width of 6 gives 18. The corner radius of half the height makes the dot and the
            // narrowest badge round and wider ones pill-shaped.
            const double width = badge->text().empty() ? 10 : std::max(18.0, badge->sizeThatFits({100, 18}).width + 10);
            const double height = badge->text().empty() ? 10 : 18;
            badge->setFrame({imageRight - 6, 2, width, height});
            badge->layer().setCornerRadius(height / 2);
        }
    }
}

}  // namespace pf::ui
