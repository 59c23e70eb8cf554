/*
 * Shows wind as a turned arrow picture with speed, unit and sector texts, and keeps the numbers
 * behind them. The speed setters store a text, derive a number from it and write the labels at
 * once. applyDirection then turns the arrow and builds the sector and the spoken text from the
 * speed stored at that moment. A speed therefore has to be set before the direction that belongs
 * to it, or both texts use the earlier one. Layout is done here just for the form built from
 * NibParts, whose labels start with empty frames.
 */
#include "Veltrano/shell/interface/OVWindArrow.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/WindImages.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// Compared after the fraction is cut, so 990.7 counts as variable too.
constexpr int kVariable = 990;

// A direction or speed that a 32-bit integer holds; NaN, infinities and the missing marks are none.
std::optional<int> asInt(const std::optional<double>& value) {
    // NaN would pass both comparisons below, and casting it to int is undefined.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    // The bounds keep the cast defined: 2147483647.9 passes and is cut to 2147483647, 2147483648
    // gives none. At the low end -9999 gives none and -9998.5 becomes -9998.
    if (*value <= -9999 || *value >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0) return std::nullopt;
    return static_cast<int>(*value);
}

std::shared_ptr<pf::ui::Label> arrowLabel(const pf::Rect& frame) {
    auto label = std::make_shared<pf::ui::Label>(frame);
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setTextColor(pf::Color::whiteColor());
    return label;
}

}  // namespace

OVWindArrow::OVWindArrow(const pf::Rect& frame)
    : View(frame),
      windPfeil_(std::make_shared<pf::ui::ImageView>(frame)),
      windBg_(std::make_shared<pf::ui::ImageView>(frame)),
      windSpeedLabel_(std::make_shared<pf::ui::Label>(frame)),
      windSpeedMaxLabel_(std::make_shared<pf::ui::Label>(frame)) {
    setUserInteractionEnabled(false);
    addSubview(windBg_);
    addSubview(windPfeil_);
    addSubview(windSpeedLabel_);
    addSubview(windSpeedMaxLabel_);
}

// The gust labels and the gust caption stay null in this form, so setWindSpeedMax stores its text
// and number but shows nothing unless the owner connects a label.
OVWindArrow::OVWindArrow(const NibParts& parts)
    : windPfeil_(std::make_shared<pf::ui::ImageView>(WindImages::named(WindImages::kArrow))),
      windBg_(std::make_shared<pf::ui::ImageView>(WindImages::named(WindImages::kCircle))),
      windSpeedLabel_(arrowLabel({})),
      laidOutByNib_(true) {
    setUserInteractionEnabled(false);
    addSubview(windBg_);
    addSubview(windPfeil_);
    windSpeedLabel_->setAdjustsFontSizeToFitWidth(true);
    windSpeedLabel_->setMinimumScaleFactor(0.5);
    addSubview(windSpeedLabel_);
    if (parts.unit) {
        windSpeedUnitsLabel_ = arrowLabel({});
        windSpeedUnitsLabel_->setAdjustsFontSizeToFitWidth(true);
        windSpeedUnitsLabel_->setMinimumScaleFactor(0.6);
        addSubview(windSpeedUnitsLabel_);
    }
    if (parts.sector) {
        directionlabel_ = arrowLabel({});
        addSubview(directionlabel_);
    }
}

void OVWindArrow::awakeFromNib() {
    View::awakeFromNib();
    setUserInteractionEnabled(false);
    // The caption is written once here; speed updates change the number and the unit but leave it
    // alone.
    if (windSpeedMaxDescLabel_) windSpeedMaxDescLabel_->setText(ForecastTexts::localized("Gusts"));
}

