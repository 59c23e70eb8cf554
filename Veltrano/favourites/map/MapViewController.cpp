/*
 * Runs a map that shows the stored favourites, a dropped pin or the places of a search. Each
 * change between these first clears the map through hideFavorites(), which spares only the user's
 * position. The usual path is dropPin(), then findClosestLocation(), whose answer comes back in
 * searchReceivedForService() or downloadFailedForService(). viewForAnnotation() gives each kind of
 * annotation its view and a callout button that leads back into details(), addFavorite() or
 * findClosestLocation(). The outlets may be null, and geoService_ exists only after viewDidLoad(),
 * so the methods check before using them.
 */
#include "Veltrano/favourites/map/MapViewController.h"

#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/favourites/common/FavouritesTexts.h"
#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/map/LocationAnnotation.h"
#include "Veltrano/favourites/map/OVAnnotationButton.h"
#include "Veltrano/favourites/map/OVFavDetailButton.h"
#include "Veltrano/favourites/map/OVFavSelectButton.h"
#include "Veltrano/favourites/map/OVPinAnnotationView.h"
#include "Veltrano/favourites/map/NewLocation.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/OVInvalidLocationException.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Path.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/map/PinAnnotationView.h"
#include "platform/ui/map/UserLocation.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/view/Screen.h"

namespace app {
namespace {

constexpr const char* kSearchPath = "/veltrano";

// Gathers both lists of a search result into one, GeoCityNode entries first. The order matters
// because fitMap() centres on the first place: with two entries under GeoCityNode and three under
// GeoPOINode, the map centres on the first of the two. A missing key, a value that is no array and
// an entry that is no LocationResult are skipped, so the result may be empty.
std::vector<std::shared_ptr<vbase::LocationResult>> placesOf(const pf::Dictionary& result) {
    std::vector<std::shared_ptr<vbase::LocationResult>> places;
    for (const char* key : {vbase::GeoCityNode, vbase::GeoPOINode}) {
        const pf::Value* list = pf::find(result, key);
        if (!list || !list->array()) continue;
        for (const pf::Value& entry : *list->array())
            if (auto place = entry.objectAs<vbase::LocationResult>()) places.push_back(std::move(place));
    }
    return places;
}

}  // namespace

// Needs a shared_ptr to own the controller already, so it cannot be called from the constructor.
std::shared_ptr<MapViewController> MapViewController::self() {
    return std::dynamic_pointer_cast<MapViewController>(shared_from_this());
}

// The screen's own item counts only when it is set and the view is loaded; until then callers get
// the inherited one.
pf::ui::NavigationItem& MapViewController::navItem() {
    return navItem_ && isViewLoaded() ? *navItem_ : navigationItem();
}

void MapViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (mapSwitcher_) {
        const char* titles[] = {"Map", "Satellite", "Hybrid"};
        // Replaces the plain titles given when the control was built. The order must match the
        // cases in mapSwitched(), and the second bound guards a control with fewer than three
        // segments.
        for (std::size_t i = 0; i < 3 && i < mapSwitcher_->numberOfSegments(); ++i)
            mapSwitcher_->setTitle(FavouritesTexts::localized(titles[i]), i);
    }
    if (mapview_) {
        mapview_->setShowsUserLocation(true);
        mapview_->setDelegate(std::static_pointer_cast<pf::ui::MapViewDelegate>(self()));
    }
    geoService_ = std::make_shared<vbase::GeoService>();
    // The service asks this delegate for host and path and reports back to it, so it is set before
    // a search can start.
    geoService_->setServiceDelegate(std::static_pointer_cast<vbase::GeoServiceDelegate>(self()));
}

// Rebuilds the favourites at each appearance, which also drops search results and a pin left from
// before.
void MapViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (mapview_) mapview_->setShowsUserLocation(true);
    showFavorites();
}

void MapViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Stops showing the user's position while the screen is out of sight; viewWillAppear() turns
    // it on again.
    if (mapview_) mapview_->setShowsUserLocation(false);
}

std::optional<std::string> MapViewController::serverForService(const pf::Object&) {
    auto store = DataStore::current();
    // Without a current store the host is the one a default-constructed AppSettings holds.
    return store ? store->context().settings.weatherHost : AppSettings{}.weatherHost;
}

std::optional<std::string> MapViewController::pathForService(const pf::Object&) { return std::string(kSearchPath); }

