/*
 * Shows a favourite's place and its nearest observation station as captioned values above a map.
 * The nib builder makes the views and hands them over as outlets, viewDidLoad fills in what the
 * location already tells, and requestCityInfo asks the feed for the rest. The answer goes to
 * updateContents, which settles the coordinates, fills the labels, sets the pins and then has
 * fitMap choose the region. Outlets are tested for null before these steps use them, so an absent
 * view just skips its value. The steps share location_, isCurrentLocation_ and the request
 * counter.
 */
#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Veltrano/favourites/GeoFormatter.h"
#include "Veltrano/favourites/common/FavouritesTexts.h"
#include "Veltrano/favourites/detail/OVCityInfoXMLLoad.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/map/PinAnnotationView.h"
#include "platform/ui/map/UserLocation.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/NibController.h"

namespace app {
namespace {

using pf::ui::Label;
using pf::ui::View;

constexpr double kMargin = 15;
constexpr double kRowHeight = 24;
constexpr double kCaptionWidth = 140;
constexpr const char* kPlaceholder = "-";

// A number as its shortest single-precision text: "112", "112.5".
std::string textOf(float value) {
    // The shortest text of a float takes at most 15 characters (sign, nine digits, point and an
    // exponent such as e-38), so it fits.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return kPlaceholder;
    return std::string(buffer, end);
}

std::shared_ptr<Label> makeLabel(pf::ui::NibBuilder& builder, const std::string& text, bool caption) {
    auto label = builder.make<Label>();
    label->setText(text);
    label->setTextColor(caption ? pf::Color::colorWithWhite(0.75) : pf::Color::whiteColor());
    label->setFont(caption ? pf::Font::systemFontOfSize(15) : pf::Font::boldSystemFontOfSize(15));
    return label;
}

void buildDetailView(pf::ui::NibBuilder& builder) {
    auto* owner = builder.owner<FavoriteDetailViewController>();
    View* root = builder.ownerView();
    if (!owner || !root) return;
    FavoriteDetailViewController::Outlets o;
    // Captions are made empty and get their localised texts in viewDidLoad. Values start as "-"
    // and keep it when neither the place nor the feed supplies one. Frames are left to
    // viewDidLayoutSubviews.
    o.cityCoordLabel = makeLabel(builder, "", true);
    o.cityCoord = makeLabel(builder, kPlaceholder, false);
    o.cityElevationLabel = makeLabel(builder, "", true);
    o.cityElevation = makeLabel(builder, kPlaceholder, false);
    o.obsLabel = makeLabel(builder, "", false);
    o.obsLabel->setFont(pf::Font::boldSystemFontOfSize(17));
    o.obsStationLabel = makeLabel(builder, "", true);
    o.obsStation = makeLabel(builder, kPlaceholder, false);
    o.obsCoordLabel = makeLabel(builder, "", true);
    o.obsCoord = makeLabel(builder, kPlaceholder, false);
    o.obsElevationLabel = makeLabel(builder, "", true);
    o.obsElevation = makeLabel(builder, kPlaceholder, false);
    o.obsDistanceLabel = makeLabel(builder, "", true);
    o.obsDistance = makeLabel(builder, kPlaceholder, false);
    o.mapview = builder.make<pf::ui::MapView>();
    for (const auto& label : {o.cityCoordLabel, o.cityCoord, o.cityElevationLabel, o.cityElevation, o.obsLabel,
                              o.obsStationLabel, o.obsStation, o.obsCoordLabel, o.obsCoord, o.obsElevationLabel,
                              o.obsElevation, o.obsDistanceLabel, o.obsDistance}) {
        root->addSubview(label);
    }
    root->addSubview(o.mapview);
    owner->setOutlets(std::move(o));
}

std::optional<pf::LocationCoordinate2D> coordinateOf(const vbase::LocationResult& location) {
    if (!location.latitude() || !location.longitude()) return std::nullopt;
    return pf::LocationCoordinate2D{location.latitude()->floatValue(), location.longitude()->floatValue()};
}

// Gives the span of a region centred on the point that takes in the others. It is twice the full
// spread, because the centre may lie at one end of it: with the point at 60 and others at 59.5 and
// 60.2 the spread is 0.7 and the span 1.4, which reaches from 59.3 to 60.7.
template <class Read>
double spanOf(const pf::ui::MapAnnotation& point, const std::vector<std::shared_ptr<pf::ui::MapAnnotation>>& points,
              Read read, double limit) {
    double low = read(point.coordinate());
    double high = low;
    for (const auto& other : points) {
        if (!other) continue;
        const double value = read(other->coordinate());
        low = std::min(low, value);
        high = std::max(high, value);
    }
    const double span = (high - low) * 2;
    // A NaN would pass through clamp unchanged, since comparisons with it are false, so an
    // unusable centre coordinate gives the widest span here.
    if (!std::isfinite(span)) return limit;
    return std::clamp(span, FavoriteDetailViewController::kMinimumSpan, limit);
}

}  // namespace

void FavoriteDetailViewController::registerNib() { pf::ui::Nib::registerNib(kNibName, buildDetailView); }

std::shared_ptr<FavoriteDetailViewController> FavoriteDetailViewController::fromNib() {
    // Registering on first use spares callers registerNib; the nib must exist before the
    // controller is made from it.
    if (!pf::ui::Nib::exists(kNibName)) registerNib();
    return pf::ui::controllerWithNibName<FavoriteDetailViewController>(kNibName);
}

double FavoriteDetailViewController::latRangeForPoint(
    const pf::ui::MapAnnotation& point, const std::vector<std::shared_ptr<pf::ui::MapAnnotation>>& points) {
    return spanOf(point, points, [](const pf::LocationCoordinate2D& c) { return c.latitude; }, 180);
}

double FavoriteDetailViewController::lonRangeForPoint(
    const pf::ui::MapAnnotation& point, const std::vector<std::shared_ptr<pf::ui::MapAnnotation>>& points) {
    return spanOf(point, points, [](const pf::LocationCoordinate2D& c) { return c.longitude; }, 360);
}

unsigned FavoriteDetailViewController::supportedInterfaceOrientations() const {
    return pf::ui::InterfaceOrientationMaskPortrait;
}

void FavoriteDetailViewController::setLocation(std::shared_ptr<vbase::LocationResult> location) {
    location_ = std::move(location);
    setTitle(location_ ? location_->name().value_or("") : std::string());
    // Before the view is loaded the title is all that is set; viewDidLoad sends the request later,
    // when there are labels and a map to fill.
    if (isViewLoaded()) requestCityInfo();
}

void FavoriteDetailViewController::dismiss() { dismissViewController(true); }

void FavoriteDetailViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view().setBackgroundColor(Colors::background());
    if (location_) setTitle(location_->name().value_or(""));
    const Outlets& o = outlets_;
    if (location_ && o.cityCoord) {
        // The place's own coordinates show at once, and the feed's answer may replace them later.
        if (const auto place = coordinateOf(*location_))
            o.cityCoord->setText(GeoFormatter::formatWithLatLon(place->latitude, place->longitude));
    }
    const std::pair<const std::shared_ptr<Label>*, const char*> captions[] = {
        {&o.cityCoordLabel, "Coordinates:"},       {&o.cityElevationLabel, "Elevation:"},
        {&o.obsLabel, "Observations"},             {&o.obsStationLabel, "Station:"},
        {&o.obsCoordLabel, "Coordinates:"},        {&o.obsElevationLabel, "Elevation:"},
        {&o.obsDistanceLabel, "Distance to city:"}};
    for (const auto& [label, key] : captions) {
        if (*label) (*label)->setText(FavouritesTexts::localized(key));
    }
    if (o.mapview) {
        o.mapview->setDelegate(std::dynamic_pointer_cast<pf::ui::MapViewDelegate>(shared_from_this()));
        // The map stays invisible until updateContents has set the pins and the region, so its
        // starting region is not seen.
        o.mapview->setAlpha(0);
        o.mapview->setShowsUserLocation(true);
        o.mapview->setZoomEnabled(true);
        o.mapview->setScrollEnabled(true);
        o.mapview->layer().setBorderWidth(1);
        o.mapview->layer().setBorderColor(pf::Color::colorWithWhite(0.2, 1));
    }
    if (isModal_) {
        // The button is held by this screen's navigation item; a strong reference in its handler
        // would make a cycle and keep the screen alive.
        std::weak_ptr<FavoriteDetailViewController> weak =
            std::dynamic_pointer_cast<FavoriteDetailViewController>(shared_from_this());
        navigationItem().setLeftBarButtonItem(
            pf::ui::BarButtonItem::withSystemItem(pf::ui::BarButtonItem::SystemItem::Stop, [weak](auto&) {
                if (auto screen = weak.lock()) screen->dismiss();
            }));
    }
    if (location_) requestCityInfo();
}

void FavoriteDetailViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const pf::Rect bounds = view().bounds();
    const Outlets& o = outlets_;
    // y runs down the screen and moves on even when a label is absent, so later rows keep their
    // places. The place's rows start at 15 and 39, the heading at 78, the station's rows at 106
    // and the map at 217.
    double y = kMargin;
    const auto row = [&](const std::shared_ptr<Label>& caption, const std::shared_ptr<Label>& value) {
        if (caption) caption->setFrame({kMargin, y, kCaptionWidth, kRowHeight});
        if (value) value->setFrame({kMargin + kCaptionWidth, y, bounds.width - 2 * kMargin - kCaptionWidth, kRowHeight});
        y += kRowHeight;
    };
    row(o.cityCoordLabel, o.cityCoord);
    row(o.cityElevationLabel, o.cityElevation);
    y += kMargin;
    if (o.obsLabel) o.obsLabel->setFrame({kMargin, y, bounds.width - 2 * kMargin, kRowHeight});
    y += kRowHeight + 4;
    row(o.obsStationLabel, o.obsStation);
    row(o.obsCoordLabel, o.obsCoord);
    row(o.obsElevationLabel, o.obsElevation);
    row(o.obsDistanceLabel, o.obsDistance);
    y += kMargin;
    // At a height of 232 or less nothing is left for the map, and its height is held at 0.
    if (o.mapview) o.mapview->setFrame({kMargin, y, bounds.width - 2 * kMargin, std::max(0.0, bounds.height - y - kMargin)});
}

