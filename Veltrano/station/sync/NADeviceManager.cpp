/*
 * Runs the station sync and keeps the central store's station list in step with the device list. A
 * sync ends in endSync, which rebuilds the list and then notifies for each device. An entry built
 * before its location identifier is known is completed in two later steps:
 * downloadCompleteForService adds the identifier, and searchReceivedForService adds the country
 * when a lookup was needed. Both steps edit a copy of the store's list and publish it only when an
 * entry was touched.
 */
#include "Veltrano/station/sync/NADeviceManager.h"

#include <cmath>

#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/api/StationSettings.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/sync/SyncAssistant.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/LocationStore.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoBaseFramework/data/location/OVPersistantStoreNotFoundException.h"
#include "VeltranoBaseFramework/data/records/Number.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "VeltranoBaseFramework/data/search/GeoServiceKeys.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SandboxShared.h"

namespace app {

namespace {

// A coordinate as the station list states it: a finite number within `limit` degrees.
std::optional<float> coordinate(const pf::Value& value, double limit) {
    const auto number = value.numberValue();
    // The finite check is needed beside the limit, because a NaN compares false and would pass it.
    // The limit itself is allowed: with 180, a value of 180 passes and 180.5 does not.
    if (!number || !std::isfinite(*number) || std::fabs(*number) > limit) return std::nullopt;
    return static_cast<float>(*number);
}

std::optional<std::int64_t> uidOf(const pf::Value& entry) {
    const auto uid = vbase::Number::fromValue(entry["uid"]);
    return uid ? std::optional<std::int64_t>(uid->integerValue()) : std::nullopt;
}

}  // namespace

NADeviceManager& NADeviceManager::sharedManager() {
    return *pf::sandboxShared<NADeviceManager>([] { return create(); });
}

// Works in two steps because weak_from_this yields nothing inside the constructor; the services
// need the manager as their delegate, so they are made once a shared pointer owns it.
std::shared_ptr<NADeviceManager> NADeviceManager::create() {
    auto manager = std::make_shared<NADeviceManager>(Key{});
    manager->makeServices();
    return manager;
}

NADeviceManager::~NADeviceManager() = default;

void NADeviceManager::makeServices() {
    const std::weak_ptr<NADeviceManager> self = weak_from_this();
    locationService_ = vbase::OVLocationIDService::create();
    // The manager owns the services and they get only a weak pointer back, so no ownership cycle
    // forms.
    locationService_->setDelegate(std::weak_ptr<vbase::OVServiceDelegate>(self.lock()));
    geoService_ = std::make_shared<vbase::GeoService>();
    geoService_->setServiceDelegate(std::weak_ptr<vbase::GeoServiceDelegate>(self.lock()));
    // Without the store locationStore_ stays null and the manager goes on; each use of it has to
    // check for that, and unknown places are then looked up each time.
    try {
        locationStore_ = vbase::LocationStore::create();
    } catch (const pf::Exception& exception) {
        pf::Log::write(std::string("The station locations go without the location store: ") + exception.what());
    }
}

// ---- Syncs ---------------------------------------------------------------------------------

void NADeviceManager::sync() {
    if (!NAAPI::gUserAPI().hasAccountRelated() || syncAssistant_) return;
    start();
}

void NADeviceManager::fetchDevices() {
    const auto store = DataStore::current();
    if (!store || !store->netatmoEnabled() || !NAAPI::gUserAPI().isLoggedIn() || !AppDelegate::networkAvailable() ||
        syncAssistant_) {
        return;
    }
    start();
}

void NADeviceManager::start() {
    // Kept before the request leaves: an answer may arrive before the assistant is returned.
    auto assistant = std::make_shared<SyncAssistant>(weak_from_this());
    // The local pointer keeps the assistant alive through its own sync call, even if an early
    // answer makes endSync reset the member.
    syncAssistant_ = assistant;
    assistant->sync();
}

// True before the first sync ends. The limit is exclusive: 300 seconds after the last one gives
// false, 301 gives true. Failed syncs count too, since endSync sets the time for both outcomes.
bool NADeviceManager::needUpdate() const {
    return !lastUpdate_ || pf::Date::now().timeIntervalSinceDate(*lastUpdate_) > kUpdateInterval;
}

void NADeviceManager::syncDidComplete() { endSync(true); }

void NADeviceManager::syncDidFail(int) { endSync(false); }

void NADeviceManager::endSync(bool succeeded) {
    // Cleared first, so an observer of the notices below may start the next sync. The station list
    // is also rebuilt before they go out, so observers find it current.
    syncAssistant_.reset();
    updateStations();
    lastUpdate_ = pf::Date::now();
    const char* name = succeeded ? NADataWasUpdatedNotification : NADataUpdateFailedNotification;
    for (const std::string& id : NADeviceList::gDeviceList().deviceIdList().value_or(std::vector<std::string>{})) {
        pf::NotificationCenter::defaultCenter().post(name, this, {{"deviceId", pf::Value(id)}});
    }
}

// ---- Station locations ------------------------------------------------------------------------

void NADeviceManager::updateStations() {
    const auto store = DataStore::current();
    if (!store) return;
    if (!store->netatmoEnabled() || !store->isNetatmoLoggedIn()) {
        // Disabled or signed out, the list is emptied, but only when it holds something, which
        // spares the store a needless change.
        if (!store->netatmoStations().empty()) store->setNetatmoStations(std::nullopt);
        return;
    }
    pf::Array stations;
    for (const std::string& id : NADeviceList::gDeviceList().deviceIdList().value_or(std::vector<std::string>{})) {
        if (auto entry = stationEntry(id)) stations.push_back(std::move(*entry));
    }
    store->setNetatmoStations(std::move(stations));
}

std::optional<pf::Value> NADeviceManager::stationEntry(const std::string& deviceId) {
    auto& devices = NADeviceList::gDeviceList();
    const auto name = devices.nameForDevice(deviceId);
    const auto location = devices.locationOfDevice(deviceId);
    // The position comes as longitude, then latitude: [2.35, 48.85] gives longitude 2.35 and
    // latitude 48.85. The size is checked before indexing, so a shorter array counts as no
    // position.
    const auto longitude = location && location->size() >= 2 ? coordinate((*location)[0], 180) : std::nullopt;
    const auto latitude = location && location->size() >= 2 ? coordinate((*location)[1], 90) : std::nullopt;
    if (!name || !longitude || !latitude) {
        pf::Log::write("The station " + deviceId + " has no name or no usable position and is not listed");
        return std::nullopt;
    }
    // An identifier of 0 means none is known yet. The station is listed all the same, and
    // downloadCompleteForService tries again later.
    const std::int64_t uid = locationService_->findLocationIdForLat(*latitude, *longitude);
    auto record = locationResultForID(uid);
    record->setName(*name);
    record->setDeviceId(deviceId);
    record->setLatitude(vbase::Number(*latitude));
    record->setLongitude(vbase::Number(*longitude));
    record->setTimezone(devices.timeZoneOfDevice(deviceId).name());
    // A record that cannot be turned into a dictionary costs only this station; updateStations
    // goes on with the others.
    try {
        return pf::Value(record->asDict());
    } catch (const pf::Exception& exception) {
        pf::Log::write("The station " + deviceId + " is not listed: " + exception.what());
        return std::nullopt;
    }
}

std::shared_ptr<vbase::LocationResult> NADeviceManager::locationResultForID(std::int64_t uid) {
    // The identifier is left unset rather than set to 0, because downloadCompleteForService picks
    // the entries whose "uid" is null.
    if (uid == 0) return std::make_shared<vbase::LocationResult>();
    auto record = locationStore_ ? locationStore_->locationForID(uid) : nullptr;
    if (!record) {
        record = std::make_shared<vbase::LocationResult>();
        // The caller gets the empty record at once; the answer reaches searchReceivedForService,
        // which finds the station again by this identifier.
        geoService_->startLocationLookupForID(uid);
    }
    record->setUid(vbase::Number(uid));
    return record;
}

void NADeviceManager::publish(pf::Array stations) {
    if (auto store = DataStore::current()) store->replaceNetatmoStations(std::move(stations));
    pf::NotificationCenter::defaultCenter().post(OVFavoritesUpdated, this);
}

void NADeviceManager::downloadCompleteForService(const pf::Object& service) {
    // Compares identity, so only the manager's own grid service gets past this line.
    if (&service != locationService_.get()) return;
    const auto store = DataStore::current();
    if (!store) return;
    pf::Array stations = store->netatmoStations();
    bool filled = false;
    for (pf::Value& entry : stations) {
        // Entries that already have an identifier are left alone, so a repeated download does not
        // redo them.
        if (!entry.dictionary() || !entry["uid"].isNull()) continue;
        const auto latitude = coordinate(entry["latitude"], 90);
        const auto longitude = coordinate(entry["longitude"], 180);
        if (!latitude || !longitude) continue;
        const std::int64_t uid = locationService_->findLocationIdForLat(*latitude, *longitude);
        // Still no identifier for this position: the entry stays as it is and can be filled after
        // another download.
        if (uid == 0) continue;
        pf::Dictionary updated = *entry.dictionary();
        updated["uid"] = pf::Value(uid);
        const auto record = locationResultForID(uid);
        // A country of 0 counts as unknown and is not written. A place that was not in the
        // location store has none yet either; its lookup has just been started.
        if (const auto country = record->country(); country && country->integerValue() != 0)
            updated["country"] = country->toValue();
        entry = pf::Value(std::move(updated));
        filled = true;
    }
    if (filled) publish(std::move(stations));
}

void NADeviceManager::searchReceivedForService(const pf::Object&, const pf::Dictionary& result) {
    const pf::Value answer(result);
    // Answers to other kinds of search are ignored.
    if (answer[vbase::GeoSearchMethodKey].stringValue() != std::optional<std::string>(vbase::GeoSearchMethodLocationLookup))
        return;
    // Only the first city of the answer is used; an empty list or an element of another type ends
    // in the return below.
    const pf::Array* cities = answer[vbase::GeoCityNode].array();
    const auto location = cities && !cities->empty() ? cities->front().objectAs<vbase::LocationResult>() : nullptr;
    const auto uid = location ? location->uid() : std::nullopt;
    const auto store = DataStore::current();
    if (!uid || uid->integerValue() == 0 || !store) return;
    pf::Array stations = store->netatmoStations();
    bool matched = false;
    // Runs through the whole list without stopping at a match, since several stations may share
    // one identifier.
    for (pf::Value& entry : stations) {
        const auto entryUid = entry.dictionary() ? uidOf(entry) : std::nullopt;
        if (!entryUid || *entryUid != uid->integerValue()) continue;
        pf::Dictionary updated = *entry.dictionary();
        if (const auto country = location->country()) updated["country"] = country->toValue();
        entry = pf::Value(std::move(updated));
        // Stored only when a listed station uses the place, so that locationResultForID can find
        // it next time without another lookup.
        if (locationStore_) locationStore_->addLocation(*location);
        matched = true;
    }
    if (matched) publish(std::move(stations));
}

// ---- Service answers --------------------------------------------------------------------------

std::optional<std::string> NADeviceManager::serverForService(const pf::Object& service) {
    // One delegate serves both services, so the service's type decides the host. The settings are
    // read anew on each call, and a service of another type gets none.
    const AppSettings settings = StationSettings::applicationSettings();
    if (dynamic_cast<const vbase::OVLocationIDService*>(&service)) return settings.locationIDHost;
    if (dynamic_cast<const vbase::GeoService*>(&service)) return settings.weatherHost;
    return std::nullopt;
}

// Chooses by type as serverForService does; a new kind of service needs a branch in both.
std::optional<std::string> NADeviceManager::pathForService(const pf::Object& service) {
    if (dynamic_cast<const vbase::OVLocationIDService*>(&service)) return std::string(AppDelegate::kLocationIDServicePath);
    if (dynamic_cast<const vbase::GeoService*>(&service)) return std::string(AppDelegate::kGeoServicePath);
    return std::nullopt;
}

}  // namespace app
