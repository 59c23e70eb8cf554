#include "Veltrano/media/photos/PhotoOverlayView.h"

#include "Veltrano/forecast/common/ForecastTexts.h"
#include "Veltrano/wind/common/OVWindArrow.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {

namespace {

using vbase::MeteoMapping;

double number(const std::optional<vbase::Number>& value) { return ForecastTexts::value(value); }

// Today in the location's zone (the device's for an unknown one), short, without the time.
std::string todayText(const vbase::LocationResult* location) {
    pf::DateFormatter formatter;
    formatter.setStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::None);
    const auto zone = location ? ForecastTexts::zoneOf(*location) : std::nullopt;
    formatter.setTimeZone(zone.value_or(pf::TimeZone::defaultTimeZone()));
    return formatter.stringFromDate(pf::Date::now());
}

void setText(const std::shared_ptr<pf::ui::Label>& label, const std::string& text) {
    if (label) label->setText(text);
}

void fillPlace(PhotoOverlayView& overlay, const vbase::LocationResult* location) {
    const std::string name = location && location->name() ? *location->name() : "";
    const std::string today = todayText(location);
    if (overlay.dateLabel) {
        setText(overlay.cityLabel, pf::format("%@", name));
        setText(overlay.dateLabel, pf::format("%@", today));
        return;
    }
    setText(overlay.cityLabel, pf::format("%@, %@", name, today));
}

void fillWind(PhotoOverlayView& overlay, const vbase::WSObs& obs) {
    const int unit = ForecastTexts::unit(vbase::kKeyWind);
    const double ff = number(obs.ff());
    if (overlay.windUnitLabel) {
        // A missing or negative speed has no number to convert.
        setText(overlay.windLabel, ff < 0 ? std::string(ForecastTexts::kMissing)
                                          : pf::format("%0.0f", MeteoMapping::mapKnotsToUnit(unit, ff)));
        setText(overlay.windUnitLabel, MeteoMapping::windUnitForUnit(unit));
    } else {
        setText(overlay.windLabel, MeteoMapping::formattedWindString(ff, unit));
    }
    if (!overlay.windArrow) return;
    overlay.windArrow->setNumSpeed(ff < 0 ? std::nullopt : std::optional<double>(ff));
    overlay.windArrow->setDirection(number(obs.dd()), true);
}

void fillSymbol(PhotoOverlayView& overlay, vui::OVCompoundSymbol& symbols, const vbase::WSObs& obs) {
    if (!overlay.symbolImageView) return;
    const auto image = symbols.symbolForCode(obs.symbol()->integerValue(), overlay.symbolImageView->bounds().size(), obs.date());
    overlay.symbolImageView->setImage(image ? std::make_shared<const pf::Image>(*image) : nullptr);
}

}  // namespace

PhotoOverlayView::PhotoOverlayView(const pf::Rect& frame) : View(frame) {}

PhotoOverlayView::~PhotoOverlayView() = default;

void PhotoOverlayView::linkDataTo(PhotoOverlayView& overlay, const vbase::WSObs& obs,
                                  const std::vector<std::shared_ptr<vbase::WSDay>>& dayData,
                                  const vbase::LocationResult* location) {
    if (!obs.symbol() || obs.symbol()->integerValue() < 1) return;
    const vbase::WSDay* today = dayData.empty() ? nullptr : dayData.front().get();

    fillPlace(overlay, location);
    if (!overlay.symbols_) {
        overlay.symbols_ = std::make_unique<vui::OVCompoundSymbol>();
        overlay.symbols_->setUseCache(true);
    }
    fillSymbol(overlay, *overlay.symbols_, obs);
    if (overlay.weatherLabel) {
        std::optional<std::string> text;
        if (obs.n() && obs.ww()) text = MeteoMapping::stringForN(*obs.n(), *obs.ww(), ForecastTexts::language(), obs.isDaylight());
        overlay.weatherLabel->setText(ForecastTexts::capitalizedWords(text.value_or("")));
    }
    setText(overlay.temperatureLabel,
            MeteoMapping::formattedTempString(number(obs.tt()), ForecastTexts::unit(vbase::kKeyTemperature)));
    fillWind(overlay, obs);
    setText(overlay.pressureLabel, MeteoMapping::formattedPressureString(obs.ppp(), ForecastTexts::unit(vbase::kKeyPressure)));
    const double tt = number(obs.tt());
    const double td = number(obs.td());
    const int humidity = tt > ForecastTexts::kMissingValue && td > ForecastTexts::kMissingValue
                             ? MeteoMapping::relHumForTemperature(tt, td)
                             : 0;
    setText(overlay.humidityLabel,
            humidity < 1 ? std::string(ForecastTexts::kMissing) : pf::format("%2.0f%%", static_cast<double>(humidity)));
    setText(overlay.precipitationLabel,
            MeteoMapping::formattedPrecipitationString(number(obs.rrr()), ForecastTexts::unit(vbase::kKeyPrecipiration)));
    setText(overlay.sunHoursLabel,
            today ? MeteoMapping::formattedHoursString(number(today->sun()), ForecastTexts::localized("h")) : std::string());
}

}  // namespace app
