/*
 * Builds its labels, bars and arrow once, places them from the current bounds at each layout and
 * fills them at each redraw. The setters only keep values, so nothing changes on screen until a
 * redraw follows. Without a time a redraw shows the empty state; with one it converts the speeds
 * to the user's unit, colours the bars and turns the arrow. The wind speed governs more than its
 * own number: when it is missing, the arrow is hidden and the time reads as missing too.
 */
#include "Veltrano/wind/common/WindBox.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// The limit itself counts as missing, while -9998.5 is still a value.
bool missing(double knots) { return !std::isfinite(knots) || knots <= -9999; }

// Truncated to 32 bits; what no integer holds reads as the missing mark.
int whole(double value) {
    // Tested before the cast, because converting a double that int can't hold is undefined
    // behaviour. 12.9 gives 12; the lowest int itself is also read as missing.
    if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483648.0) return -9999;
    return static_cast<int>(value);
}

std::string lowerCased(std::string text) {
    for (char& c : text) {
        // Only the ASCII capitals change, so the bytes of a longer UTF-8 character stay intact and
        // an accented capital stays as it is.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::shared_ptr<pf::ui::Label> boxLabel(double size, bool bold = false) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    // A text too wide for its label may shrink to 0.6 of its size, so a 17 point number goes down
    // to 10.2.
    label->setMinimumScaleFactor(0.6);
    return label;
}

}  // namespace

WindBox::WindBox(const pf::Rect& frame)
    : View(frame),
      ffLabel_(boxLabel(17, true)),
      ffgLabel_(boxLabel(17, true)),
      windDirectionLabel_(boxLabel(11)),
      maxLabel_(boxLabel(10)),
      timeLabel_(boxLabel(10)),
      windView_(std::make_shared<OVWindArrow>(OVWindArrow::NibParts{.unit = false})),
      colorBarFF_(std::make_shared<pf::ui::View>()),
      colorBarFFG_(std::make_shared<pf::ui::View>()) {
    // The members have different pointer types, so the list names the common view type to let one
    // loop add them all.
    for (const std::shared_ptr<pf::ui::View>& part : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             windView_, windDirectionLabel_, ffLabel_, ffgLabel_, colorBarFF_, colorBarFFG_, maxLabel_, timeLabel_}) {
        addSubview(part);
    }
    // The box shows the bare numbers itself; the arrow only turns.
    windView_->windSpeedLabel()->setHidden(true);
}

void WindBox::layoutSubviews() {
    View::layoutSubviews();
    const double w = bounds().width, h = bounds().height;
    // The arrow's square leaves 16 of the height for the sector text below it and takes at most 36
    // percent of the width. A box of 100 by 50 gives a side of 34, columns of 31 starting at 38,
    // and a gust label from 71 to 100. A box lower than 16 gives 0 instead of a negative side.
    const double side = std::max(0.0, std::min(h - 16, w * 0.36));
    windView_->setFrame({0, 1, side, side});
    windDirectionLabel_->setFrame({0, h - 15, side, 14});
    const double column = (w - side - 4) / 2;
    const double left = side + 4;
    // A gap between the two numbers, so two wide ones never read as one.
    ffLabel_->setFrame({left, 1, std::max(0.0, column - 2), 21});
    ffgLabel_->setFrame({left + column + 2, 1, std::max(0.0, column - 2), 21});
    colorBarFF_->setFrame({left + 4, 24, column - 8, 6});
    colorBarFFG_->setFrame({left + column + 4, 24, column - 8, 6});
    // "max" and the time share the right-hand column, one above the other without touching.
    maxLabel_->setFrame({left + column, 31, column, 11});
    timeLabel_->setFrame({left, h - 13, 2 * column, 12});
}

// Whatever is hidden here gets its visibility set again by a redraw with a time, so the box leaves
// this state without a reset.
void WindBox::showEmpty() {
    colorBarFF_->setHidden(true);
    colorBarFFG_->setHidden(true);
    ffLabel_->setText(ForecastTexts::kMissing);
    ffgLabel_->setText(ForecastTexts::kMissing);
    timeLabel_->setHidden(true);
    if (auto* picture = windView_->windPfeil()) picture->setHidden(true);
    windDirectionLabel_->setText(ForecastTexts::kMissing);
    maxLabel_->setText(lowerCased(ForecastTexts::localized("Max")));
}

void WindBox::showBar(pf::ui::View& bar, double knots, bool shown) {
    // Every kind of missing speed reaches the colour mapping as exactly -9999. The bar isn't
    // hidden for it, since visibility follows the mode alone.
    bar.setBackgroundColor(WindThemeHelpers::mapWindColor(missing(knots) ? -9999 : knots));
    bar.layer().setBorderColor(colorBarBorderColor_);
    bar.layer().setBorderWidth(0.5);
    bar.setHidden(!shown);
}

void WindBox::redraw() {
    if (!time_) {
        showEmpty();
        return;
    }
    const long long mode = WindThemeHelpers::colorBarMode();
    showBar(*colorBarFF_, ff_, WindThemeHelpers::showsWindBar(mode));
    showBar(*colorBarFFG_, ffg_, WindThemeHelpers::showsGustBar(mode));
    const int unit = ForecastTexts::unit(vbase::kKeyWind);
    const auto number = [unit](double knots) {
        return missing(knots) ? std::string(ForecastTexts::kMissing) : pf::format("%0.0f", MeteoMapping::mapKnotsToUnit(unit, knots));
    };
    ffLabel_->setText(number(ff_));
    ffgLabel_->setText(number(ffg_));
    windDirectionLabel_->setText(MeteoMapping::windStringForSector(MeteoMapping::mapWindToSectorWithDir(whole(direction_), whole(ff_))));
    // Set before the check below, which asks the arrow whether it holds a direction after this
    // call.
    windView_->setDirection(direction_);
    // Hidden without a speed, and without a usable direction; a variable one keeps the last turn.
    const bool noDirection = !windView_->direction();
    if (auto* picture = windView_->windPfeil()) picture->setHidden(missing(ff_) || noDirection);
    maxLabel_->setText(lowerCased(ForecastTexts::localized("Max")));
    if (!timeZone_) timeZone_ = pf::TimeZone::defaultTimeZone();
    // The formatter is made at the first redraw with a time and then kept; its zone is set at
    // every such redraw because the owner may have changed it.
    if (!hourFormatter_) {
        hourFormatter_.emplace();
        hourFormatter_->setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    }
    hourFormatter_->setTimeZone(*timeZone_);
    timeLabel_->setText(missing(ff_) ? std::string(ForecastTexts::kMissing) : hourFormatter_->stringFromDate(*time_));
    timeLabel_->setHidden(hideTime_);
}

}  // namespace app
