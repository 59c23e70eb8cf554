#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Veltrano/station/api/NAAPIRequestDelegate.h"
#include "Veltrano/station/history/HistoryDataReceiverDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace app {

// Loads one station's measurement history of the last 14 days (from local midnight in the
// station's zone, in three-hour steps): one "getmeasure" request per module (main, additional
// indoor, outdoor, rain and wind gauges), each answer turned into rows, collected into one
// history dictionary by group ("indoor", "outdoor", "rainGauge", "windGauge", and "date" when
// done). The newest history of the current device is kept in memory and in the user defaults
// and shown at once; it is reloaded when missing or older than 300 s. Releasing the loader
// cancels its requests. Main thread only; make it with `initWithDeviceId`.
class HistoryDataReceiver : public NAAPIRequestDelegate, public std::enable_shared_from_this<HistoryDataReceiver> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr const char* kMethod = "getmeasure";
    static constexpr const char* kScale = "3hours";
    static constexpr int kDaysBack = 14;
    static constexpr double kReloadInterval = 300;
    static constexpr const char* kUserInfoDeviceIdKey = "kRequestUserInfoDeviceId";
    static constexpr const char* kUserInfoTypeKey = "kRequestUserInfoType";
    static constexpr const char* kIndoorGroup = "indoor";
    static constexpr const char* kDateKey = "date";

    // A loader for the station; a station other than the current device becomes current and
    // the stored history of the other is dropped.
    static std::shared_ptr<HistoryDataReceiver> initWithDeviceId(std::string deviceId);
    HistoryDataReceiver(Key, std::string deviceId);
    ~HistoryDataReceiver() override;
    HistoryDataReceiver(const HistoryDataReceiver&) = delete;
    HistoryDataReceiver& operator=(const HistoryDataReceiver&) = delete;

    const std::string& deviceId() const { return deviceId_; }
    std::shared_ptr<HistoryDataReceiverDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HistoryDataReceiverDelegate> delegate) { delegate_ = std::move(delegate); }

    // The history to show now (the cached or stored one, maybe none or old); starts a reload
    // when online and it is missing, undated or older than 300 s.
    std::optional<pf::Dictionary> historyDataForCurrentDevice();
    void loadHistoryDataForDevice(const std::string& device);

    void apiRequestDidSucceedWithBody(const pf::Value& body, const pf::Dictionary& userInfo) override;
    void apiRequestDidFailWithError(int code, const pf::Dictionary& userInfo) override;

    // ---- Steps ----
    // One module's request, unless one runs for it; no module: the main module.
    void loadMeasuresForDevice(const std::string& device, const std::optional<std::string>& module,
                               const std::optional<std::string>& kind);
    // Local midnight of the station's day 14 days back.
    pf::Date beginDate(const std::string& device) const;
    std::optional<pf::Array> parseMeasures(const pf::Value& body, const pf::Value& userInfo) const;
    static std::vector<int> getValidFieldsForType(const std::string& kind);
    // Replaces the first entry of `array` with that "deviceId", else inserts at `index` (appends without).
    static void addOrReplaceDictionary(const pf::Dictionary& record, const std::string& deviceID, pf::Array& array,
                                       std::optional<std::size_t> index = std::nullopt);
    // Ends a load, once: the history is dated, cached, stored and handed to the delegate. A load
    // in which no module answered leaves the kept history as it was (its failures were told).
    void completion();

    const pf::Dictionary& historyData() const { return historyData_; }
    const std::set<std::string>& requests() const { return requests_; }

private:
    std::optional<std::string> nameFor(const std::string& key, const std::string& kind) const;
    void storeRecord(const std::string& key, const std::string& kind, pf::Array rows);

    const std::string deviceId_;
    std::weak_ptr<HistoryDataReceiverDelegate> delegate_;
    // Ends the load once its last request is over; not while its requests are still being
    // sent, since a request that fails at once would otherwise end it once per module.
    void finishIfDone();

    std::map<std::string, pf::Dictionary> dataCache_;
    pf::Dictionary historyData_;
    std::set<std::string> requests_;
    bool sending_ = false;
    // Whether any module answered with rows in the running load: without one, the kept
    // history is not replaced by placeholders.
    bool received_ = false;
};

}  // namespace app