void OVWindArrow::layoutSubviews() {
    View::layoutSubviews();
    // The code-made form stops here and keeps the frames its owner gave.
    if (!laidOutByNib_) return;
    const pf::Rect box = bounds();
    const double side = std::min(box.width, box.height);
    // The largest centred square: a box of 100 by 60 gives side 60 at x 20, y 0.
    const pf::Rect ring{(box.width - side) / 2, (box.height - side) / 2, side, side};
    windBg_->setFrame(ring);
    // The frame is set upright; the turn is put back afterwards.
    const pf::AffineTransform turned = windPfeil_->transform();
    windPfeil_->setTransform(pf::AffineTransform::identity());
    windPfeil_->setFrame(ring);
    windPfeil_->setTransform(turned);
    // Side 60 gives a speed size of 18 and a unit size of 10.8. The clamps hold the speed text at
    // 10 below a side of about 33 and at 34 above about 113.
    const double speedSize = std::clamp(side * 0.3, 10.0, 34.0);
    const double unitSize = std::clamp(side * 0.18, 7.0, 15.0);
    // Fonts are set again when the side changes, not at every layout. A label connected later
    // keeps its own font until the next change of side.
    if (side != fontSide_) {
        fontSide_ = side;
        windSpeedLabel_->setFont(pf::Font::boldSystemFontOfSize(speedSize));
        if (windSpeedUnitsLabel_) windSpeedUnitsLabel_->setFont(pf::Font::systemFontOfSize(unitSize));
        if (directionlabel_) directionlabel_->setFont(pf::Font::systemFontOfSize(unitSize));
    }
    const double inner = side * 0.56;
    // Without a unit the text box is centred, as 0.65 is half of its height factor 1.3. With a
    // unit it moves up: in a box of 60 by 60 it runs from 15.6 to 39, and the unit starts at 37.2.
    const double top = windSpeedUnitsLabel_ ? box.height / 2 - speedSize * 0.8 : box.height / 2 - speedSize * 0.65;
    windSpeedLabel_->setFrame({(box.width - inner) / 2, top, inner, speedSize * 1.3});
    if (windSpeedUnitsLabel_) windSpeedUnitsLabel_->setFrame({(box.width - inner) / 2, box.height / 2 + speedSize * 0.4, inner, unitSize * 1.3});
    // The sector name starts at the lower edge of the bounds, so the owner has to leave room below
    // the view and must not clip it.
    if (directionlabel_) directionlabel_->setFrame({0, box.height, box.width, unitSize * 1.4});
}

std::optional<int> OVWindArrow::wholeNumber(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits = *text;
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    // Checked before the conversion because "+-5" would otherwise lose its plus sign and be read
    // as -5. "12 kt", "3.5" and a lone sign also give none.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // from_chars refuses the plus sign but takes the minus; too many digits give none.
    const std::string_view signedDigits = text->front() == '+' ? std::string_view(*text).substr(1) : std::string_view(*text);
    int value = 0;
    const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
    return value;
}

// Either label may be null. A missing text empties the speed label instead of leaving the old
// value, while the unit is still written.
void OVWindArrow::speedUpdate(const std::optional<std::string>& text, pf::ui::Label* label, pf::ui::Label* unitLabel) {
    if (label) {
        label->setText(text.value_or(""));
        label->setAccessibilityLabel(text.value_or(""));
    }
    // The unit is read again at every set, so a changed unit shows with the next speed.
    if (unitLabel) unitLabel->setText(MeteoMapping::windUnitForUnit(ForecastTexts::unit(vbase::kKeyWind)));
}

// Overwrites a number given by setNumSpeed, so a caller that has both must set the text first and
// the knots after it. "12" gives 12; "12-18" gives none, which the sector treats as speed 0 and
// the spoken text as missing.
void OVWindArrow::setWindSpeed(const std::optional<std::string>& speed) {
    windSpeed_ = speed;
    const auto number = wholeNumber(speed);
    numSpeed_ = number ? std::optional<double>(*number) : std::nullopt;
    numSpeedInKnots_ = false;
    speedUpdate(speed, windSpeedLabel_.get(), windSpeedUnitsLabel_.get());
}

void OVWindArrow::setWindSpeedMax(const std::optional<std::string>& speed) {
    windSpeedMax_ = speed;
    const auto number = wholeNumber(speed);
    numSpeedMax_ = number ? std::optional<double>(*number) : std::nullopt;
    speedUpdate(speed, windSpeedMaxLabel_.get(), windSpeedMaxUnitsLabel_.get());
}

