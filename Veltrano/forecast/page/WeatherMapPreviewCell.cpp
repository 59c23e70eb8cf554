/*
 * Shows a map picture of a place across the whole row, under a translucent strip with the layer's
 * title and the picture's time. setData takes the record and place, colours the row for day or
 * night and drops the old picture when the place changes. The picture is requested from layout
 * through reloadMapView, which holds back requests made too soon, and the loader's answer is
 * accepted only while the row still shows the place it was asked for. A merge notification can
 * bring a newer record, which goes through setData again.
 */
#include "Veltrano/forecast/page/WeatherMapPreviewCell.h"

#include <cmath>

#include "Veltrano/forecast/common/MapParallax.h"
#include "Veltrano/forecast/obs/ObsRowParts.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/text/Font.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/MotionEffect.h"

namespace app {
namespace {

// Two places without an identifier do not count as the same, so going from no place to no place is
// also treated as a change.
bool sameUid(const vbase::LocationResult* a, const vbase::LocationResult* b) {
    return a && b && a->uid() && b->uid() && *a->uid() == *b->uid();
}

}  // namespace

WeatherMapPreviewCell::WeatherMapPreviewCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      mapView_(std::make_shared<pf::ui::ImageView>()),
      headerView_(std::make_shared<pf::ui::View>()),
      imageTitle_(std::make_shared<pf::ui::Label>()),
      imageDtg_(std::make_shared<pf::ui::Label>()) {
    contentView().setClipsToBounds(true);
    contentView().addSubview(mapView_);
    contentView().addSubview(headerView_);
    headerView_->addSubview(imageTitle_);
    headerView_->addSubview(imageDtg_);
    for (const auto& label : {imageTitle_, imageDtg_}) {
        label->setFont(pf::Font::systemFontOfSize(12));
        label->setTextColor(pf::Color::whiteColor());
    }
    imageDtg_->setTextAlignment(pf::TextAlignment::Right);
    doInit();
}

WeatherMapPreviewCell::~WeatherMapPreviewCell() = default;

// A width of 375 gives 173.13, rounded down to 173 so the row has a whole height.
double WeatherMapPreviewCell::cellHeightForWidth(double width) { return std::floor(width / 2.166); }

std::weak_ptr<WeatherMapPreviewCell> WeatherMapPreviewCell::weakSelf() {
    return weak_from_this();
}

void WeatherMapPreviewCell::doInit() {
    setBackgroundColor(Colors::background());
    headerView_->setBackgroundColor(Colors::background().colorWithAlphaComponent(0.8));
    timeFormatter_ = std::make_unique<pf::DateFormatter>();
    timeFormatter_->setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
    imageTitle_->setText("");
    imageDtg_->setText("");
    // With no refresh time on record, the first request is not held back by the interval.
    lastRefresh_.reset();
    setSeparatorInset({});
}

void WeatherMapPreviewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // Registered at the first layout, because weak_from_this yields an empty pointer during
    // construction, when no shared pointer owns the cell yet. The check on the list keeps later
    // layouts from adding a second observer.
    if (observers_.empty()) {
        auto weak = weakSelf();
        observers_.push_back(pf::NotificationCenter::defaultCenter().addObserver(
            vbase::OVMeteoContextDidMergeNotification, nullptr, [weak](const pf::Notification& notification) {
                if (auto self = weak.lock()) self->checkObsState(notification);
            }));
    }
    const pf::Rect bounds = contentView().bounds();
    // The frame is assigned under the identity transform, so that a scaling left by the parallax
    // does not enter into the size.
    mapView_->setTransform(pf::AffineTransform::identity());
    mapView_->setFrame(bounds);
    headerView_->setFrame({0, 0, bounds.width, 22});
    imageTitle_->setFrame({8, 3, bounds.width / 2 - 8, 16});
    imageDtg_->setFrame({bounds.width / 2, 3, bounds.width / 2 - 8, 16});
    // Runs at every layout and relies on the checks in reloadMapView to keep the number of
    // requests down.
    reloadMapView();
}