void FavoriteDetailViewController::requestCityInfo() {
    if (!location_) return;
    // Each request takes the next number and its handler keeps a copy. When a second location is
    // set before the first answer arrives, that answer carries the lower number and is dropped.
    const std::uint64_t request = ++request_;
    std::weak_ptr<FavoriteDetailViewController> weak =
        std::dynamic_pointer_cast<FavoriteDetailViewController>(shared_from_this());
    OVCityInfoXMLLoad::cityInfoForLocation(*location_, [weak, request](std::shared_ptr<CityInfo> info) {
        auto screen = weak.lock();
        // Only the answer for the place on show: an older one would show another place.
        if (!screen || request != screen->request_) return;
        screen->updateContents(info);
    });
}

void FavoriteDetailViewController::updateContents(const std::shared_ptr<CityInfo>& cityInfo) {
    if (!cityInfo) return;
    const Outlets& o = outlets_;
    const auto place = location_ ? coordinateOf(*location_) : std::nullopt;
    // The device's place counts for the location-based favourite; a feed without the place's
    // coordinates is shown at the place asked for.
    if ((isCurrentLocation_ || !cityInfo->hasCoordinate()) && place) {
        // Written into the answer itself, because the label, the pin and the map's centre are read
        // from it below.
        cityInfo->setLatitude(static_cast<float>(place->latitude));
        cityInfo->setLongitude(static_cast<float>(place->longitude));
    }
    if (o.cityCoord && cityInfo->hasCoordinate())
        o.cityCoord->setText(GeoFormatter::formatWithLatLon(*cityInfo->latitude(), *cityInfo->longitude()));
    if (o.cityElevation && cityInfo->elevation())
        o.cityElevation->setText(pf::format("%@ m", pf::Value(textOf(*cityInfo->elevation()))));
    const auto& station = cityInfo->obsStation();
    if (station) {
        if (o.obsStation && station->title()) o.obsStation->setText(*station->title());
        if (o.obsElevation && station->elevation())
            o.obsElevation->setText(pf::format("%@ m", pf::Value(textOf(*station->elevation()))));
        // The distance is rounded to two decimals: 3.456 becomes "3.46 km".
        if (o.obsDistance && cityInfo->obsDistance())
            o.obsDistance->setText(pf::format("%2.2f km", *cityInfo->obsDistance()));
        if (o.obsCoord && station->hasCoordinate())
            o.obsCoord->setText(GeoFormatter::formatWithLatLon(*station->latitude(), *station->longitude()));
    }
    if (!o.mapview) return;
    pf::ui::MapView& map = *o.mapview;
    // A location set again shows its own pins only.
    for (const auto& shown : map.annotations()) {
        // The user's own marker belongs to the map, so it is left in place.
        if (shown != map.userLocation()) map.removeAnnotation(shown);
    }
    // For the location-based favourite the user's marker stands for the place, so no pin is added
    // on top of it.
    if (!isCurrentLocation_) map.addAnnotation(cityInfo);
    if (station) map.addAnnotation(station);
    // Must follow the pins, since fitMap reads them back from the map's annotations.
    fitMap(*cityInfo);
    pf::ui::View::animateWithDuration(kFadeDuration, [mapview = o.mapview] { mapview->setAlpha(1); });
}

