#include "Veltrano/maps/badges/OVWeatherAnnotationView.h"

#include <exception>

#include "Veltrano/maps/badges/ObservationLookup.h"
#include "Veltrano/maps/badges/SearchResultAnnotation.h"
#include "Veltrano/shell/analytics/CrashReportLog.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/search/SearchResult.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/text/TextLayout.h"

namespace app {
namespace {

// The default shadow colour of a drawing context: black at a third.
const pf::Color kDefaultShadow{0, 0, 0, 1.0 / 3};

int unitFor(const char* key) { return static_cast<int>(pf::UserDefaults::standardUserDefaults().integerForKey(key)); }

}  // namespace

OVWeatherAnnotationView::OVWeatherAnnotationView(std::shared_ptr<pf::ui::MapAnnotation> annotation,
                                                 std::string reuseIdentifier)
    : PinAnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    setBackgroundColor(pf::Color::clearColor());
    setOpaque(false);
}

OVWeatherAnnotationView::~OVWeatherAnnotationView() {
    stopObserving();
    showWeather_ = false;
    obs_.reset();
}

bool OVWeatherAnnotationView::isRed() const { return pinTintColor() == redPinColor(); }

void OVWeatherAnnotationView::showImage(std::shared_ptr<const pf::Image> image) {
    setImage(std::move(image));
    // Our layers keep no drawing of their own: the picture is drawn by drawRect alone.
    layer().setContents(nullptr);
    setNeedsDisplay();
}

void OVWeatherAnnotationView::setShowWeather(bool show) {
    showWeather_ = show;
    if (show) {
        auto* place = dynamic_cast<SearchResultAnnotation*>(annotation().get());
        if (!place || !place->result()) return;
        auto& service = vbase::WeatherService::sharedManager();
        observer_ = pf::NotificationCenter::defaultCenter().addObserver(
            vbase::OVMeteoContextDidMergeNotification, nullptr, [this](const pf::Notification& n) { update(n); });
        moc_ = service.moc();
        try {
            const auto newest = service.weatherLastObsForLocation(place->result(), true);
            setObs(newest.empty() ? nullptr : newest.front());
        } catch (const std::exception& e) {
            crashReportLog(std::string("no observation for the pin: ") + e.what());
        }
        return;
    }
    if (!genAnnotation_) genAnnotation_ = std::make_shared<pf::ui::PinAnnotationView>(annotation(), kStandardPinIdentifier);
    genAnnotation_->setPinTintColor(pinTintColor());
    showImage(genAnnotation_->image());
}

void OVWeatherAnnotationView::setObs(const std::shared_ptr<vbase::WSObs>& obs) {
    if (!obs) {
        obs_.reset();
        return;
    }
    obs_ = ObservationLookup::inContext(obs, moc());
    updateView();
}

void OVWeatherAnnotationView::updateView() {
    if (!obs_ || !showWeather_) return;
    const auto code = obs_->symbol();
    vui::OVCompoundSymbol painter;
    painter.setUseCache(true);
    auto picture = painter.symbolForCode(code ? code->integerValue() : -9999, {kSymbolSide, kSymbolSide}, obs_->date());
    showImage(picture ? std::make_shared<const pf::Image>(std::move(*picture)) : nullptr);
    if (const auto temperature = obs_->tt()) tx_ = vbase::MeteoMapping::formattedTempString(*temperature, unitFor("temperature"));
    if (const auto wind = obs_->ff()) ff_ = vbase::MeteoMapping::formattedWindString(*wind, unitFor("wind"));
    setNeedsDisplay();
}

void OVWeatherAnnotationView::update(const pf::Notification& notification) {
    if (!obs_) return;
    try {
        if (!ObservationLookup::isFor(notification, *obs_)) return;
        ObservationLookup::refresh(obs_);
        updateView();
    } catch (const std::exception& e) {
        crashReportLog(std::string("pin kept its drawing: ") + e.what());
    }
}

void OVWeatherAnnotationView::drawRect(const pf::Rect& rect) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context) return;
    // Each rendering starts from an empty layer, so there is nothing of an earlier drawing to clear.
    if (!showWeather_) {
        if (image()) context->drawImageInRect(*image(), rect);
        return;
    }
    context->saveGState();
    context->setShadow({0.5, 0.5}, 3, pf::Color::whiteColor());
    pf::TextAttributes attributes;
    attributes.font = pf::Font::boldSystemFontOfSize(kTextSize);
    context->setFillColor(pf::Color{1, 1, 1, 0.5});
    const auto boxOf = [&](const std::string& text) {
        const pf::Size size = pf::TextLayout::boundingRect(pf::AttributedString(text, attributes), {}).size();
        return pf::Size{size.width + 2, size.height + 2};
    };
    const pf::Size temperature = boxOf(tx_);
    const pf::Size wind = boxOf(ff_);
    context->fillRect({9, 9, temperature.width, temperature.height});
    context->fillRect({9, 44, wind.width, wind.height});
    context->setShadow({2, 2}, 3, kDefaultShadow);
    if (image()) context->drawImageInRect(*image(), rect);
    context->setShadow({0, 0}, 0, std::nullopt);
    attributes.foregroundColor = pf::Color{1, 0, 0, 1};
    context->drawText(pf::AttributedString(tx_, attributes), {10, 10, 50, 10});
    attributes.foregroundColor = pf::Color{0, 0, 1, 1};
    context->drawText(pf::AttributedString(ff_, attributes), {10, 45, 70, 10});
    context->restoreGState();
}

void OVWeatherAnnotationView::willMoveToSuperview(pf::ui::View* newSuperview) {
    PinAnnotationView::willMoveToSuperview(newSuperview);
    // Leaving its superview: the removal steps have already switched the weather off.
    if (!newSuperview) return;
    if (!isRed()) {
        setShowWeather(false);
        return;
    }
    setShowWeather(true);
    for (const auto& subview : newSuperview->subviews()) {
        if (subview->pointInside(center(), nullptr)) {
            setShowWeather(false);
            break;
        }
    }
}

void OVWeatherAnnotationView::setSelected(bool selected, bool animated) {
    if (!isRed()) {
        setShowWeather(false);
        return;
    }
    bool covered = false;
    if (pf::ui::View* parent = superview()) {
        for (const auto& subview : parent->subviews()) {
            if (subview.get() != this && subview->frame().intersects(frame())) covered = true;
        }
    }
    setShowWeather(!covered);
    PinAnnotationView::setSelected(selected, animated);
}

void OVWeatherAnnotationView::prepareForReuse() {
    PinAnnotationView::prepareForReuse();
    tx_.clear();
    ff_.clear();
    showImage(nullptr);
    obs_.reset();
    moc_.reset();
    setShowWeather(false);
    stopObserving();
}

void OVWeatherAnnotationView::removeFromSuperview() {
    showWeather_ = false;
    obs_.reset();
    stopObserving();
    PinAnnotationView::removeFromSuperview();
}

}  // namespace app
