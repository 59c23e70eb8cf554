/*
 * Draws one plain hour row: time span, weather symbol, temperature, precipitation, sunshine, wind
 * and a warning button. The constructor builds the parts once, layoutSubviews places them in
 * proportion to the row's width, and setData refills them whenever the cell is used for another
 * hour. The warning button is not touched by setData, so whoever fills the row has to set it
 * separately through alertView(). The spoken text is put together from the filled labels and
 * therefore comes last.
 */
#include "Veltrano/forecast/day/WeatherHourCellView.h"

#include <algorithm>

#include "Veltrano/forecast/common/HourRowTools.h"
#include "Veltrano/forecast/common/RowLook.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Device.h"

namespace app {
namespace {

using vbase::MeteoMapping;

}  // namespace

WeatherHourCellView::WeatherHourCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      intervalStart_(HourRowTools::label(pf::Font::systemFontOfSize(12))),
      intervalEnd_(HourRowTools::label(pf::Font::boldSystemFontOfSize(14))),
      symbol_(std::make_shared<pf::ui::ImageView>()),
      tt_(HourRowTools::label(pf::Font::boldSystemFontOfSize(20), pf::TextAlignment::Center)),
      prrr_(HourRowTools::label(pf::Font::systemFontOfSize(13), pf::TextAlignment::Right)),
      rrr_(HourRowTools::label(pf::Font::systemFontOfSize(13), pf::TextAlignment::Right)),
      sun_(HourRowTools::label(pf::Font::systemFontOfSize(13), pf::TextAlignment::Right)),
      windView_(std::make_shared<OVWindArrow>(OVWindArrow::NibParts{})),
      alertView_(pf::ui::Button::buttonWithType(pf::ui::Button::Type::Custom)) {
    // The element type is spelled out because the parts have different classes; each pointer is
    // converted to a plain view so that one loop can add them all.
    for (const std::shared_ptr<pf::ui::View>& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             intervalStart_, intervalEnd_, symbol_, tt_, prrr_, rrr_, sun_, windView_, alertView_}) {
        contentView().addSubview(view);
    }
    // Hidden from the start, so a row whose warnings have not been worked out yet shows no button.
    alertView_->setHidden(true);
    // The hourly list's popover is 320 points wide: times and temperature shrink rather than cut.
    for (pf::ui::Label* label : {intervalStart_.get(), intervalEnd_.get(), tt_.get()}) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.7);
    }
    setBackgroundView(std::make_shared<pf::ui::View>());
    doInit();
}

void WeatherHourCellView::doInit() {
    RowLook::apply(*this);
}

// Works from a row 375 points wide. At 320 points both factors are about 0.85, so columns move
// closer and the 44-point symbol shrinks to about 37.5. At 414 points the columns spread by 1.104,
// but the symbol stays at 44.
void WeatherHourCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double h = contentView().bounds().height;
    const double w = contentView().bounds().width;
    // Columns from the left, in the proportions of a 375-point row.
    const double k = w / 375;
    // Fixed-size parts shrink with a narrower row instead of running into their neighbours.
    const double fixed = std::min(1.0, k);
    // The two times are stacked around the row's middle. In a row 60 high the start runs from 10
    // to 28 and the end from 30 to 50.
    intervalStart_->setFrame({8 * k, h / 2 - 20, 74 * k, 18});
    intervalEnd_->setFrame({8 * k, h / 2, 74 * k, 20});
    symbol_->setFrame({82 * k, h / 2 - 22 * fixed, 44 * fixed, 44 * fixed});
    tt_->setFrame({128 * k, 0, 52 * k, h});
    // The two amounts share a column with a gap of 2 points: in a row 60 high they take 11 to 29
    // and 31 to 49.
    prrr_->setFrame({178 * k, h / 2 - 19, 50 * k, 18});
    rrr_->setFrame({178 * k, h / 2 + 1, 50 * k, 18});
    sun_->setFrame({230 * k, h / 2 - 9, 54 * k, 18});
    windView_->setFrame({288 * k, h / 2 - 22 * fixed, 44 * fixed, 44 * fixed});
    // Ends 5 points before the right edge of a 375-point row, as 336 and 34 make 370.
    alertView_->setFrame({336 * k, h / 2 - 14, 34 * fixed, 28});
}

void WeatherHourCellView::setData(const vbase::WSHour& hour, const vbase::LocationResult& location, bool daylight) {
    layoutIfNeeded();
    pf::DateFormatter& formatter = HourRowTools::shortTimeFormatter();
    // The formatter is handed out by reference, so the location's zone is set on each fill, before
    // showSpan writes the times with it.
    formatter.setTimeZone(HourRowTools::zoneFor(location));
    HourRowTools::showSpan(*intervalStart_, *intervalEnd_, hour, formatter, HourRowTools::Undated::Keep);
    HourRowTools::showSymbol(*symbol_, hour, HourRowTools::symbols());
    tt_->setText(hour.formattedTt());
    HourRowTools::showAmounts(*prrr_, *rrr_, sun_.get(), hour, HourRowTools::Reading::Double);
    HourRowTools::showWind(*windView_, hour);
    HourRowTools::paintDaylight(*this, daylight);
    // Must stay last, because the spoken text reads the labels filled above. It is skipped while
    // VoiceOver is off; the day screen reloads its table when VoiceOver is switched, which fills
    // the rows again.
    if (pf::ui::Device::currentDevice().isVoiceOverRunning()) buildAccessibility(hour, location);
}

void WeatherHourCellView::buildAccessibility(const vbase::WSHour& hour, const vbase::LocationResult& location) {
    const double dd = ForecastTexts::value(hour.dd());
    // Values of -9999 and below count as missing and are spoken as the missing text. Otherwise the
    // cast cuts the fraction, so 225.7 is given as 225.
    const std::string direction = dd <= -9999 ? ForecastTexts::kMissing : pf::format("%d", static_cast<int>(dd));
    // The raw value is tested before formatting, so a missing wind is not turned into a number in
    // the user's unit.
    const double ff = ForecastTexts::value(hour.ff());
    const std::string wind =
        ff <= -9999 ? ForecastTexts::kMissing : MeteoMapping::formattedWindString(ff, ForecastTexts::unit(vbase::kKeyWind));
    // The times, temperature and amounts are taken from the labels, so they are spoken as shown;
    // direction, wind, weather and sunshine are built from the hour, as the row has them as
    // pictures or in a shorter form.
    HourRowTools::speak(*this, {intervalEnd_->text(), HourRowTools::spokenWeather(hour, &location), tt_->text(), direction, wind,
                                hour.formattedSunAccessible(), prrr_->text(), rrr_->text()});
}

}  // namespace app