void FavoriteDetailViewController::fitMap(const CityInfo& cityInfo) {
    pf::ui::MapView& map = *outlets_.mapview;
    std::vector<std::shared_ptr<pf::ui::MapAnnotation>> fit;
    for (const auto& shown : map.annotations()) {
        // The user's position counts only for the location-based favourite; elsewhere a distant
        // user would stretch the region far beyond the place and its station.
        if (isCurrentLocation_ || shown != map.userLocation()) fit.push_back(shown);
    }
    const pf::ui::CoordinateRegion region{cityInfo.coordinate(),
                                          {latRangeForPoint(cityInfo, fit), lonRangeForPoint(cityInfo, fit)}};
    if (region.isValid()) map.setRegion(region, false);
    // Setting the same rectangle again with insets makes the map zoom out enough to keep a margin
    // around it, so pins at the border are not cut off.
    map.setVisibleMapRect(map.visibleMapRect(), pf::EdgeInsets{kMapMargin, kMapMargin, kMapMargin, kMapMargin}, false);
}

std::optional<std::shared_ptr<pf::ui::AnnotationView>> FavoriteDetailViewController::viewForAnnotation(
    pf::ui::MapView& map, const std::shared_ptr<pf::ui::MapAnnotation>& annotation) {
    // Returning no view leaves the choice to the map, which keeps its usual marker for the user's
    // position.
    if (!annotation || annotation == map.userLocation()) return std::nullopt;
    auto pin = std::make_shared<pf::ui::PinAnnotationView>(annotation, kPinIdentifier);
    pin->setCanShowCallout(true);
    // The station is held as a StationInfo while the place is the derived CityInfo, so the cast
    // tells them apart: red for the place, green for the station.
    const bool isPlace = dynamic_cast<const CityInfo*>(annotation.get()) != nullptr;
    pin->setPinTintColor(isPlace ? pf::ui::PinAnnotationView::redPinColor() : pf::ui::PinAnnotationView::greenPinColor());
    return pin;
}

}  // namespace app