// Centres the map on the first place and takes the spans from the detail screen's range helpers,
// which get that place and the whole list. An empty list returns early, since front() needs an
// element, and an invalid region leaves the map where it is.
void MapViewController::fitMap(const std::vector<std::shared_ptr<pf::ui::MapAnnotation>>& places) {
    if (!mapview_ || places.empty()) return;
    const pf::ui::MapAnnotation& first = *places.front();
    const pf::ui::CoordinateRegion region{first.coordinate(),
                                          {FavoriteDetailViewController::latRangeForPoint(first, places),
                                           FavoriteDetailViewController::lonRangeForPoint(first, places)}};
    if (region.isValid()) mapview_->setRegion(region, true);
}

// Clears the map before looking for the store, so without a store the map ends up with no
// favourites rather than old ones.
void MapViewController::showFavorites() {
    hideFavorites();
    auto store = DataStore::current();
    if (!mapview_ || !store) return;
    std::vector<std::shared_ptr<pf::ui::MapAnnotation>> shown;
    for (const pf::Value& entry : store->favoritesManager().favorites()) {
        const pf::Dictionary* favorite = entry.dictionary();
        if (!favorite) continue;
        // Each call builds new records from the stored dictionaries. The mark must be set here
        // because viewForAnnotation() chooses between circle and green pin by isFavorite().
        auto record = std::make_shared<vbase::LocationResult>(*favorite);
        record->setIsFavorite(true);
        shown.push_back(std::make_shared<LocationAnnotation>(std::move(record)));
    }
    mapview_->addAnnotations(shown);
    fitMap(shown);
}

// Removes every annotation but the user's position, so search results and the dropped pin go too.
// The annotations are gathered first and removed in one call, which keeps the list unchanged while
// it is walked.
void MapViewController::hideFavorites() {
    if (!mapview_) return;
    std::vector<std::shared_ptr<pf::ui::MapAnnotation>> gone;
    for (const auto& shown : mapview_->annotations())
        if (shown != mapview_->userLocation()) gone.push_back(shown);
    mapview_->removeAnnotations(gone);
}

void MapViewController::mapSwitched(pf::ui::SegmentedControl& switcher) {
    if (!mapview_) return;
    switch (switcher.selectedSegmentIndex()) {
        case 0: return mapview_->setMapType(pf::ui::MapType::Standard);
        case 1: return mapview_->setMapType(pf::ui::MapType::Satellite);
        case 2: return mapview_->setMapType(pf::ui::MapType::Hybrid);
        // Also taken when no segment is selected; the map type then stays.
        default: return;
    }
}

void MapViewController::zoomToPosition() {
    if (!mapview_) return;
    const auto& fix = mapview_->userLocation()->location();
    // Without a fix the map stays where it is: it used to jump to 0/0.
    if (!fix) return;
    // The span is in degrees: 0.7 degrees of latitude is about 78 km from the top to the bottom of
    // the requested region.
    mapview_->setRegion({fix->coordinate(), {kZoomSpan, kZoomSpan}}, true);
}

// Puts a new pin at the centre of the map. Clearing first removes an earlier pin as well, so
// repeated calls leave one pin, and the search button becomes usable from here on.
void MapViewController::dropPin(const pf::ui::BarButtonItem*) {
    if (!mapview_) return;
    hideFavorites();
    mapview_->addAnnotation(
        std::make_shared<NewLocation>(mapview_->centerCoordinate(), FavouritesTexts::localized("Drag Pin"), ""));
    if (findStationButton_) findStationButton_->setEnabled(true);
    if (AnalyticsGate::isOpen()) AnalyticsWrapper::sendEventWithCategory("Favourites", "Search on map", "");
}

void MapViewController::findClosestLocation() {
    if (!mapview_ || !geoService_) return;
    std::shared_ptr<NewLocation> pin;
    // If there were several pins, the last in the map's list would count. The coordinate is read
    // now, so the search starts from where the pin was dragged to.
    for (const auto& shown : mapview_->annotations())
        if (auto dropped = std::dynamic_pointer_cast<NewLocation>(shown)) pin = dropped;
    // Without a pin nothing is asked: it used to search at 0/0.
    if (!pin) return;
    // Longitude goes first, unlike in the coordinate type. Narrowing to float costs little: at
    // longitudes from 128 to 180 degrees the steps are about 0.000015 degrees, under two metres at
    // the equator.
    geoService_->startSearchForLongitude(static_cast<float>(pin->coordinate().longitude),
                                         static_cast<float>(pin->coordinate().latitude));
}

