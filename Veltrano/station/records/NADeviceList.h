#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Veltrano/station/records/NAArchivedData.h"
#include "platform/foundation/TimeZone.h"

namespace app {

// The account's weather stations as the station list's answer last described them, stored
// under "UDDeviceListKey": the answer's body with "modules" replaced by every device's modules,
// devices in order. Answers which devices and modules there are, their names, places, time
// zones and kinds, and picks the current device ("UDCurrentDeviceKey"). Lookups take the first
// entry with a matching "_id"; entries that are no dictionary or lack a text "_id" are skipped.
// One per sandbox.
class NADeviceList : public NAArchivedData {
public:
    static constexpr const char* kMainType = "NAMain";
    static constexpr const char* kOutdoorType = "NAModule1";
    static constexpr const char* kWindGaugeType = "NAModule2";
    static constexpr const char* kRainGaugeType = "NAModule3";
    static constexpr const char* kIndoorType = "NAModule4";
    static constexpr const char* kCurrentDeviceNotification = "NAUDCurrentDeviceNotificationName";

    static NADeviceList& gDeviceList();
    NADeviceList();

    // An answer body (or null): flattens its modules, stores it and picks the current device.
    void setValue(const pf::Value& body);
    void reset() { setValue(pf::Value()); }

    // ---- Current device ----
    std::optional<std::string> currentDeviceId() const;
    void setCurrentDeviceId(const std::string& deviceId);
    bool doesOwnDeviceId(const std::optional<std::string>& deviceId);
    // Makes the first device current when the stored one is not the account's; its identifier, or none.
    std::optional<std::string> setNewCurrentDeviceIdIfNecessary();

    // ---- Queries ----
    pf::Array deviceList();
    pf::Array moduleList();
    // None when there is no device or "devices" is no array.
    std::optional<std::vector<std::string>> deviceIdList();
    std::optional<std::string> nameForDevice(const std::string& deviceId);
    std::optional<std::string> nameForMainModule(const std::string& deviceId);
    std::optional<std::string> nameForModule(const std::string& moduleId);
    // "NAMain" for a device identifier that names no module.
    std::optional<std::string> typeForModule(const std::string& moduleId);
    // Longitude first, latitude second.
    std::optional<pf::Array> locationOfDevice(const std::string& deviceId);
    // 0 when not found.
    double elevationOfDevice(const std::string& deviceId);
    // The system's time zone when the device is not found or names an unknown zone.
    pf::TimeZone timeZoneOfDevice(const std::string& deviceId);
    std::optional<std::vector<std::string>> modulesIdListOfDevice(const std::string& deviceId);
    std::optional<std::string> outdoorModuleIdOfDevice(const std::string& deviceId);
    std::vector<std::string> indoorAdditionalModulesOfDevice(const std::string& deviceId);
    std::vector<std::string> rainGaugeModulesOfDevice(const std::string& deviceId);
    std::vector<std::string> windGaugeModulesOfDevice(const std::string& deviceId);
    // device:hasModule:
    bool deviceHasModule(const std::string& deviceId, const std::string& moduleId);

    // The modules of every device, devices in order.
    static pf::Array flattenedModules(const pf::Value& body);

private:
    // Copies of the entries: the content may be replaced meanwhile.
    std::optional<pf::Value> device(const std::string& deviceId);
    std::optional<pf::Value> module(const std::string& moduleId);
    std::vector<std::string> modulesOfType(const std::string& deviceId, const char* type);
};

}  // namespace app
