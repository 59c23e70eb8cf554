/*
 * Shows a wind reading as a ring with a pointer around a speed number and its unit. The glyph view
 * alone is rotated; both labels are its siblings, so they stay upright at any direction. Layout
 * derives the glyph's frame and the font sizes from the shorter side of the view, while the
 * setters store what they are given and update just the part it affects. The screen reader's text
 * needs both the numeric speed and the direction, which may arrive in either order.
 */
#include "Veltrano/forecast/neighbours/OVWindArrow.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "Veltrano/forecast/common/ForecastTexts.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Label.h"

namespace app {
namespace {

// The ring with its pointer, drawn upright; the view turns it.
class ArrowGlyph : public pf::ui::View {
public:
    void drawRect(const pf::Rect&) override {
        pf::GraphicsContext* context = pf::GraphicsContext::current();
        if (!context) return;
        const pf::Rect box = bounds();
        // The pointer sits outside the ring, clear of the texts inside it.
        const double radius = std::min(box.width, box.height) / 2 - 6;
        const double cx = box.width / 2, cy = box.height / 2;
        context->setStrokeColor(pf::Color::colorWithWhite(1, 0.8));
        context->setLineWidth(1.5);
        context->strokeEllipse({cx - radius, cy - radius, 2 * radius, 2 * radius});
        context->setFillColor(pf::Color::whiteColor());
        context->beginPath();
        // The tip lies at radius + 6, half the shorter side, so it just reaches the edge of the
        // box; the base starts 1 inside the ring, which leaves no gap. Unturned it points down,
        // the way a north wind (0 degrees) blows.
        context->moveTo(cx, cy + radius + 6);
        context->addLineTo(cx - 5, cy + radius - 1);
        context->addLineTo(cx + 5, cy + radius - 1);
        context->closePath();
        context->fillPath();
    }
};

// Some screens hand over the speed with its unit; the unit has its own line under the number.
std::string withoutUnit(const std::string& speed, const std::string& unit) {
    // With the unit "km/h", "12 km/h" is cut to "12 " and then, without the blank, to "12". A text
    // no longer than the unit, or with another ending, comes back unchanged.
    if (unit.empty() || speed.size() <= unit.size() || !speed.ends_with(unit)) return speed;
    std::string number = speed.substr(0, speed.size() - unit.size());
    while (!number.empty() && number.back() == ' ') number.pop_back();
    // Blanks followed by the unit would leave nothing to show, so the whole text is kept then.
    return number.empty() ? speed : number;
}

}  // namespace

OVWindArrow::OVWindArrow(const pf::Rect& frame)
    : View(frame),
      arrow_(std::make_shared<ArrowGlyph>()),
      speedLabel_(std::make_shared<pf::ui::Label>()),
      unitLabel_(std::make_shared<pf::ui::Label>()) {
    arrow_->setBackgroundColor(pf::Color::clearColor());
    for (const auto& label : {speedLabel_, unitLabel_}) {
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setTextColor(pf::Color::whiteColor());
    }
    speedLabel_->setFont(pf::Font::boldSystemFontOfSize(15));
    speedLabel_->setAdjustsFontSizeToFitWidth(true);
    speedLabel_->setMinimumScaleFactor(0.5);
    unitLabel_->setFont(pf::Font::systemFontOfSize(9));
    addSubview(arrow_);
    addSubview(speedLabel_);
    addSubview(unitLabel_);
}

void OVWindArrow::layoutSubviews() {
    const pf::Rect box = bounds();
    const double side = std::min(box.width, box.height);
    const pf::AffineTransform turned = arrow_->transform();
    // The frame is set while the view is unturned, because on a rotated view it would describe the
    // box around the turned shape. Putting the turn back afterwards keeps the direction through a
    // layout.
    arrow_->setTransform(pf::AffineTransform::identity());
    arrow_->setFrame({(box.width - side) / 2, (box.height - side) / 2, side, side});
    arrow_->setTransform(turned);
    // The texts grow with the ring, so a large arrow does not hold a small number.
    const double speedSize = std::clamp(side * 0.34, 11.0, 36.0);
    // A side of 68 gives a speed size of 23.12 and a unit size of 13.6; a side of 20 ends at the
    // lower limits, 11 and 7.
    const double unitSize = std::clamp(side * 0.2, 7.0, 16.0);
    // Fonts are replaced only when the side changes. fontSide_ starts at 0, so a layout with a
    // side of 0 keeps the constructor's fonts.
    if (side != fontSide_) {
        fontSide_ = side;
        speedLabel_->setFont(pf::Font::boldSystemFontOfSize(speedSize));
        unitLabel_->setFont(pf::Font::systemFontOfSize(unitSize));
    }
    speedLabel_->setFrame({box.width * 0.15, box.height / 2 - speedSize * 0.85, box.width * 0.7, speedSize * 1.3});
    unitLabel_->setFrame({0, box.height / 2 + speedSize * 0.25, box.width, unitSize * 1.25});
}

void OVWindArrow::setWindSpeed(const std::optional<std::string>& speed) {
    windSpeed_ = speed;
    // The unit is read at this moment, so after the user picks another one the speed has to be set
    // again for both labels to follow.
    const std::string unit = vbase::MeteoMapping::windUnitForUnit(ForecastTexts::unit(vbase::kKeyWind));
    speedLabel_->setText(withoutUnit(speed.value_or(""), unit));
    unitLabel_->setText(unit);
}

void OVWindArrow::setNumSpeed(double knots) {
    numSpeed_ = knots;
    updateAccessibility();
}

void OVWindArrow::setWindSpeedMax(const std::optional<std::string>& speed) { windSpeedMax_ = speed; }

void OVWindArrow::setNumSpeedMax(double knots) { numSpeedMax_ = knots; }

void OVWindArrow::setDirection(double degrees) { setDirection(degrees, false); }

void OVWindArrow::setDirection(double degrees, bool animated) {
    direction_ = degrees;
    // The angle is absolute and not added to the previous turn: 90 degrees gives pi / 2 whatever
    // was set before.
    const auto turn = [this, degrees] {
        arrow_->setTransform(pf::AffineTransform::rotation(degrees * std::numbers::pi / 180));
    };
    if (animated) View::animateWithDuration(0.3, turn);
    else turn();
    updateAccessibility();
}

void OVWindArrow::updateAccessibility() {
    if (!numSpeed_ || !direction_) return;
    const int unit = ForecastTexts::unit(vbase::kKeyWind);
    // The cast drops the fraction, so 359.9 degrees is read out as 359.
    setAccessibilityLabel(pf::format(ForecastTexts::localized("Wind:%d degrees %@"), static_cast<int>(*direction_),
                                     vbase::MeteoMapping::formattedWindString(*numSpeed_, unit)));
}

}  // namespace app
