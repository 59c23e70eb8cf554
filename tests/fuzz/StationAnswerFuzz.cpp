// Feeds a status and arbitrary answer bytes to the station API's response serializer, maps a
// refusal to its station code, and reads an accepted answer's body as the station list does,
// down to each device's station entry. The entry asks the location services for the station's
// place; the sandbox's central store answers them with hosts on a closed loopback port, so
// nothing is looked up or leaves the machine.
#include <cstddef>
#include <cstdint>

#include "ClosedHosts.h"
#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/api/NAErrorCode.h"
#include "Veltrano/station/api/NAJSONResponseSerializer.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/records/NAUser.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "tests/fuzz/StationFuzzSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stationfuzz::enterSandbox("station-answer");
    closedhosts::store();
    if (size < 1) return 0;
    // The first byte picks the status: 200 mostly, else a redirect, refusal or server failure.
    const int status = stationfuzz::statusOf(data[0]);
    const pf::Data bytes(data + 1, data + size);
    const pf::HTTPURLResponse response("https://api.example.org/api/getstationsdata", status,
                                       {{"Content-Type", "application/json"}}, static_cast<std::int64_t>(bytes.size()));
    static const auto serializer = app::NAJSONResponseSerializer::serializerWithReadingOptions({.allowFragments = true});
    pf::Error error;
    const auto object = serializer->responseObjectForResponse(response, bytes, &error);
    if (!object) {
        (void)app::NAErrorCode::NAErrorCodeDescription(app::NAErrorCode::NAErrorCodeFromNSError(error));
        return 0;
    }
    const pf::Value body = app::NAAPI::bodyFromResponseBody(*object);
    app::NAUser::globalUser().setValue(body);
    auto& list = app::NADeviceList::gDeviceList();
    list.setValue(body);
    for (const std::string& id : list.deviceIdList().value_or(std::vector<std::string>{})) {
        (void)list.nameForDevice(id);
        (void)list.locationOfDevice(id);
        (void)list.elevationOfDevice(id);
        (void)list.timeZoneOfDevice(id);
        (void)list.outdoorModuleIdOfDevice(id);
        (void)app::NADeviceManager::sharedManager().stationEntry(id);
        for (const std::string& module : list.modulesIdListOfDevice(id).value_or(std::vector<std::string>{}))
            (void)list.typeForModule(module);
    }
    return 0;
}
