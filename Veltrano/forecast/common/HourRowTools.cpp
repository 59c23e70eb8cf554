/*
 * Fills the views of an hour row from one forecast step and composes what the screen reader says
 * about it. Two objects are shared between calls, a time formatter and a symbol maker; otherwise
 * the result depends on the arguments and the app's texts and colours. A missing value is either
 * an empty optional or a number around -9999, and the amount and wind fills show a placeholder
 * instead of that number.
 */
#include "Veltrano/forecast/common/HourRowTools.h"

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableViewCell.h"

namespace app {

pf::DateFormatter& HourRowTools::shortTimeFormatter() {
    static pf::DateFormatter formatter;
    // The static flag exists to run setStyles once, after the formatter is built. Callers all get
    // the same object, so a zone or style that one of them sets stays in force for the next.
    static const bool styled = (formatter.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short), true);
    (void)styled;
    return formatter;
}

vui::OVCompoundSymbol& HourRowTools::symbols() {
    static vui::OVCompoundSymbol symbols;
    static const bool cached = (symbols.setUseCache(true), true);
    (void)cached;
    return symbols;
}

pf::TimeZone HourRowTools::zoneFor(const vbase::Location& location) {
    return ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone());
}

std::shared_ptr<pf::ui::Label> HourRowTools::label(const pf::Font& font, pf::TextAlignment alignment) {
    auto made = std::make_shared<pf::ui::Label>();
    made->setFont(font);
    made->setTextColor(pf::Color::whiteColor());
    made->setTextAlignment(alignment);
    return made;
}

void HourRowTools::showSpan(pf::ui::Label& start, pf::ui::Label& end, const vbase::WSHour& step,
                            const pf::DateFormatter& formatter, Undated undated) {
    // A step starts `interval` seconds before its date, so either both times are known or none.
    const auto from = StepRules::startOf(step);
    const auto to = step.date();
    // A step dated 14:00 with an interval of 3600 reads "13:00 - " and "14:00" in a 24-hour
    // format. For a reused row without times, Keep leaves the earlier texts standing.
    if (!from || !to) {
        if (undated == Undated::Keep) return;
        start.setText(std::string());
        end.setText(std::string());
        return;
    }
    start.setText(pf::format("%@ - ", formatter.stringFromDate(*from)));
    end.setText(formatter.stringFromDate(*to));
}

void HourRowTools::showSymbol(pf::ui::ImageView& view, const vbase::WSHour& step, vui::OVCompoundSymbol& maker) {
    // The size comes from the view's bounds, so the view needs its frame before this call. A step
    // without a symbol asks for code -9999. When no image comes back the view is emptied, so a
    // reused row does not keep its previous picture.
    const auto image = maker.symbolForCode(step.symbol() ? step.symbol()->integerValue() : -9999, view.bounds().size(), step.date());
    view.setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
}

bool HourRowTools::isPresent(const std::optional<vbase::Number>& value, Reading reading) {
    // The bound lies one above the -9999 marker, so a marker slightly off after conversion still
    // counts as missing: -9999 fails, -12.5 and 0 pass. An empty optional is refused here, while
    // the double reading leaves that case to ForecastTexts::value.
    if (reading == Reading::Single) return value && value->floatValue() > -9998;
    return ForecastTexts::value(value) > -9998;
}

void HourRowTools::showAmounts(pf::ui::Label& prrr, pf::ui::Label& rrr, pf::ui::Label* sun, const vbase::WSHour& step,
                               Reading reading) {
    prrr.setText(isPresent(step.prrr(), reading) ? step.formattedPrrr() : ForecastTexts::kMissing);
    rrr.setText(isPresent(step.rrr(), reading) ? step.formattedRrr() : ForecastTexts::kMissing);
    if (sun) sun->setText(isPresent(step.sun(), reading) ? step.formattedSun() : ForecastTexts::kMissing);
}

void HourRowTools::showWind(OVWindArrow& arrow, const vbase::WSHour& step) {
    // The speed is judged as a whole number: -9999 falls below the bound, while 0 passes and still
    // sets the direction.
    if (!step.ff() || step.ff()->integerValue() < -9998) {
        arrow.setWindSpeed(std::string(ForecastTexts::kMissing));
        return;
    }
    arrow.setWindSpeed(step.formattedSimpleWindSpeed());
    arrow.setDirection(ForecastTexts::value(step.dd()));
}

void HourRowTools::paintDaylight(pf::ui::TableViewCell& row, bool daylight) {
    const pf::Color& look = daylight ? Colors::daytime() : Colors::nighttime();
    // A background view covers the row's own colour, so the paint has to go on that view when
    // there is one.
    if (row.backgroundView()) row.backgroundView()->setBackgroundColor(look);
    else row.setBackgroundColor(look);
}

std::string HourRowTools::spokenWeather(const vbase::WSHour& step, const vbase::LocationResult* place) {
    // Each of these is dereferenced in the call below, so one that is absent ends in an empty
    // text.
    if (!place || !step.n() || !step.ww() || !step.date()) return std::string();
    return vbase::MeteoMapping::stringForN(*step.n(), *step.ww(), ForecastTexts::language(), *step.date(), *place)
        .value_or("");
}

void HourRowTools::speak(pf::ui::View& row, const Spoken& spoken) {
    row.setAccessibilityLabel(ForecastTexts::localized("Hour Overview"));
    row.setAccessibilityValue(spokenValue(spoken));
}

std::string HourRowTools::spokenValue(const Spoken& spoken) {
    // The eight arguments fill the placeholders by position, so a translation has to keep their
    // order. The English sentence is also the text looked up, down to its double space before
    // "Sunshine".
    return pf::format(
        ForecastTexts::localized("%@: %@. Temperature:%@. Wind:%@ degrees at: %@.  Sunshine: %@, chance of rain:%@, amount of rain:%@"),
        spoken.end, spoken.weather, spoken.temperature, spoken.direction, spoken.wind, spoken.sunshine, spoken.probability,
        spoken.amount);
}

}  // namespace app
