/*
 * Moves the location-based favourite along with the device in a chain of callbacks.
 * refreshSmartFavorite compares the current fix with the stored favourite and, if it is far enough
 * away, asks for a location identifier, then for the place of that identifier, then for the place
 * mark at the fix. Only the last step writes the favourite. A failure before a place is found ends
 * the chain and leaves the old favourite as it was.
 */
#include "Veltrano/shell/favorites/SmartFavoriteRefresh.h"

#include <exception>
#include <string>

#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/LocationStore.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "platform/foundation/Log.h"
#include "platform/location/Geocoder.h"

namespace app {

namespace {

// A missing favourite or coordinate reads as 0. With no favourite yet the distance is thus
// measured from latitude 0, longitude 0, so a fix practically anywhere counts as far away and the
// first favourite gets set.
pf::Location fixOf(const vbase::LocationResult* location) {
    const double latitude = location && location->latitude() ? location->latitude()->doubleValue() : 0;
    const double longitude = location && location->longitude() ? location->longitude()->doubleValue() : 0;
    return pf::Location(pf::LocationCoordinate2D{latitude, longitude});
}

// A store that cannot be opened is logged and returned as null; the lookup then works without it.
std::shared_ptr<vbase::LocationStore> openLocationStore() {
    try {
        return vbase::LocationStore::create();
    } catch (const std::exception& e) {
        pf::Log::write(std::string("smart favourite: the location store cannot be opened: ") + e.what());
        return nullptr;
    }
}

// The stored place of that identifier, else the looked-up one (then stored), else none.
void placeForID(std::int64_t locationID, std::shared_ptr<vbase::GeoService> geo,
                SmartFavoriteRefresh::LocationCompletion completion) {
    // Each path below calls the completion once. The lookup's callback captures the store pointer,
    // which keeps the store alive until the answer comes.
    auto store = openLocationStore();
    if (store) {
        if (auto stored = store->locationForID(locationID)) return completion(stored);
    }
    if (!geo) return completion(nullptr);
    geo->locationLookupForID(locationID, [store, completion](std::shared_ptr<vbase::LocationResult> found,
                                                             pf::Error error) {
        // A failed lookup stores nothing, so the next request for this identifier tries again.
        if (error || !found) return completion(nullptr);
        if (store) store->addLocation(*found);
        completion(found);
    });
}

// Overwrites only the names the place mark has and leaves the record's others as they were; the
// locality is preferred to the mark's own name.
void applyPlacemark(vbase::LocationResult& record, const pf::Placemark& mark, const pf::Location& fix) {
    if (mark.locality)
        record.setName(mark.locality);
    else if (mark.name)
        record.setName(mark.name);
    // Joins the parts that exist: "8001" and "ZH" become "8001, ZH", and a single part gets no
    // comma.
    std::string province;
    for (const auto* part : {&mark.postalCode, &mark.administrativeArea}) {
        if (!*part) continue;
        if (!province.empty()) province += ", ";
        province += **part;
    }
    if (!province.empty()) record.setProvinceName(province);
    // The record takes the position of the fix, not that of the place, so the next distance check
    // measures from where the device was.
    record.setLatitude(vbase::Number(fix.coordinate().latitude));
    record.setLongitude(vbase::Number(fix.coordinate().longitude));
    if (mark.country) record.setCountryName(mark.country);
}

}  // namespace

void SmartFavoriteRefresh::refreshSmartFavorite(AppDelegate& delegate) {
    auto* store = delegate.dataStore();
    if (!store) return;
    auto fix = LocationManager::shared().currentLocation();
    if (!fix) return;
    if (!newLocationIsSignificantlyFarAwayFromOldLocation(fix, fixOf(store->smartFavorite().get()))) return;
    // Held weakly, so an answer that arrives after the data store is gone is dropped.
    std::weak_ptr<DataStore> weakStore = store->shared_from_this();
    const pf::Location at = *fix;
    locationResultForCoreLocation(delegate, at, [weakStore, at](std::shared_ptr<vbase::LocationResult> location) {
        auto strong = weakStore.lock();
        if (strong && location) updateSmartFavoriteWithLocation(*strong, std::move(location), at);
    });
}

bool SmartFavoriteRefresh::newLocationIsSignificantlyFarAwayFromOldLocation(
    const std::optional<pf::Location>& newLocation, const std::optional<pf::Location>& oldLocation) {
    // Without both positions there is no distance, which counts as not moved. Exactly 2000 m is
    // not far enough either.
    if (!newLocation || !oldLocation) return false;
    return newLocation->distanceFromLocation(*oldLocation) > kSignificantDistance;
}

void SmartFavoriteRefresh::locationResultForCoreLocation(AppDelegate& delegate, const pf::Location& fix,
                                                         LocationCompletion completion) {
    if (!completion) return;
    auto service = vbase::OVLocationIDService::create();
    // shared_from_this requires the delegate to be owned by a shared pointer.
    service->setDelegate(std::static_pointer_cast<vbase::GeoServiceDelegate>(delegate.shared_from_this()));
    // Fetched now and captured, so the callback needs no reference to the delegate, which might be
    // gone by then.
    auto geo = delegate.geoService();
    service->findLocationIdForLat(
        static_cast<float>(fix.coordinate().latitude), static_cast<float>(fix.coordinate().longitude),
        [geo, completion](std::int64_t locationID, pf::Error error) {
            // An identifier of 0 means that none was found, even without an error.
            if (error || locationID == 0) {
                pf::Log::write("smart favourite: no location identifier for the fix");
                return completion(nullptr);
            }
            placeForID(locationID, geo, completion);
        });
}

void SmartFavoriteRefresh::updateSmartFavoriteWithLocation(DataStore& store,
                                                           std::shared_ptr<vbase::LocationResult> record,
                                                           const pf::Location& fix) {
    if (!record) return;
    std::weak_ptr<DataStore> weakStore = store.shared_from_this();
    pf::Geocoder().reverseGeocodeLocation(
        fix, [weakStore, record, fix](std::vector<pf::Placemark> placemarks, pf::Error) {
            auto strong = weakStore.lock();
            if (!strong) return;
            // The geocoder's error is not looked at: without a place mark the record is stored
            // with the names and coordinates it came with.
            if (!placemarks.empty()) applyPlacemark(*record, placemarks.front(), fix);
            strong->setSmartFavorite(record);
        });
}

}  // namespace app