void OVWindArrow::setNumSpeed(const std::optional<double>& knots) {
    numSpeed_ = knots;
    // Makes the next spoken text format this number in the user's unit instead of repeating the
    // shown text.
    numSpeedInKnots_ = true;
}

// Replaces the earlier turn rather than adding to it, so repeated calls do not add up; 90 degrees
// become about 1.571 radians.
void OVWindArrow::turnTo(int degrees) {
    if (windPfeil_) windPfeil_->setTransform(pf::AffineTransform::rotation(degrees * std::numbers::pi / 180));
}

void OVWindArrow::applyDirection(const std::optional<double>& degrees, bool animated) {
    const std::optional<int> whole = asInt(degrees);
    // A missing mark or a number no integer holds counts as no direction.
    direction_ = whole ? degrees : std::nullopt;
    // 990 hides the arrow like a missing direction but stays in direction(), so a caller can tell
    // the two apart.
    if (!whole || *whole == kVariable) {
        if (windPfeil_) windPfeil_->setHidden(true);
        if (directionlabel_) directionlabel_->setText("");
        updateAccessibilityLabel();
        return;
    }
    if (windPfeil_) windPfeil_->setHidden(false);
    if (directionlabel_) {
        // A missing or non-finite speed counts as 0, and a fraction is cut: 3.9 becomes 3.
        const int speed = asInt(numSpeed_).value_or(0);
        directionlabel_->setText(MeteoMapping::windStringForSector(MeteoMapping::mapWindToSectorWithDir(*whole, speed)));
    }
    const int target = *whole;
    if (!animated || !windPfeil_) {
        turnTo(target);
        updateAccessibilityLabel();
        return;
    }
    // A swing past the direction and back that settles on it; a newer update does not cancel it.
    // The steps hold the picture only, so a chain outliving its arrow touches nothing.
    const std::weak_ptr<pf::ui::ImageView> picture = windPfeil_;
    const auto turn = [picture](int to) {
        if (const auto view = picture.lock()) view->setTransform(pf::AffineTransform::rotation(to * std::numbers::pi / 180));
    };
    // For 90 degrees the picture turns to 95 in 0.25 s, swings between 95 and 85, and at last
    // turns to 90 within 1 s.
    View::animateWithDuration(0.25, [turn, target] { turn(target + 5); }, [turn, target](bool finished) {
        // If the first turn is cut short, the swing is dropped and the picture set straight to the
        // direction, so it does not stay 5 degrees off.
        if (!finished) {
            turn(target);
            return;
        }
        pf::ui::AnimationOptions swing;
        swing.curve = pf::ui::AnimationCurve::EaseInOut;
        swing.repeat = true;
        swing.autoreverse = true;
        swing.repeatCount = 5.5;
        // The closing turn ignores whether the swing finished, so an interrupted swing also ends
        // on the direction.
        View::animateWithDuration(2.0, 0, swing, [turn, target] { turn(target - 5); }, [turn, target](bool) {
            View::animateWithDuration(1.0, [turn, target] { turn(target); });
        });
    });
    // Set at once, without waiting for the swing to end.
    updateAccessibilityLabel();
}

void OVWindArrow::updateAccessibilityLabel() {
    // While the reader is off the old text stays, so after the reader starts it is current only
    // from the next call on.
    if (!windPfeil_ || !pf::ui::Device::currentDevice().isVoiceOverRunning()) return;
    const int unit = ForecastTexts::unit(vbase::kKeyWind);
    std::string speed = ForecastTexts::kMissing;
    // The same missing mark as in asInt, but without an upper bound, since nothing is cast to int
    // here.
    if (numSpeed_ && std::isfinite(*numSpeed_) && *numSpeed_ > -9999) {
        // A number taken from the shown text is already in the user's unit.
        speed = numSpeedInKnots_ ? MeteoMapping::formattedWindString(*numSpeed_, unit)
                                 : pf::format("%@ %@", windSpeed_.value_or(""), MeteoMapping::windUnitForUnit(unit));
    }
    windPfeil_->setAccessibilityLabel(
        pf::format(ForecastTexts::localized("Wind:%d degrees %@"), asInt(direction_).value_or(0), speed));
}

}  // namespace app
