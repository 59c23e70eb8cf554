/*
 * Draws a weather badge from one observation, its symbol with the temperature on top, and redraws
 * it when merged data concerns that observation. The observation comes from setObs or, failing
 * that, from the newest one stored for the location; both paths end in updateView.
 */
#include "Veltrano/maps/badges/OVMapWeatherDetailView.h"

#include <exception>

#include "Veltrano/maps/badges/ObservationLookup.h"
#include "Veltrano/shell/analytics/CrashReportLog.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {

OVMapWeatherDetailView::OVMapWeatherDetailView(const pf::Rect& frame)
    : View(frame),
      tt_(std::make_shared<pf::ui::Label>(kTemperatureFrame)),
      symbol_(std::make_shared<pf::ui::ImageView>(bounds())) {
    symbol_->setHidden(true);
    // Added before the label, so that the temperature lies over the symbol.
    addSubview(symbol_);
    tt_->setHidden(true);
    tt_->setBackgroundColor(std::nullopt);
    tt_->setTextColor(pf::Color::whiteColor());
    tt_->setAdjustsFontSizeToFitWidth(true);
    tt_->setShadowColor(pf::Color::blackColor());
    tt_->setShadowOffset({1, 1});
    tt_->setTextAlignment(pf::TextAlignment::Center);
    tt_->setFont(pf::Font::systemFontOfSize(kTemperatureFontSize));
    addSubview(tt_);
    // The callback uses the bare this, so the registration held in observer_ must not outlive the
    // view.
    observer_ = pf::NotificationCenter::defaultCenter().addObserver(
        vbase::OVMeteoContextDidMergeNotification, nullptr, [this](const pf::Notification& n) { update(n); });
}

OVMapWeatherDetailView::~OVMapWeatherDetailView() = default;

void OVMapWeatherDetailView::setObs(const std::shared_ptr<vbase::WSObs>& obs) {
    // A null observation is ignored and the badge keeps the one it has.
    if (!obs) return;
    obs_ = ObservationLookup::inContext(obs, moc());
    updateView();
}

// Replaces only what the observation provides: without a temperature, or with a symbol code
// missing or below 1, the earlier text or image stays.
void OVMapWeatherDetailView::updateView() {
    if (!obs_) return;
    const auto& defaults = pf::UserDefaults::standardUserDefaults();
    if (const auto temperature = obs_->tt()) {
        tt_->setText(vbase::MeteoMapping::formattedTempString(
            *temperature, static_cast<int>(defaults.integerForKey("temperature"))));
    }
    const auto code = obs_->symbol();
    if (!code || code->integerValue() < 1) return;
    vui::OVCompoundSymbol painter;
    painter.setUseCache(true);
    if (auto image = painter.symbolForCode(code->integerValue(), symbol_->bounds().size(), obs_->date())) {
        symbol_->setImage(std::make_shared<const pf::Image>(std::move(*image)));
    }
}

// Exceptions are caught here so that a failed lookup does not reach the poster of the
// notification.
void OVMapWeatherDetailView::update(const pf::Notification& notification) {
    try {
        if (!obs_) {
            if (!location_) return;
            const auto newest = vbase::WeatherService::sharedManager().weatherLastObsForLocation(location_, true);
            if (newest.empty()) return;
            obs_ = newest.front();
        }
        // Merges that do not concern this observation end here, before any refresh or drawing.
        if (!ObservationLookup::isFor(notification, *obs_)) return;
        // The refresh has to come first, as updateView reads the values from obs_.
        ObservationLookup::refresh(obs_);
        updateView();
    } catch (const std::exception& e) {
        crashReportLog(std::string("badge kept its drawing: ") + e.what());
    }
}

}  // namespace app
