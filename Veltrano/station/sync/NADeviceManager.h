#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Veltrano/station/sync/SyncAssistantDelegate.h"
#include "VeltranoBaseFramework/data/protocols/GeoServiceDelegate.h"
#include "platform/foundation/Date.h"

namespace vbase {
class GeoService;
class LocationResult;
class LocationStore;
class OVLocationIDService;
}  // namespace vbase

namespace app {

class SyncAssistant;

// Decides when the station list is synchronised and turns the account's devices into the
// station locations the central store lists beside the favourites: each with the device's name,
// position (as 32-bit floats), time zone, and the location identifier and country of the
// nearest place, filled in as the offline grid and the location lookup deliver them. After each
// sync it tells every device's update or failure. One sync at a time. One per sandbox; main
// thread only.
class NADeviceManager : public SyncAssistantDelegate,
                        public vbase::GeoServiceDelegate,
                        public std::enable_shared_from_this<NADeviceManager> {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr double kUpdateInterval = 300;

    static NADeviceManager& sharedManager();
    // A manager of its own with its location services (a relaunch).
    static std::shared_ptr<NADeviceManager> create();
    explicit NADeviceManager(Key) {}
    ~NADeviceManager() override;

    // A sync when an account is linked and none runs (also offline or while disabled).
    void sync();
    // A sync when the integration is enabled, the client signed in, the network available and none runs.
    void fetchDevices();
    bool needUpdate() const;
    const std::optional<pf::Date>& lastUpdate() const { return lastUpdate_; }
    bool isSyncing() const { return syncAssistant_ != nullptr; }

    void syncDidComplete() override;
    void syncDidFail(int code) override;

    std::optional<std::string> serverForService(const pf::Object& service) override;
    std::optional<std::string> pathForService(const pf::Object& service) override;
    // The grid tile arrived: stations without an identifier get theirs.
    void downloadCompleteForService(const pf::Object& service) override;
    // A lookup arrived: the stations of that identifier get its country.
    void searchReceivedForService(const pf::Object& service, const pf::Dictionary& result) override;

    // Rebuilds the central store's station list from the device list.
    void updateStations();
    // The stored place of the identifier, or an empty record for which a lookup starts; an
    // empty record without identifier for 0.
    std::shared_ptr<vbase::LocationResult> locationResultForID(std::int64_t uid);
    // The station entry of a device; none (logged) for a device without name or usable position.
    std::optional<pf::Value> stationEntry(const std::string& deviceId);

    const std::shared_ptr<vbase::OVLocationIDService>& locationService() const { return locationService_; }
    const std::shared_ptr<vbase::GeoService>& geoService() const { return geoService_; }
    const std::shared_ptr<vbase::LocationStore>& locationStore() const { return locationStore_; }

private:
    void makeServices();
    void start();
    void endSync(bool succeeded);
    // Replaces the store's list without its notice and posts the manager's own.
    void publish(pf::Array stations);

    std::shared_ptr<SyncAssistant> syncAssistant_;
    std::shared_ptr<vbase::OVLocationIDService> locationService_;
    std::shared_ptr<vbase::GeoService> geoService_;
    std::shared_ptr<vbase::LocationStore> locationStore_;
    std::optional<pf::Date> lastUpdate_;
};

}  // namespace app
