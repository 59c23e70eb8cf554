/*
 * Builds and fills one row of the wind day screen's hour list. The constructor creates the
 * subviews once, layoutSubviews places them in proportion to the row's width, and setData writes
 * one hour record into them each time the row is used. The spoken description is put together
 * last, from texts the labels already hold. All rows share one date formatter, whose zone is set
 * at each fill.
 */
#include "Veltrano/wind/day/WindHourCellView.h"

#include <algorithm>

#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/forecast/common/HourRowTools.h"
#include "Veltrano/forecast/common/RowLook.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/wind/common/WindBox.h"
#include "Veltrano/wind/common/WindRowParts.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

using vbase::MeteoMapping;

// Shared by every wind hour row, apart from the forecast rows' one; a fill only turns its zone.
pf::DateFormatter& spanFormatter() {
    static pf::DateFormatter formatter;
    // The comma expression ties the styling to the initialisation of a static, so setStyles runs
    // on the first call and not again.
    static const bool styled = (formatter.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short), true);
    (void)styled;
    return formatter;
}

}  // namespace

WindHourCellView::WindHourCellView(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      intervalStart_(WindRowParts::label(pf::Font::systemFontOfSize(12))),
      intervalEnd_(WindRowParts::label(pf::Font::boldSystemFontOfSize(14))),
      symbol_(std::make_shared<pf::ui::ImageView>()),
      tt_(WindRowParts::label(pf::Font::boldSystemFontOfSize(18), pf::TextAlignment::Center)),
      prrr_(WindRowParts::label(pf::Font::systemFontOfSize(12), pf::TextAlignment::Right)),
      rrr_(WindRowParts::label(pf::Font::systemFontOfSize(12), pf::TextAlignment::Right)),
      hourSun_(WindRowParts::label(pf::Font::systemFontOfSize(12), pf::TextAlignment::Center)),
      windBox_(std::make_shared<WindBox>()),
      alertView_(std::make_shared<pf::ui::ImageView>()) {
    for (const std::shared_ptr<pf::ui::View>& view : std::initializer_list<std::shared_ptr<pf::ui::View>>{
             intervalStart_, intervalEnd_, symbol_, tt_, prrr_, rrr_, hourSun_, windBox_, alertView_}) {
        contentView().addSubview(view);
    }
    // Hidden until the day screen decides about warnings, which happens after setData.
    alertView_->setHidden(true);
    setBackgroundView(std::make_shared<pf::ui::View>());
    doInit();
}

void WindHourCellView::doInit() {
    RowLook::apply(*this);
}

// Widths scale with k, which is 1 at 375 points; vertical offsets are fixed around the middle. At
// 375 by 60 the right side gives alert 349, box 251, sun 215 and rain 171. On the left the span
// ends at 58 and the symbol runs from 60 to 120, so the temperature starts at 122 and gets 171 - 6
// - 122 = 43 points.
void WindHourCellView::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const double w = contentView().bounds().width;
    const double h = contentView().bounds().height;
    const double k = w / 375;
    const double gap = 4 * k;
    // A square symbol as high as the row on screens wider than 320 points, a narrower one on the
    // smallest.
    const double symbolWidth = w > 320 ? h : 40 * k;
    // The right-hand columns stand from the right edge, the span and the symbol from the left, and
    // the temperature takes what lies between: every column keeps a gap to the next, so texts
    // that fill their columns never run into each other.
    const double alertX = w - gap - 22 * k;
    alertView_->setFrame({alertX, h / 2 - 10, 22 * k, 20});
    const double boxX = alertX - gap - 94 * k;
    windBox_->setFrame({boxX, 2, 94 * k, h - 4});
    const double sunX = boxX - gap - 32 * k;
    hourSun_->setFrame({sunX, h / 2 - 9, 32 * k, 17});
    const double rainX = sunX - gap - 40 * k;
    prrr_->setFrame({rainX, h / 2 - 18, 40 * k, 17});
    rrr_->setFrame({rainX, h / 2 + 1, 40 * k, 17});
    // Wide enough for a twelve-hour start ("12:00 PM - ") on the smallest phone.
    intervalStart_->setFrame({gap, h / 2 - 19, 54 * k, 17});
    intervalEnd_->setFrame({gap, h / 2, 54 * k, 19});
    const double symbolX = gap + 54 * k + 2 * k;
    // The side is capped at the row's height and centred. At 320 by 60 it is about 34 points,
    // placed about 13 from the top.
    symbol_->setFrame({symbolX, (h - std::min(h, symbolWidth)) / 2, symbolWidth, std::min(h, symbolWidth)});
    const double ttX = symbolX + symbolWidth + 2 * k;
    // Clamped at zero, since a very narrow row could leave less than nothing between symbol and
    // rain.
    tt_->setFrame({ttX, 0, std::max(0.0, rainX - 1.5 * gap - ttX), h});
}

void WindHourCellView::setData(std::shared_ptr<vbase::WSHour> record, const vbase::LocationResult& location, bool daylight) {
    if (!record) return;
    layoutIfNeeded();
    // The row keeps the record alive, and the reference below points into data_, not into the
    // emptied parameter.
    data_ = std::move(record);
    const vbase::WSHour& hour = *data_;
    pf::DateFormatter& formatter = spanFormatter();
    // Set at every fill, because the shared formatter may still carry the zone of another row's
    // location.
    formatter.setTimeZone(HourRowTools::zoneFor(location));
    HourRowTools::showSpan(*intervalStart_, *intervalEnd_, hour, formatter, HourRowTools::Undated::Clear);
    HourRowTools::showSymbol(*symbol_, hour, WindRowParts::symbols());

    WindBox& box = *windBox_;
    box.setDirection(ForecastTexts::value(hour.dd()));
    box.setFf(ForecastTexts::value(hour.ff()));
    box.setFfg(ForecastTexts::value(hour.ffg()));
    box.setColorBarBorderColor(daylight ? Colors::windThemeBorderNormal() : Colors::windThemeBorderDark());
    box.setTime(hour.date());
    // The span labels already show the hour, so the box gets its time but doesn't display it.
    box.setHideTime(true);
    // Comes after all the setters, so the box is drawn once with the complete values.
    box.redraw();

    tt_->setText(hour.formattedTt());
    HourRowTools::showAmounts(*prrr_, *rrr_, hourSun_.get(), hour, HourRowTools::Reading::Single);
    HourRowTools::paintDaylight(*this, daylight);
    // Has to stay last, because describe reads the label texts written above. If VoiceOver is
    // switched on later, the day screen reloads the table and the rows pass through here again.
    if (pf::ui::Device::currentDevice().isVoiceOverRunning()) describe(hour, location);
}

// Speaks the end of the span, weather, temperature, wind direction and speed, sunshine and
// precipitation, in that order. The start of the span and the gusts are left out. Wind is
// formatted from the raw values because the box offers no label to read here.
void WindHourCellView::describe(const vbase::WSHour& hour, const vbase::LocationResult& location) {
    const double dd = ForecastTexts::value(hour.dd());
    const double ff = ForecastTexts::value(hour.ff());
    const std::string direction = WindRowParts::spokenWhole(dd);
    const std::string wind = WindRowParts::spoken(ff, MeteoMapping::formattedWindString(ff, ForecastTexts::unit(vbase::kKeyWind)));
    HourRowTools::speak(*this, {intervalEnd_->text(), HourRowTools::spokenWeather(hour, &location), tt_->text(), direction, wind,
                                hour.formattedSunAccessible(), prrr_->text(), rrr_->text()});
}

}  // namespace app