// An empty result only raises an alert, and the pin stays for another try. With places found, the
// pin and whatever else was shown give way to them, and the map is fitted around them.
void MapViewController::searchReceivedForService(const pf::Object&, const pf::Dictionary& result) {
    const auto places = placesOf(result);
    if (places.empty()) {
        return showAlert(FavouritesTexts::localized("Not Found"), FavouritesTexts::localized("The search term was not found"));
    }
    // The answer arrives later than the request, so the view is checked again before the map is
    // touched.
    if (!isViewLoaded() || !mapview_) return;
    hideFavorites();
    std::vector<std::shared_ptr<pf::ui::MapAnnotation>> shown;
    for (const auto& place : places) shown.push_back(std::make_shared<LocationAnnotation>(place));
    mapview_->addAnnotations(shown);
    fitMap(shown);
}

void MapViewController::downloadFailedForService(const pf::Object&, const pf::Error& error) {
    // The error's description takes the place of %@, so a translation of this text has to keep
    // that mark.
    showAlert(FavouritesTexts::localized("Error"),
              pf::format(FavouritesTexts::localized("The search could not be completed. %@"),
                         pf::Value(error.localizedDescription())));
}

void MapViewController::showAlert(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<pf::ui::AlertController>(title, message);
    alert->addAction(
        std::make_shared<pf::ui::AlertAction>(FavouritesTexts::localized("OK"), pf::ui::AlertAction::Style::Cancel));
    presentViewController(alert, true);
}

// Stores a found place and swaps its green pin for a favourite's circle. The order counts: the
// dictionary form is made first, so a record that has none leaves store and map untouched, and the
// record is marked before its new annotation is added.
void MapViewController::addFavorite(const std::shared_ptr<vbase::LocationResult>& record) {
    if (!record || !mapview_) return;
    pf::Dictionary favorite;
    try {
        favorite = record->asDict();
    } catch (const vbase::OVInvalidLocationException& e) {
        pf::Log::write(std::string("place not added, it has no dictionary form: ") + e.what());
        return;
    }
    if (auto store = DataStore::current()) store->addFavorite(favorite);
    for (const auto& shown : mapview_->annotations()) {
        auto place = std::dynamic_pointer_cast<LocationAnnotation>(shown);
        // Compares the record pointers, not coordinates or names, so another place at the same
        // spot keeps its pin.
        if (place && place->record() == record) mapview_->removeAnnotation(shown);
    }
    record->setFavorite(vbase::Number(1));
    // A new annotation makes the map ask for a view again, and viewForAnnotation() now finds a
    // favourite.
    mapview_->addAnnotation(std::make_shared<LocationAnnotation>(record));
}

void MapViewController::details(const std::shared_ptr<vbase::LocationResult>& record) {
    if (!record) return;
    auto detail = FavoriteDetailViewController::fromNib();
    detail->setLocation(record);
    // The detail screen gets a navigation controller of its own, since it is presented as a sheet
    // and not pushed.
    auto navigation = std::make_shared<pf::ui::NavigationController>(detail);
    navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    presentViewController(navigation, true);
}

void MapViewController::dismiss() {
    // Detached first, so the map does not call back into this screen while it is going away.
    if (mapview_) mapview_->setDelegate({});
    dismissViewController(true);
}

// Draws a favourite as an orange-red disc with a white rim and a soft shadow, using only layer
// properties and no image.
std::shared_ptr<pf::ui::AnnotationView> MapViewController::favoriteCircle(
    const std::shared_ptr<pf::ui::MapAnnotation>& annotation, const std::shared_ptr<vbase::LocationResult>&) {
    auto circle = std::make_shared<pf::ui::AnnotationView>(annotation, kFavoriteIdentifier);
    circle->setFrame({0, 0, kCircleSize, kCircleSize});
    pf::ui::Layer& layer = circle->layer();
    layer.setBackgroundColor(pf::Color{1.0, 0.262, 0.0, 1.0});
    layer.setBorderColor(pf::Color::whiteColor());
    layer.setBorderWidth(2.5);
    // Half the side turns the square into a circle: 16 / 2 gives a radius of 8.
    layer.setCornerRadius(kCircleSize / 2);
    layer.setShadowOffset({0, 0});
    layer.setShadowRadius(3);
    layer.setShadowOpacity(0.3);
    // With the outline given, the shadow need not be worked out from the layer's contents. It
    // follows the bounds, so the frame has to be set before.
    layer.setShadowPath(pf::Path::ellipseInRect(circle->bounds()));
    layer.setShouldRasterize(true);
    // A rasterized layer is drawn at scale 1 unless told otherwise, which would look blurred on a
    // denser screen.
    layer.setRasterizationScale(pf::ui::Screen::mainScreen().scale());
    return circle;
}

