/*
 * Draws one forecast period as a narrow column of hours, wind figures, colour blocks and a turning
 * arrow. The constructor builds the parts, awakeFromNib adds the three border layers,
 * layoutSubviews places everything for the current colour-bar mode, and configure fills in texts
 * and colours from an hour record. Layout and configuration do not depend on each other's order.
 * The border layers stay null until awakeFromNib has run, so both methods test them before use.
 */
#include "Veltrano/wind/bars/HorizontalBarCollectionViewCell.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"

namespace app {
namespace {

std::shared_ptr<pf::ui::Label> columnLabel(double size, bool bold) {
    auto label = std::make_shared<pf::ui::Label>();
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(size) : pf::Font::systemFontOfSize(size));
    label->setTextColor(pf::Color::whiteColor());
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.6);
    return label;
}

// NaN, infinity and anything at or below -9999 count as no value.
bool missing(double knots) { return !std::isfinite(knots) || knots <= -9999; }

// The test is made on the knots, before conversion, because a converted -9999 could no longer be
// told from a speed. A converted value of 12.6 is written as 13.
std::string speedText(double knots, int unit) {
    return missing(knots) ? std::string(ForecastTexts::kMissing) : pf::format("%1.0f", vbase::MeteoMapping::mapKnotsToUnit(unit, knots));
}

}  // namespace

HorizontalBarCollectionViewCell::HorizontalBarCollectionViewCell(std::string reuseIdentifier)
    : CollectionViewCell(std::move(reuseIdentifier)),
      headerLabel_(columnLabel(12, false)),
      header2Label_(columnLabel(12, true)),
      topLabel_(columnLabel(13, true)),
      colorBlock1_(std::make_shared<pf::ui::View>()),
      colorBlock2_(std::make_shared<pf::ui::View>()),
      bottomLabel_(columnLabel(13, true)),
      windView_(std::make_shared<OVWindArrow>(OVWindArrow::NibParts{.unit = false})) {
    for (const std::shared_ptr<pf::ui::View>& part : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             headerLabel_, header2Label_, topLabel_, colorBlock1_, colorBlock2_, bottomLabel_, windView_}) {
        contentView().addSubview(part);
    }
    // The column writes the speeds itself; the arrow only turns.
    if (auto* speed = windView_->windSpeedLabel()) speed->setHidden(true);
}

void HorizontalBarCollectionViewCell::awakeFromNib() {
    CollectionViewCell::awakeFromNib();
    topBorder_ = std::make_shared<pf::ui::Layer>();
    // The top line belongs to the wind block and disappears with it in mode 2; the other two lines
    // belong to the gust block.
    colorBlock1_->layer().addSublayer(topBorder_);
    middleBorder_ = std::make_shared<pf::ui::Layer>();
    bottomBorder_ = std::make_shared<pf::ui::Layer>();
    colorBlock2_->layer().addSublayer(middleBorder_);
    colorBlock2_->layer().addSublayer(bottomBorder_);
}

void HorizontalBarCollectionViewCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    // Mode 1 hides the gusts, mode 2 hides the mean wind, and any other value shows both.
    const long long mode = WindThemeHelpers::colorBarMode();
    const bool wind = mode != 2;
    const bool gusts = mode != 1;
    topLabel_->setHidden(!wind);
    colorBlock1_->setHidden(!wind);
    // Zero heights let the parts below move up. With the wind shown, the gust block starts at 32 +
    // 15 + 10 = 57 and the arrow at 84; in mode 2 they start at 32 and 59.
    topLabelHeight_ = wind ? 15 : 0;
    topBarHeight_ = wind ? 10 : 0;
    colorBlock2_->setHidden(!gusts);
    bottomLabel_->setHidden(!gusts);

    const double w = contentView().bounds().width, h = contentView().bounds().height;
    headerLabel_->setFrame({0, 2, w, 14});
    header2Label_->setFrame({0, 16, w, 14});
    double y = 32;
    topLabel_->setFrame({0, y, w, topLabelHeight_});
    y += topLabelHeight_;
    colorBlock1_->setFrame({0, y, w, topBarHeight_});
    y += topBarHeight_;
    const double gustBlock = 10;
    colorBlock2_->setFrame({0, y, w, gustBlock});
    y += gustBlock;
    bottomLabel_->setFrame({0, y, w, 15});
    y += 17;
    // Room below the ring for the arrow's tail.
    const double side = std::max(0.0, std::min(w - 8, h - y - 8));
    // The arrow gets a centred square. A cell 40 wide and 150 high with the wind shown gives
    // min(32, 150 - 84 - 8) = 32 at x = 4; a cell that is too low gives 0, not a negative side.
    windView_->setFrame({(w - side) / 2, y, side, side});

    // One device pixel in points: a scale of 2 gives 0.5. The lower bound of 1 keeps a zero scale
    // out of the division.
    const double pixel = 1 / std::max(1.0, contentScaleFactor());
    if (topBorder_) topBorder_->setFrame({0, 0, w, pixel});
    if (middleBorder_) middleBorder_->setFrame({0, -pixel, w, pixel});
    if (bottomBorder_) bottomBorder_->setFrame({0, gustBlock - pixel, w, pixel});
}

void HorizontalBarCollectionViewCell::configure(const vbase::WSHour& hour, const vbase::Location& location,
                                                const pf::DateFormatter& formatter) {
    // The record's date is the end of its period and must be present, as it is read without a
    // test. An end of 15:00 with an interval of 3600 seconds gives the headers 14 and 15 under an
    // hour-only format.
    const double end = hour.date()->timeIntervalSince1970();
    const double interval = ForecastTexts::value(hour.interval());
    headerLabel_->setText(formatter.stringFromDate(pf::Date(end - interval)));
    header2Label_->setText(formatter.stringFromDate(pf::Date(end)));
    windView_->setDirection(ForecastTexts::value(hour.dd()), false);

    const int unit = ForecastTexts::unit(vbase::kKeyWind);
    const double ff = ForecastTexts::value(hour.ff());
    const double ffg = ForecastTexts::value(hour.ffg());
    topLabel_->setText(speedText(ff, unit));
    // Colours are looked up from the value as recorded, not from the one converted to the user's
    // unit, so changing the unit leaves them as they are.
    colorBlock1_->setBackgroundColor(WindThemeHelpers::mapWindColor(ff));
    colorBlock2_->setBackgroundColor(WindThemeHelpers::mapWindColor(ffg));
    bottomLabel_->setText(speedText(ffg, unit));

    // A zone the platform does not know is taken as the device's, so the column still tells day from night.
    const pf::TimeZone zone = ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone());
    vbase::SunCalculations sun;
    // Daylight is judged at the middle of the period: one hour ending at 06:00 is tested at 05:30.
    daylight_ = sun.isDayLightAtDate(pf::Date(end - interval / 2), ForecastTexts::value(location.longitude()),
                                     ForecastTexts::value(location.latitude()), zone);
    contentView().setBackgroundColor(daylight_ ? Colors::daytime() : Colors::nighttime());
    const pf::Color border = daylight_ ? Colors::windThemeBorderNormal() : Colors::windThemeBorderDark();
    for (const auto& layer : {topBorder_, middleBorder_, bottomBorder_}) {
        if (layer) layer->setBackgroundColor(border);
    }
}

}  // namespace app
