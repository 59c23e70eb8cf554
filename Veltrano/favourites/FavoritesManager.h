#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Notification.h"
#include "platform/foundation/Value.h"
#include "platform/location/Location.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationManagerDelegate.h"
#include "platform/services/SearchableItem.h"

namespace vbase {
class GeoService;
class LocationResult;
}

namespace app {

class DataStore;

// The user's ordered favourites: the dictionary forms of location records, the top first. It
// decides when two entries are the same place, repairs incomplete entries through the location
// search, and mirrors every change in a fixed order to the cloud key-value store, the device's
// search index, the OVFavoritesUpdated notice and the companion watch. It also turns the device
// position into the location-based favourite. The central store makes one and keeps it; its
// operations are virtual only so that tests can record calls on the real thing. Main thread only.
class FavoritesManager : public pf::LocationManagerDelegate, public std::enable_shared_from_this<FavoritesManager> {
public:
    static constexpr const char* kCloudKey = "favorites";
    static constexpr const char* kSearchDomain = "de.orvenna.veltrano.obs";
    static constexpr const char* kSearchPath = "/veltrano";

    FavoritesManager();
    ~FavoritesManager() override;

    // Ties the manager to its store (host, location-based favourite) and takes the cloud copy's
    // list when it holds one.
    void init(std::weak_ptr<DataStore> store);

    // A copy: changing it does not reach the manager.
    virtual pf::Array favorites() const { return myFavorites_; }
    // Replaces the list with a copy and cleans it; nothing is mirrored.
    virtual void setFavorites(pf::Array favorites);
    virtual void addFavorite(const pf::Dictionary& favorite);
    virtual void deleteFavorite(const pf::Dictionary& favorite);
    virtual void deleteFavoriteAtIndex(std::size_t index);
    virtual void moveFavoriteFromIndex(std::size_t from, std::size_t to);
    // The position of the first entry of the same place, or none.
    virtual std::optional<std::size_t> indexOfFavorite(const pf::Dictionary& favorite) const;
    // Drops unusable entries at once and looks incomplete ones up again by their uid.
    virtual void cleanFavorites();
    // A copy of `favorites` holding only its complete entries.
    virtual pf::Array cleanedFavoritesForArray(const pf::Array& favorites) const;
    virtual void syncFavoritesWithCloud();
    virtual void indexFavoritesForCoreSpotlight();
    virtual void syncFavoritesToWatch();

    // The location-based favourite for the shared wrapper's position (none: nothing is asked).
    virtual void updateMyLocation();
    // The location-based favourite for `position`.
    virtual void getLocation(const pf::Location& position);
    // Starts a location manager of its own and looks its last known position up.
    virtual void getLocationCurrent();

    // Posts `notification` on the default centre.
    void notify(const pf::Notification& notification);

    // The search index's entry for `favorite`, or none while the device indexes nothing.
    static std::optional<pf::SearchableItem> searchableItemForFavorite(const pf::Dictionary& favorite);
    static std::optional<pf::SearchableItemAttributeSet> searchableSetForFavorite(const pf::Dictionary& favorite);

    // The entry's location identifier: a whole number other than 0 that fits 64 bits, or none.
    static std::optional<std::int64_t> usableUid(const pf::Value& favorite);
    // Usable, and "name", "province-name", "country" and "country-name" present (empty counts).
    static bool isComplete(const pf::Value& favorite);
    // Same uid when both have one, else the same "city" and "country" numbers.
    static bool isSamePlace(const pf::Dictionary& a, const pf::Dictionary& b);

    // The updates of the own location manager are not used.
    void didUpdateLocations(pf::LocationManager&, const std::vector<pf::Location>&) override {}

private:
    struct Cleanup;

    std::shared_ptr<DataStore> store() const { return store_.lock(); }
    std::shared_ptr<vbase::GeoService> makeGeoService() const;
    void announce(pf::Dictionary userInfo);
    void removeEqual(const pf::Value& entry);
    void lookUp(vbase::GeoService& service, const std::shared_ptr<Cleanup>& pass, const pf::Value& entry,
                std::int64_t uid);
    void answered(const std::shared_ptr<Cleanup>& pass, const pf::Value& entry,
                  const std::shared_ptr<vbase::LocationResult>& record, const pf::Error& error);
    void lookUpSmartFavorite(const pf::Location& position);

    pf::Array myFavorites_;
    std::shared_ptr<pf::LocationManager> locManager_;
    std::weak_ptr<DataStore> store_;
};

}  // namespace app
