#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/location/Location.h"

namespace pf::ui {
class ViewController;
}
namespace vbase {
class LocationResult;
}

namespace app {

// The application's neighbours as the shell calls on them: each holds just the operations the
// shell uses. The host hands in stand-ins, tests recording fakes, later subsystems the real ones.

// The favourites model: an ordered list of location dictionaries, the top first.
class FavoritesManager {
public:
    virtual ~FavoritesManager() = default;
    virtual pf::Array favorites() const = 0;
    virtual void setFavorites(pf::Array favorites) = 0;
    virtual void addFavorite(const pf::Dictionary& favorite) = 0;
    virtual void deleteFavorite(const pf::Dictionary& favorite) = 0;
    virtual void deleteFavoriteAtIndex(std::size_t index) = 0;
    virtual void moveFavoriteFromIndex(std::size_t from, std::size_t to) = 0;
    virtual std::optional<std::size_t> indexOfFavorite(const pf::Dictionary& favorite) const = 0;
    // Drops entries without a usable identifier and looks incomplete ones up again.
    virtual void cleanFavorites() = 0;
    // A copy without the entries that lack an identifier, a name, a province, a country or a country name.
    virtual pf::Array cleanedFavoritesForArray(const pf::Array& favorites) const = 0;
    virtual void indexFavoritesForCoreSpotlight() = 0;
    virtual void syncFavoritesToWatch() = 0;
    // Looks the own position up again and makes it the location-based favourite; returns at once.
    virtual void updateMyLocation() {}
};

// The device-location wrapper.
class LocationManager {
public:
    virtual ~LocationManager() = default;
    // NO while access is denied or restricted; YES otherwise (also while not yet asked).
    virtual bool locationServicesEnabled() const;
    // The newest fix; none before the first (the wrapper itself keeps it, the shell only reads it).
    // Reading it starts updates when there is none or it is 600 s old or older.
    virtual std::optional<pf::Location> currentLocation() const { return std::nullopt; }
    // On `screen`, the alert that location access is denied or restricted; nothing otherwise.
    virtual void showNoLocationServicesMessageIn(pf::ui::ViewController& screen);
};

// The legacy picture-list feed loader.
class OVPicXMLLoad {
public:
    virtual ~OVPicXMLLoad() = default;
    // Starts the download of the location's country's list of `type`, or of its default kind
    // without a type; it registers `downloadKey` while it runs.
    virtual void loadWithObject(const vbase::LocationResult& location, const std::optional<std::string>& type) = 0;

    // The key a running download is known by: the country id and the type joined by "_"; the
    // loader and the store both build it here, so the two always agree.
    static std::string downloadKey(std::int64_t countryId, const std::optional<std::string>& type);
};

// What the shell needs of the application object and its delegate.
class ApplicationHooks {
public:
    virtual ~ApplicationHooks() = default;
    // The status bar's network activity indicator.
    virtual void setNetworkActivityIndicatorVisible(bool visible) = 0;
    // Whether a picture-list download of that key is running.
    virtual bool downloadOperationsContains(const std::string& key) const = 0;
};

}  // namespace app
