/*
 * Runs the favourites from a device fix to their mirrors and prints the outcome. The fix travels
 * from the location simulator through the location wrapper to the favourites manager, which turns
 * it into the store's smart favourite; two searched cities are then added to the same store. Only
 * after the main loop has run idle are the cloud copy, the search index and the watch context
 * read. Each step relies on the one before, so a wait that runs out or a search without a result
 * ends the report.
 */
#include "tools/host/FavouritesReport.h"

#include <iostream>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "VeltranoBaseFramework/data/search/GeoServiceKeys.h"
#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/favourites/GeoFormatter.h"
#include "Veltrano/favourites/LocationManager.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationSimulator.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/SearchableIndexSimulator.h"
#include "platform/services/WatchSession.h"
#include "platform/services/WatchSimulator.h"
#include "tools/host/HostTexts.h"
#include "tools/host/MainLoopWait.h"

namespace host {
namespace {

// The limit holds for each wait, not for the report: the device location, the lookup and two
// searches can take about 40 seconds together.
constexpr double kLimitSeconds = 10;
constexpr double kPotsdamLatitude = 52.3906;
constexpr double kPotsdamLongitude = 13.0645;

// Tolerates incomplete entries: a dictionary named Hamburg without a uid gives "Hamburg (no uid)",
// one without a text name starts with "?", and a value that is no dictionary is shown by its own
// description.
std::string describe(const pf::Value& favourite) {
    const auto* dict = favourite.dictionary();
    if (!dict) return favourite.description();
    const pf::Value* uid = pf::find(*dict, "uid");
    const pf::Value* name = pf::find(*dict, "name");
    return (name && name->string() ? *name->string() : std::string("?")) + " (" +
           (uid ? uid->description() : std::string("no uid")) + ")";
}

// A null pointer, a value that is no array and an empty array are all printed as "nothing".
void printList(std::ostream& out, const std::string& title, const pf::Value* list) {
    out << "  " << title << ":";
    if (!list || !list->array() || list->array()->empty()) {
        out << " " << HostTexts::text("nothing") << "\n";
        return;
    }
    for (const auto& entry : *list->array()) out << "\n    " << describe(entry);
    out << "\n";
}

// The first city the location search finds for `name`.
std::shared_ptr<vbase::LocationResult> searched(const std::string& server, const std::string& name) {
    auto service = std::make_shared<vbase::GeoService>();
    service->setSearchServer(server);
    service->setSearchPath(std::string(app::FavoritesManager::kSearchPath));
    bool answered = false;
    std::shared_ptr<vbase::LocationResult> found;
    service->searchForName(name, 0, [&](std::optional<pf::Dictionary> result, pf::Error error) {
        // Set before the result is examined, so that an error or an empty list also ends the wait;
        // found then stays null and the caller names the missing city.
        answered = true;
        const pf::Value* cities = result ? pf::find(*result, vbase::GeoCityNode) : nullptr;
        if (error || !cities || !cities->array() || cities->array()->empty()) return;
        // The entry may hold a finished LocationResult or a plain dictionary; the dictionary is
        // converted only when the object is not there.
        found = cities->array()->front().objectAs<vbase::LocationResult>();
        if (!found && cities->array()->front().dictionary())
            found = vbase::LocationResult::locationResultWithDict(*cities->array()->front().dictionary());
    });
    if (!MainLoopWait::until([&] { return answered; }, kLimitSeconds, "the location search")) return nullptr;
    return found;
}

}  // namespace

FavouritesReport::FavouritesReport(std::string server) : server_(std::move(server)) {}

bool FavouritesReport::print(std::ostream& out) const {
    out << "\n" << HostTexts::text("Favourites") << "\n";
    auto& store = app::DataStore::sharedManager();
    auto& manager = store.favoritesManager();
    // The watch is set up before any favourite changes, so that those changes meet a paired watch
    // with its app installed.
    pf::WatchSimulator watch;
    watch.setSupported(true);
    watch.setPaired(true);
    watch.setWatchAppInstalled(true);

    // The device reports Potsdam; the wrapper takes it and the manager looks the place up.
    auto device = pf::LocationSimulator::current();
    // Only an undecided status is changed; an access decision made earlier stays as it is.
    if (device->authorizationStatus() == pf::LocationAuthorizationStatus::NotDetermined)
        device->setAuthorizationStatus(pf::LocationAuthorizationStatus::AuthorizedWhenInUse);
    auto& wrapper = app::LocationManager::shared();
    // The wrapper asks for an update before the device reports. The delivery's own error is
    // discarded, and the wait below judges by the wrapper's location alone.
    wrapper.updateLocationIfStale();
    (void)device->deliverLocations({pf::Location({kPotsdamLatitude, kPotsdamLongitude}, 34, 65, 10, pf::Date::now())});
    if (!MainLoopWait::until([&] { return wrapper.currentLocationOrNil().has_value(); }, kLimitSeconds, "the device location"))
        return false;
    const auto fix = *wrapper.currentLocationOrNil();
    out << "  " << HostTexts::text("Device position") << ": "
        << app::GeoFormatter::formatWithLatLon(fix.coordinate().latitude, fix.coordinate().longitude) << "\n";
    // The old favourite is remembered because one left from earlier would pass a plain null check
    // at once; the wait needs a different one.
    const auto before = store.smartFavorite();
    manager.updateMyLocation();
    if (!MainLoopWait::until([&] { return store.smartFavorite() && store.smartFavorite() != before; }, kLimitSeconds,
                             "the own place's lookup"))
        return false;
    out << "  " << HostTexts::text("Location-based favourite") << ": " << store.smartFavorite()->name().value_or("?")
        << "\n";

    // The cities are handled one after the other, so when München is not found Hamburg has already
    // been added.
    for (const char* name : {"Hamburg", "München"}) {
        auto place = searched(server_, name);
        if (!place) {
            std::cerr << "host: the location search found no " << name << "\n";
            return false;
        }
        store.addFavorite(place->asDict());
    }
    // Runs the work queued by the additions before the mirrors are read.
    pf::RunLoop::main().runUntilIdle();

    const pf::Value cloud = pf::KeyValueStore::defaultStore().objectForKey(app::FavoritesManager::kCloudKey);
    printList(out, HostTexts::text("Cloud copy"), &cloud);
    out << "  " << HostTexts::text("Search index") << ":";
    for (const auto& item : pf::SearchableIndexSimulator().items()) out << " " << item.uniqueIdentifier;
    out << "\n";
    const auto context = pf::WatchSession::defaultSession().applicationContext();
    // A context without this entry gives a null pointer, which printList accepts.
    printList(out, HostTexts::text("Watch context"), pf::find(context, "favorites"));
    return true;
}

}  // namespace host
