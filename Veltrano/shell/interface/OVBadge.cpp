/*
 * Draws a badge from a rounded, masking view layer, a coloured background layer at the bottom and
 * a label on top. The constructor makes the layers, the nib's builder connects the label, and
 * layoutSubviews fits everything to the current bounds. The label has to be connected before
 * setText has an effect. sizeThatFits only reports the wanted size; the caller applies it.
 */
#include "Veltrano/shell/interface/OVBadge.h"

#include <algorithm>
#include <limits>

#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

const pf::Color kRed{1, 0, 0, 1};

}  // namespace

OVBadge::OVBadge(const pf::Rect& frame) : View(frame) {
    const double scale = pf::ui::Screen::mainScreen().scale();
    setBackgroundColor(std::nullopt);
    layer().setCornerRadius(bounds().height / 2);
    layer().setMasksToBounds(true);
    layer().setShouldRasterize(true);
    // The rasterised bitmap has to match the screen's pixels, or text and round edges would blur
    // on a dense display.
    layer().setRasterizationScale(scale);
    auto background = std::make_shared<pf::ui::Layer>();
    // With the anchor in the top left corner, setting the bounds alone resizes the layer from that
    // corner; a centred anchor would push half of it outside the badge.
    background->setAnchorPoint({0, 0});
    background->setBounds(bounds());
    background->setBackgroundColor(kRed);
    background->setShouldRasterize(true);
    background->setRasterizationScale(scale);
    layer().insertSublayer(std::move(background), 0);
}

void OVBadge::registerNib() {
    pf::ui::Nib::registerNib(kNibName, [](pf::ui::NibBuilder& builder) {
        auto badge = builder.topLevel(builder.make<OVBadge>(pf::Rect{0, 0, 24, 20}));
        auto label = builder.make<pf::ui::Label>(badge->bounds());
        // A digit in this font is more than 8 points higher than wide: a count of one digit is a circle.
        label->setFont(pf::Font::systemFontOfSize(16));
        label->setTextColor(pf::Color::whiteColor());
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setBackgroundColor(std::nullopt);
        badge->addSubview(label);
        badge->setTextLabel(label);
    });
}

std::string OVBadge::text() const { return textLabel_ ? textLabel_->text() : std::string(); }

void OVBadge::setText(const std::optional<std::string>& text) {
    if (!textLabel_) return;
    textLabel_->setText(text.value_or(""));
    setNeedsDisplay();
    setNeedsLayout();
}

void OVBadge::setBadgeBackgroundColor(const std::optional<pf::Color>& color) {
    badgeBackgroundColor_ = color;
    // The background is the front entry because the constructor inserted it at index 0; a layer
    // inserted below it later would take the colour instead.
    const auto& sublayers = layer().sublayers();
    if (!sublayers.empty()) sublayers.front()->setBackgroundColor(color);
}

pf::Size OVBadge::sizeThatFits(const pf::Size& size) const {
    (void)size;
    // Without a limit on either side the label reports the size of its unwrapped text.
    const double unbounded = std::numeric_limits<double>::infinity();
    const pf::Size text = textLabel_ ? textLabel_->sizeThatFits({unbounded, unbounded}) : pf::Size{};
    const double height = text.height + paddingY_;
    // A text of 9 by 19 points gives a height of 23 and a width of max(21, 23) = 23, a circle; one
    // 30 points wide gives 42 by 23.
    return {std::max(text.width + paddingX_, height), height};
}

void OVBadge::layoutSubviews() {
    View::layoutSubviews();
    const pf::Rect area = bounds();
    layer().setCornerRadius(area.height / 2);
    // The label stays centred; every sublayer (the background and the label's) covers the badge.
    if (textLabel_) textLabel_->setCenter({area.x + area.width / 2, area.y + area.height / 2});
    for (const auto& sublayer : layer().sublayers()) sublayer->setBounds(area);
}

}  // namespace app
