/*
 * Turns a station list answer into a stored record and answers lookups from it. setValue stores
 * the answer with one flattened module list and only then checks the current device, so that check
 * runs against the new content. Each query takes its own snapshot, so two queries in a row may see
 * different contents when a write falls between them. Questions about a kind go from the device's
 * own module identifiers to typeForModule, which searches the flattened list. The current device's
 * identifier is not part of this record; it lives under its own key in NAUserDataStorer.
 */
#include "Veltrano/station/records/NADeviceList.h"

#include <algorithm>

#include "Veltrano/station/records/NAUserDataStorer.h"
#include "platform/foundation/SandboxShared.h"

namespace app {

namespace {

// The result points into the entry and is good only while the entry lives. An entry that is no
// dictionary gives null before "_id" is looked up.
const std::string* identifierOf(const pf::Value& entry) {
    return entry.dictionary() ? entry["_id"].string() : nullptr;
}

// A null list and a value that is no array both count as an empty list. The result points into the
// list, so the caller has to keep the snapshot it came from.
const pf::Value* firstWithId(const pf::Value* list, const std::string& id) {
    const pf::Array* entries = list ? list->array() : nullptr;
    if (!entries) return nullptr;
    for (const pf::Value& entry : *entries) {
        const std::string* found = identifierOf(entry);
        if (found && *found == id) return &entry;
    }
    return nullptr;
}

// An unknown entry and an entry without the text both end as none, so callers of the name getters
// cannot tell the two apart.
std::optional<std::string> textOf(const std::optional<pf::Value>& entry, const char* key) {
    return entry ? (*entry)[key].stringValue() : std::nullopt;
}

// Borrows from the content without sharing ownership. Callers keep the snapshot in a local
// variable for as long as they use the result.
const pf::Value* member(const std::shared_ptr<const pf::Dictionary>& content, const char* key) {
    return content ? pf::find(*content, key) : nullptr;
}

}  // namespace

NADeviceList& NADeviceList::gDeviceList() {
    return *pf::sandboxShared<NADeviceList>([] { return std::make_shared<NADeviceList>(); });
}

NADeviceList::NADeviceList() : NAArchivedData(NAUserDataStorer::kDeviceListKey) {}

// Devices A with [m1, m2], B without a module array and C with [m3] give [m1, m2, m3]. Duplicates
// stay in; lookups by identifier take the first.
pf::Array NADeviceList::flattenedModules(const pf::Value& body) {
    pf::Array modules;
    const pf::Array* devices = body["devices"].array();
    if (!devices) return modules;
    for (const pf::Value& device : *devices) {
        const pf::Array* own = device["modules"].array();
        if (own) modules.insert(modules.end(), own->begin(), own->end());
    }
    return modules;
}

void NADeviceList::setValue(const pf::Value& body) {
    const pf::Dictionary* fields = body.dictionary();
    if (!fields) {
        setData(std::nullopt);
    } else {
        pf::Dictionary content = *fields;
        // Overwrites a top-level "modules" the answer may carry. The arrays inside the devices
        // stay as they were, and modulesIdListOfDevice reads those.
        content["modules"] = flattenedModules(body);
        setData(std::move(content));
    }
    // Has to follow setData, because it reads the record back. After an empty record it finds no
    // candidate and leaves the stored current identifier as it is.
    setNewCurrentDeviceIdIfNecessary();
}

// ---- Current device -----------------------------------------------------------------------

std::optional<std::string> NADeviceList::currentDeviceId() const {
    return NAUserDataStorer::gUserDataStorer().getUserDataForKey(NAUserDataStorer::kCurrentDeviceKey).stringValue();
}

// The identifier is not checked against the device list; setNewCurrentDeviceIdIfNecessary does
// that check. The storer sets the value before it posts the notice, so an observer that asks for
// currentDeviceId gets the new one.
void NADeviceList::setCurrentDeviceId(const std::string& deviceId) {
    auto& storer = NAUserDataStorer::gUserDataStorer();
    storer.storeData(pf::Value(deviceId), NAUserDataStorer::kCurrentDeviceKey, true, std::string(kCurrentDeviceNotification));
    storer.synchronize();
}

bool NADeviceList::doesOwnDeviceId(const std::optional<std::string>& deviceId) {
    if (!deviceId) return false;
    const auto ids = deviceIdList();
    return ids && std::find(ids->begin(), ids->end(), *deviceId) != ids->end();
}

// With devices [a, b], a stored c is replaced by a, and a is returned; a stored b stays and none
// is returned. None therefore means that nothing was changed, not that there is no current device.
std::optional<std::string> NADeviceList::setNewCurrentDeviceIdIfNecessary() {
    if (doesOwnDeviceId(currentDeviceId())) return std::nullopt;
    const auto ids = deviceIdList();
    if (!snapshot() || !ids || ids->empty()) return std::nullopt;
    setCurrentDeviceId(ids->front());
    return ids->front();
}

// ---- Queries --------------------------------------------------------------------------------

pf::Array NADeviceList::deviceList() {
    // Holding the shared pointer keeps the array alive until it is copied, even if setData
    // replaces the content meanwhile.
    const auto content = snapshot();
    const pf::Value* devices = member(content, "devices");
    return devices && devices->array() ? *devices->array() : pf::Array{};
}

pf::Array NADeviceList::moduleList() {
    const auto content = snapshot();
    const pf::Value* modules = member(content, "modules");
    return modules && modules->array() ? *modules->array() : pf::Array{};
}

std::optional<std::vector<std::string>> NADeviceList::deviceIdList() {
    const auto content = snapshot();
    const pf::Value* devices = member(content, "devices");
    if (!devices || !devices->array()) return std::nullopt;
    std::vector<std::string> ids;
    for (const pf::Value& device : *devices->array()) {
        const std::string* id = identifierOf(device);
        // A device listed twice counts once, as its first entry.
        if (id && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
    }
    // A list whose entries all lack an identifier reads like no list at all, so a returned vector
    // has at least one element.
    if (ids.empty()) return std::nullopt;
    return ids;
}

std::optional<pf::Value> NADeviceList::device(const std::string& deviceId) {
    const auto content = snapshot();
    const pf::Value* found = firstWithId(member(content, "devices"), deviceId);
    return found ? std::optional<pf::Value>(*found) : std::nullopt;
}

std::optional<pf::Value> NADeviceList::module(const std::string& moduleId) {
    const auto content = snapshot();
    const pf::Value* found = firstWithId(member(content, "modules"), moduleId);
    return found ? std::optional<pf::Value>(*found) : std::nullopt;
}

std::optional<std::string> NADeviceList::nameForDevice(const std::string& deviceId) {
    return textOf(device(deviceId), "station_name");
}

std::optional<std::string> NADeviceList::nameForMainModule(const std::string& deviceId) {
    return textOf(device(deviceId), "module_name");
}

std::optional<std::string> NADeviceList::nameForModule(const std::string& moduleId) {
    return textOf(module(moduleId), "module_name");
}

// Modules are searched first, and the main type is given only when no module has the identifier. A
// module that is found but has no type gives none, not "NAMain".
std::optional<std::string> NADeviceList::typeForModule(const std::string& moduleId) {
    if (const auto found = module(moduleId)) return textOf(found, "type");
    if (device(moduleId)) return std::string(kMainType);
    return std::nullopt;
}

// Hands the array out as stored: neither its length nor its elements are checked here, so a caller
// must do so before indexing, as NADeviceManager::stationEntry does.
std::optional<pf::Array> NADeviceList::locationOfDevice(const std::string& deviceId) {
    const auto found = device(deviceId);
    if (!found) return std::nullopt;
    const pf::Array* location = (*found)["place"]["location"].array();
    if (!location) return std::nullopt;
    return *location;
}

// A result of 0 may be a real altitude or a missing one.
double NADeviceList::elevationOfDevice(const std::string& deviceId) {
    const auto found = device(deviceId);
    if (!found) return 0;
    return (*found)["place"]["altitude"].numberValue().value_or(0);
}

// A missing device, a missing name and a name that gives no zone all fall through to the default
// zone, so the caller gets a usable zone in each case.
pf::TimeZone NADeviceList::timeZoneOfDevice(const std::string& deviceId) {
    const auto found = device(deviceId);
    const auto name = found ? (*found)["place"]["timezone"].stringValue() : std::nullopt;
    const auto zone = name ? pf::TimeZone::named(*name) : std::nullopt;
    return zone ? *zone : pf::TimeZone::defaultTimeZone();
}

// None means the device is unknown; an empty vector means it is known but lists no modules.
std::optional<std::vector<std::string>> NADeviceList::modulesIdListOfDevice(const std::string& deviceId) {
    const auto found = device(deviceId);
    if (!found) return std::nullopt;
    std::vector<std::string> ids;
    const pf::Array* modules = (*found)["modules"].array();
    if (!modules) return ids;
    for (const pf::Value& entry : *modules) {
        // An entry may be the identifier itself or a dictionary with an "_id"; other entries are
        // skipped. ["m1", {"_id": "m2"}, 5] gives [m1, m2].
        if (const auto* text = entry.string()) {
            ids.push_back(*text);
        } else if (const std::string* id = identifierOf(entry)) {
            ids.push_back(*id);
        }
    }
    return ids;
}

std::vector<std::string> NADeviceList::modulesOfType(const std::string& deviceId, const char* type) {
    std::vector<std::string> matching;
    for (const std::string& id : modulesIdListOfDevice(deviceId).value_or(std::vector<std::string>{})) {
        // An unknown kind is none, which equals no type, so such modules drop out without a check
        // of their own. The matches keep the device's module order.
        if (typeForModule(id) == std::optional<std::string>(type)) matching.push_back(id);
    }
    return matching;
}

// With several outdoor modules the first in the device's order is taken.
std::optional<std::string> NADeviceList::outdoorModuleIdOfDevice(const std::string& deviceId) {
    const auto outdoor = modulesOfType(deviceId, kOutdoorType);
    if (outdoor.empty()) return std::nullopt;
    return outdoor.front();
}

std::vector<std::string> NADeviceList::indoorAdditionalModulesOfDevice(const std::string& deviceId) {
    return modulesOfType(deviceId, kIndoorType);
}

std::vector<std::string> NADeviceList::rainGaugeModulesOfDevice(const std::string& deviceId) {
    return modulesOfType(deviceId, kRainGaugeType);
}

std::vector<std::string> NADeviceList::windGaugeModulesOfDevice(const std::string& deviceId) {
    return modulesOfType(deviceId, kWindGaugeType);
}

bool NADeviceList::deviceHasModule(const std::string& deviceId, const std::string& moduleId) {
    const auto ids = modulesIdListOfDevice(deviceId);
    return ids && std::find(ids->begin(), ids->end(), moduleId) != ids->end();
}

}  // namespace app
