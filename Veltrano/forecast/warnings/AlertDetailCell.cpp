/*
 * Lays out a warning row by hand from the measured sizes of its four labels. One calculation,
 * framesFor, serves both sizeThatFits, which reports the row's height, and layoutSubviews, which
 * places the labels, so the two agree for the same width. The texts come from outside through the
 * label accessors, and new texts need a new layout pass.
 */
#include "Veltrano/forecast/warnings/AlertDetailCell.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"

namespace app {
namespace {

std::shared_ptr<pf::ui::Label> rowLabel(const pf::Font& font) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(font);
    label->setTextColor(pf::Color::whiteColor());
    label->setNumberOfLines(0);
    return label;
}

// An empty label takes no height at all. The height limit of 1e6 is in effect none, so the text
// wraps by width only, and rounding up keeps the last line from being cut.
double heightOf(const pf::ui::Label& label, double width) {
    if (label.text().empty()) return 0;
    return std::ceil(label.sizeThatFits({width, 1e6}).height);
}

}  // namespace

AlertDetailCell::AlertDetailCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      levelLabel_(rowLabel(pf::Font::boldSystemFontOfSize(13))),
      extendedTitleLabel_(rowLabel(pf::Font::boldSystemFontOfSize(15))),
      dtgLabel_(rowLabel(pf::Font::systemFontOfSize(13))),
      descriptionLabel_(rowLabel(pf::Font::systemFontOfSize(14))) {
    levelLabel_->setNumberOfLines(1);
    levelLabel_->setTextAlignment(pf::TextAlignment::Center);
    // Clipping makes the badge's background follow the rounded corners.
    levelLabel_->setClipsToBounds(true);
    levelLabel_->layer().setCornerRadius(4);
    dtgLabel_->setTextColor(pf::Color::colorWithWhite(1, 0.8));
    for (const auto& label : {levelLabel_, extendedTitleLabel_, dtgLabel_, descriptionLabel_}) contentView().addSubview(label);
    setBackgroundColor(Colors::background());
    auto background = std::make_shared<pf::ui::View>();
    background->setBackgroundColor(Colors::background());
    setBackgroundView(background);
    setSelectionStyle(SelectionStyle::None);
}

// Example for width 320: a badge text 40.3 wide gives a badge of 41 + 12 = 53, so the title starts
// at 12 + 53 + 8 = 73 and is 320 - 73 - 12 = 235 wide. With a one-line title the time spans start
// at 34 + 6 = 40; if they are 16 high, the text starts at 62.
AlertDetailCell::Frames AlertDetailCell::framesFor(double width) const {
    constexpr double kMargin = 12;
    constexpr double kGap = 6;
    Frames frames;
    const double inner = std::max(0.0, width - 2 * kMargin);
    // The badge never gets wider than the space between the margins; a long one narrows the title,
    // down to 0.
    const double badge = std::min(inner, std::ceil(levelLabel_->sizeThatFits({1e6, 22}).width) + 12);
    frames.level = {kMargin, kMargin, badge, 22};
    const double titleX = kMargin + badge + 8;
    const double titleWidth = std::max(0.0, width - titleX - kMargin);
    frames.title = {titleX, kMargin + 1, titleWidth, std::max(20.0, heightOf(*extendedTitleLabel_, titleWidth))};
    // The spans start below the taller of badge and title, since the title may wrap to several
    // lines.
    double y = std::max(frames.level.y + frames.level.height, frames.title.y + frames.title.height) + kGap;
    frames.dtg = {kMargin, y, inner, heightOf(*dtgLabel_, inner)};
    y += frames.dtg.height + kGap;
    frames.text = {kMargin, y, inner, heightOf(*descriptionLabel_, inner)};
    frames.height = y + frames.text.height + kMargin;
    return frames;
}

void AlertDetailCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Frames frames = framesFor(contentView().bounds().width);
    levelLabel_->setFrame(frames.level);
    extendedTitleLabel_->setFrame(frames.title);
    dtgLabel_->setFrame(frames.dtg);
    descriptionLabel_->setFrame(frames.text);
    // Long texts wrap at the width the row gave them.
    dtgLabel_->setPreferredMaxLayoutWidth(dtgLabel_->frame().width);
    descriptionLabel_->setPreferredMaxLayoutWidth(descriptionLabel_->frame().width);
}

pf::Size AlertDetailCell::sizeThatFits(const pf::Size& size) const {
    return {size.width, framesFor(size.width).height};
}

}  // namespace app