// Chooses the view by annotation type and, for a place, by its favourite mark. Each of the three
// kinds has its own reuse identifier, so a dequeued view already has the right class and colour
// and needs only its annotation and button renewed.
std::optional<std::shared_ptr<pf::ui::AnnotationView>> MapViewController::viewForAnnotation(
    pf::ui::MapView& map, const std::shared_ptr<pf::ui::MapAnnotation>& annotation) {
    // The map holds the views, the views hold the buttons and this screen holds the map. A strong
    // capture in a button's action would close that ring and keep the screen alive.
    std::weak_ptr<MapViewController> weak = self();
    const auto reused = [&](const char* identifier) {
        auto view = map.dequeueReusableAnnotationView(identifier);
        // A dequeued view still belongs to its former annotation until this is set.
        if (view) view->setAnnotation(annotation);
        return view;
    };
    std::shared_ptr<pf::ui::AnnotationView> view;
    if (auto place = std::dynamic_pointer_cast<LocationAnnotation>(annotation)) {
        const auto record = place->record();
        if (record->isFavorite()) {
            view = reused(kFavoriteIdentifier);
            if (!view) view = favoriteCircle(annotation, record);
            // Made anew even for a reused view, because the action captures the record and an old
            // button would open the former favourite.
            auto button = std::make_shared<OVFavSelectButton>();
            button->searchResult = record;
            button->addTarget(pf::ui::Control::TouchUpInside, [weak, record](pf::ui::Control&, const pf::ui::Event*) {
                if (auto screen = weak.lock()) screen->details(record);
            });
            view->setRightCalloutAccessoryView(button);
        } else {
            view = reused(kSearchResultIdentifier);
            if (!view) {
                auto pin = std::make_shared<pf::ui::PinAnnotationView>(annotation, kSearchResultIdentifier);
                pin->setPinTintColor(pf::ui::PinAnnotationView::greenPinColor());
                view = pin;
            }
            auto button = std::make_shared<OVFavDetailButton>();
            button->searchResult = record;
            button->addTarget(pf::ui::Control::TouchUpInside, [weak, record](pf::ui::Control&, const pf::ui::Event*) {
                if (auto screen = weak.lock()) screen->addFavorite(record);
            });
            view->setRightCalloutAccessoryView(button);
        }
    } else if (auto dropped = std::dynamic_pointer_cast<NewLocation>(annotation)) {
        view = reused(kNewLocationIdentifier);
        if (!view) {
            auto pin = std::make_shared<OVPinAnnotationView>(annotation, kNewLocationIdentifier);
            pin->setPinTintColor(pf::ui::PinAnnotationView::purplePinColor());
            pin->setAnimatesDrop(true);
            view = pin;
        }
        // Set for reused views as well as new ones, since findClosestLocation() relies on the pin
        // being movable.
        view->setDraggable(true);
        auto button = std::make_shared<OVAnnotationButton>();
        button->annotation = dropped;
        button->addTarget(pf::ui::Control::TouchUpInside, [weak](pf::ui::Control&, const pf::ui::Event*) {
            if (auto screen = weak.lock()) screen->findClosestLocation();
        });
        view->setRightCalloutAccessoryView(button);
        view->setSelected(true, true);
        view->becomeFirstResponder();
    } else {
        // Covers the user's own position, among others; no custom view is offered for it.
        return std::nullopt;
    }
    view->setCanShowCallout(true);
    // Either side may have no accessory. The black tint also colours the search button, whose
    // image is a template.
    for (const auto& accessory : {view->leftCalloutAccessoryView(), view->rightCalloutAccessoryView()})
        if (accessory) accessory->setTintColor(pf::Color::blackColor());
    return view;
}

void MapViewController::didAddAnnotationViews(pf::ui::MapView& map,
                                              const std::vector<std::shared_ptr<pf::ui::AnnotationView>>& views) {
    // Opens the dropped pin's callout as soon as its view is on the map, so the search button
    // shows without a tap. The view class singles it out, as favourites and search results use
    // other classes.
    for (const auto& view : views)
        if (dynamic_cast<OVPinAnnotationView*>(view.get())) map.selectAnnotation(view->annotation(), true);
}

void MapViewController::regionDidChangeAnimated(pf::ui::MapView& map, bool) {
    // Open callouts stay where their pins are.
    const pf::ui::MapRect visible = map.visibleMapRect();
    for (const auto& annotation : map.annotations()) {
        // Annotations outside the visible part are passed over, and viewForAnnotation() may still
        // give no view for one inside it.
        if (!visible.containsPoint(pf::ui::mapPointForCoordinate(annotation->coordinate()))) continue;
        // Sets the selection to the value it already has, without animation, so no callout opens
        // or closes here.
        if (auto view = map.viewForAnnotation(*annotation)) view->setSelected(view->isSelected(), false);
    }
}

}  // namespace app
