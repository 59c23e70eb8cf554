/*
 * Loads a station's history with one request per module and merges the answers into a single
 * dictionary. Asking for the history returns the kept copy and, when that is stale, starts a load.
 * The set of running requests drives the load: both callbacks remove their module's key and then
 * check whether the load is over, and the last one leads to completion. Completion dates the
 * result, puts it in memory and in storage, and then tells the delegate. Storage has one history
 * slot, and the current device key says whose history is in it.
 */
#include "Veltrano/station/history/HistoryDataReceiver.h"

#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/history/HistoryMeasures.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/records/NAUserDataStorer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"

namespace app {

namespace {

NAUserDataStorer& storer() { return NAUserDataStorer::gUserDataStorer(); }

}  // namespace

// The constructor has to be public for make_shared, but its Key parameter is private, so outside
// code comes through here. Shared ownership is required because requests are sent with
// weak_from_this.
std::shared_ptr<HistoryDataReceiver> HistoryDataReceiver::initWithDeviceId(std::string deviceId) {
    return std::make_shared<HistoryDataReceiver>(Key{}, std::move(deviceId));
}

HistoryDataReceiver::HistoryDataReceiver(Key, std::string deviceId) : deviceId_(std::move(deviceId)) {
    const auto current = storer().getUserDataForKey(NAUserDataStorer::kCurrentDeviceKey).stringValue();
    // An absent current device compares unequal to any id, so the first use also goes on to claim
    // the slot.
    if (current == deviceId_) return;
    // The stored history belongs to another station.
    storer().storeData(pf::Value(deviceId_), NAUserDataStorer::kCurrentDeviceKey);
    storer().removeUserDataForKey(NAUserDataStorer::kDeviceHistoryKey);
}

HistoryDataReceiver::~HistoryDataReceiver() {
    // The expired handle still names this loader, so its records are found by identity.
    NAAPI::gUserAPI().cancelRequestsWithDelegate(std::weak_ptr<NAAPIRequestDelegate>(weak_from_this()));
}

std::optional<pf::Dictionary> HistoryDataReceiver::historyDataForCurrentDevice() {
    std::optional<pf::Dictionary> history;
    if (const auto cached = dataCache_.find(deviceId_); cached != dataCache_.end()) {
        history = cached->second;
    } else if (storer().getUserDataForKey(NAUserDataStorer::kCurrentDeviceKey).stringValue() == deviceId_) {
        // Read only while the current device key still names this station, since a loader made
        // later for another station may have taken the slot over.
        const pf::Value kept = storer().getUserDataForKey(NAUserDataStorer::kDeviceHistoryKey);
        if (const auto* stored = kept.dictionary()) {
            history = *stored;
            dataCache_[deviceId_] = *stored;
        }
    }
    const pf::Value* date = history ? pf::find(*history, kDateKey) : nullptr;
    const auto finished = date ? date->dateValue() : std::nullopt;
    // A history without a date counts as stale. One finished 300 s ago is still fresh, one
    // finished 301 s ago is not.
    const bool stale = !finished || pf::Date::now().timeIntervalSinceDate(*finished) > kReloadInterval;
    if (stale && AppDelegate::networkAvailable()) loadHistoryDataForDevice(deviceId_);
    // This is the copy taken before the reload began, so newly loaded data reaches the caller
    // through the delegate, not through this result.
    return history;
}

void HistoryDataReceiver::loadHistoryDataForDevice(const std::string& device) {
    // A call made while requests are running joins that load: clearing here would throw away the
    // answers already collected.
    if (requests_.empty()) {
        historyData_.clear();
        received_ = false;
    }
    sending_ = true;
    auto& devices = NADeviceList::gDeviceList();
    loadMeasuresForDevice(device, std::nullopt, std::string(HistoryMeasures::kIndoorBase));
    const auto indoor = devices.indoorAdditionalModulesOfDevice(device);
    for (const std::string& module : indoor) loadMeasuresForDevice(device, module, std::string(HistoryMeasures::kIndoorAddl));
    // The group already exists when a running load is joined or an answer came in during sending,
    // and assigning the list would then discard its rows. With station S and modules A and B the
    // list starts as S, A, B, so B's answer lands third even if it comes first. A module that
    // fails keeps its placeholder, a record with no "measures".
    if (!historyData_.contains(kIndoorGroup)) {
        // Placeholders in the final order, so answers arriving in any order keep it.
        pf::Array placeholders{pf::Value(pf::Dictionary{{"deviceId", pf::Value(device)}})};
        for (const std::string& module : indoor) placeholders.emplace_back(pf::Dictionary{{"deviceId", pf::Value(module)}});
        historyData_[kIndoorGroup] = std::move(placeholders);
    }
    if (const auto outdoor = devices.outdoorModuleIdOfDevice(device))
        loadMeasuresForDevice(device, outdoor, std::string(HistoryMeasures::kOutdoor));
    // These groups get no placeholders, so with several gauges their records stand in the order
    // the answers arrive.
    for (const std::string& module : devices.rainGaugeModulesOfDevice(device))
        loadMeasuresForDevice(device, module, std::string(HistoryMeasures::kRainGauge));
    for (const std::string& module : devices.windGaugeModulesOfDevice(device))
        loadMeasuresForDevice(device, module, std::string(HistoryMeasures::kWindGauge));
    sending_ = false;
    // Needed for the case where the last answer came in during sending, when the callback's own
    // check was held back by the flag.
    finishIfDone();
}

void HistoryDataReceiver::finishIfDone() {
    if (requests_.empty() && !sending_) completion();
}

void HistoryDataReceiver::loadMeasuresForDevice(const std::string& device, const std::optional<std::string>& module,
                                                const std::optional<std::string>& kind) {
    // The main module has no id of its own here, so its request is tracked under the station's id.
    const std::string key = module.value_or(device);
    if (requests_.contains(key)) return;
    // Entered before sending, so that a callback running inside the send call finds the key to
    // remove.
    requests_.insert(key);
    // Without a module the type is the main indoor one whatever was passed as kind. A module
    // without a kind is treated as outdoor.
    const std::string type = module ? kind.value_or(HistoryMeasures::kOutdoor) : std::string(HistoryMeasures::kIndoorBase);
    pf::Dictionary parameters{{"device_id", pf::Value(device)},
                              {"type", pf::Value(HistoryMeasures::typeTextForType(type))},
                              {"scale", pf::Value(kScale)},
                              {"date_begin", pf::Value(pf::format("%.0f", beginDate(device).timeIntervalSince1970()))}};
    if (module) parameters["module_id"] = pf::Value(*module);
    // The callbacks learn from this dictionary which module and type an answer belongs to.
    const pf::Dictionary userInfo{{kUserInfoDeviceIdKey, pf::Value(key)}, {kUserInfoTypeKey, pf::Value(type)}};
    // The weak handle does not keep the loader alive, so releasing it can end its requests.
    NAAPI::gUserAPI().sendApiRequestWithMethod(kMethod, weak_from_this(), std::move(parameters), userInfo);
}

pf::Date HistoryDataReceiver::beginDate(const std::string& device) const {
    pf::Calendar calendar(NADeviceList::gDeviceList().timeZoneOfDevice(device));
    pf::Calendar::Components back;
    back.day = -kDaysBack;
    const pf::Date now = pf::Date::now();
    // Calendar days are subtracted instead of 14 times 24 hours, so a clock change in between does
    // not shift the day: 20 March 15:40 gives 6 March 00:00 in the station's zone. If the
    // subtraction yields no date, the range starts at today's midnight.
    return calendar.startOfDay(calendar.dateByAdding(back, now).value_or(now));
}

std::vector<int> HistoryDataReceiver::getValidFieldsForType(const std::string& kind) {
    return HistoryMeasures::getScaleDataForType(kind);
}

std::optional<pf::Array> HistoryDataReceiver::parseMeasures(const pf::Value& body, const pf::Value& userInfo) const {
    const auto key = userInfo[kUserInfoDeviceIdKey].stringValue();
    const auto kind = userInfo[kUserInfoTypeKey].stringValue();
    // A result therefore implies that key and type are both present, which the success callback
    // relies on when it dereferences them.
    if (!userInfo.dictionary() || !key || !kind) return std::nullopt;
    return HistoryMeasures::parseMeasures(body, *kind);
}

std::optional<std::string> HistoryDataReceiver::nameFor(const std::string& key, const std::string& kind) const {
    auto& devices = NADeviceList::gDeviceList();
    auto name = kind == HistoryMeasures::kIndoorBase ? devices.nameForMainModule(key) : devices.nameForModule(key);
    if (name) return name;
    const auto& bundle = pf::Bundle::forDeliverable("Veltrano");
    if (kind == HistoryMeasures::kRainGauge) return bundle.localizedString("Rain Gauge");
    if (kind == HistoryMeasures::kWindGauge) return bundle.localizedString("Wind Gauge");
    // Other unnamed modules yield none, and their record is then stored without a "name" entry.
    return std::nullopt;
}

void HistoryDataReceiver::storeRecord(const std::string& key, const std::string& kind, pf::Array rows) {
    const auto group = HistoryMeasures::groupForType(kind);
    if (!group) return;
    pf::Array fields;
    for (const int index : getValidFieldsForType(kind)) fields.emplace_back(index);
    pf::Dictionary record{{"deviceId", pf::Value(key)}, {"fields", pf::Value(std::move(fields))}, {"measures", pf::Value(std::move(rows))}};
    if (const auto name = nameFor(key, kind)) record["name"] = pf::Value(*name);
    pf::Value& list = historyData_[*group];
    // Indexing creates a missing group as a value that is not a list, so it is made one before
    // records are added.
    if (!list.array()) list = pf::Array{};
    const bool main = kind == HistoryMeasures::kIndoorBase;
    // Index 0 matters when the main module answers before the placeholders exist; afterwards its
    // entry is found by id and replaced where it stands.
    addOrReplaceDictionary(record, key, *list.array(), main ? std::optional<std::size_t>(0) : std::nullopt);
}

void HistoryDataReceiver::addOrReplaceDictionary(const pf::Dictionary& record, const std::string& deviceID,
                                                 pf::Array& array, std::optional<std::size_t> index) {
    for (pf::Value& entry : array) {
        if (entry["deviceId"].stringValue() == deviceID) {
            // The entry is replaced whole, so nothing of a placeholder or an earlier answer is
            // merged into the new record.
            entry = pf::Value(record);
            return;
        }
    }
    // Index 0 puts the record before all others. An index equal to the size appends, and so does
    // one beyond the end.
    if (index && *index <= array.size()) {
        array.insert(array.begin() + static_cast<std::ptrdiff_t>(*index), pf::Value(record));
    } else {
        array.emplace_back(record);
    }
}

void HistoryDataReceiver::apiRequestDidSucceedWithBody(const pf::Value& body, const pf::Dictionary& userInfo) {
    const pf::Value info(userInfo);
    const auto key = info[kUserInfoDeviceIdKey].stringValue();
    // Removed before parsing, so an answer that cannot be read still counts as finished and does
    // not hold the load open.
    if (key) requests_.erase(*key);
    if (auto rows = parseMeasures(body, info)) {
        storeRecord(*key, *info[kUserInfoTypeKey].stringValue(), std::move(*rows));
        received_ = true;
    }
    finishIfDone();
}

void HistoryDataReceiver::apiRequestDidFailWithError(int, const pf::Dictionary& userInfo) {
    if (const auto key = pf::Value(userInfo)[kUserInfoDeviceIdKey].stringValue()) requests_.erase(*key);
    // Reported per failed request and under the station's id, not the module's. A load in which
    // some modules fail and others answer thus gives the delegate both failures and, at the end,
    // an update.
    if (auto listener = delegate()) listener->historyDataUpdateFailedForDevice(deviceId_);
    finishIfDone();
}

void HistoryDataReceiver::completion() {
    // Nothing arrived (offline, signed out, every module refused): the kept history stays as
    // it is and undated placeholders are not stored over it, so the next showing reloads.
    if (!received_) return;
    if (!historyData_.empty()) historyData_[kDateKey] = pf::Value(pf::Date::now());
    // A copy, because a load started by the listener during the call below clears the member while
    // the listener may still be reading its argument.
    const pf::Dictionary snapshot = historyData_;
    dataCache_[deviceId_] = snapshot;
    storer().storeData(pf::Value(snapshot), NAUserDataStorer::kDeviceHistoryKey);
    // Written again with the history, since another loader may have claimed the slot during the
    // load and key and history must name the same station.
    storer().storeData(pf::Value(deviceId_), NAUserDataStorer::kCurrentDeviceKey);
    // Told last, so a listener that asks this loader for its history at once already gets the new
    // one.
    if (auto listener = delegate()) listener->historyDataWasUpdatedForDevice(deviceId_, snapshot);
}

}  // namespace app