void WeatherMapPreviewCell::setData(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location) {
    // Has to be worked out before location_ is overwritten below.
    const bool sameLocation = sameUid(location.get(), location_.get());
    obs_ = std::move(obs);
    location_ = std::move(location);
    timezone_ = location_ ? ForecastTexts::zoneOf(*location_) : std::nullopt;
    if (obs_ && location_) {
        // The result is stored in the record with its flag, so the sun's position is computed once
        // per record. An undated record is judged by the present moment.
        if (!obs_->daylightSet()) {
            vbase::SunCalculations sun;
            const pf::Date when = obs_->date().value_or(pf::Environment::current().clock().now());
            obs_->setIsDaylight(sun.isDayLightAtDate(when, ForecastTexts::value(location_->longitude()),
                                                     ForecastTexts::value(location_->latitude()),
                                                     timezone_.value_or(pf::TimeZone::defaultTimeZone())));
            obs_->setDaylightSet(true);
        }
        const pf::Color look = obs_->isDaylight() ? Colors::daytime() : Colors::nighttime();
        auto weak = weakSelf();
        pf::ui::View::animateWithDuration(0.25, [weak, look] {
            if (auto self = weak.lock()) self->setBackgroundColor(look);
        });
    } else {
        setBackgroundColor(Colors::daytime());
    }
    if (sameLocation) return;
    // Without this, a picture shown 20 seconds ago for the old place would hold back the request
    // for the new one. The request itself comes with the next layout or an outside call to
    // reloadMapView.
    lastRefresh_.reset();
    ObsRowParts::clear({*mapView_, *imageTitle_, *imageDtg_, currentParameterID_});
}

void WeatherMapPreviewCell::checkObsState(const pf::Notification& notification) {
    if (ObsRowParts::refreshedNewer(notification, location_.get(), obs_, "Map preview")) setData(obs_, location_);
}

// Asks for nothing without a place, in the background or during a background fetch.
void WeatherMapPreviewCell::reloadMapView() {
    if (!location_) return;
    if (pf::ui::Application::shared().applicationState() == pf::ui::Application::State::Background) return;
    if (const auto delegate = AppDelegate::shared(); delegate && delegate->fetchingInBackground()) return;
    const pf::Date now = pf::Environment::current().clock().now();
    // A layout 45 seconds after the last dated picture stops here; at exactly 60 seconds it goes
    // on.
    if (lastRefresh_ && now.timeIntervalSinceDate(*lastRefresh_) < kRefreshInterval) return;
    ++requests_;
    auto weak = weakSelf();
    // Kept by value for the answer, since the row may have been given another place by the time it
    // arrives.
    const auto asked = location_->uid();
    WeatherMapTileLoader::sharedInstance().loadMapTileForLocation(
        location_, mapView_->bounds().size(), [weak, asked](std::optional<MapParameterImage> picture) {
            auto self = weak.lock();
            if (!self || !picture || !self->location_ || !asked || !self->location_->uid()) return;
            if (!(*self->location_->uid() == *asked)) return;
            self->setMapViewForMapParameterImage(*picture);
        });
}

void WeatherMapPreviewCell::setMapViewForMapParameterImage(const MapParameterImage& picture) {
    MapParallax::follow(*mapView_);
    mapView_->setImage(picture.image);
    if (picture.descriptor && picture.dtg) {
        // Only a picture with both descriptor and time starts the interval. One lacking either is
        // shown with the strip hidden, and the next layout may ask again at once.
        lastRefresh_ = pf::Environment::current().clock().now();
        currentParameterID_ = picture.descriptor->paramID().value_or("");
        std::string title = picture.descriptor->name().value_or("");
        // The prefix decides, so any identifier beginning with "rad" gets the localized radar
        // title and one beginning with "sat" the satellite title; others keep the descriptor's own
        // name.
        if (currentParameterID_->rfind("rad", 0) == 0) title = ForecastTexts::localized("Radar");
        else if (currentParameterID_->rfind("sat", 0) == 0) title = ForecastTexts::localized("Satellite");
        imageTitle_->setText(title);
        setImageDtgFromDate(*picture.dtg);
        headerView_->setHidden(false);
        return;
    }
    headerView_->setHidden(true);
    imageTitle_->setText("");
    imageDtg_->setText("");
}

void WeatherMapPreviewCell::setImageDtgFromDate(pf::Date date) {
    // Set anew for each picture, so a changed default zone takes effect with the next one.
    timeFormatter_->setTimeZone(pf::TimeZone::defaultTimeZone());
    imageDtg_->setText(pf::format("%@  ", timeFormatter_->stringFromDate(date)));
    imageDtg_->setHidden(false);
}

}  // namespace app
