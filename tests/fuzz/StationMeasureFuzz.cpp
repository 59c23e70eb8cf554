// Reads arbitrary bytes as a measurement answer of every request kind, stores the rows as the
// history loader does and reads the stored history back; then hands the same answer to a
// loader, module by module, down to its completion and the history it shows.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Veltrano/station/history/HistoryDataReceiver.h"
#include "Veltrano/station/history/HistoryMeasures.h"
#include "Veltrano/station/records/NAUserDataStorer.h"
#include "platform/foundation/JSON.h"
#include "tests/fuzz/StationFuzzSandbox.h"

namespace {

constexpr const char* kDevice = "70:ee:50:00:00:01";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stationfuzz::enterSandbox("station-measure");
    const auto body = pf::JSON::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!body) return 0;
    const char* kinds[] = {app::HistoryMeasures::kIndoorBase, app::HistoryMeasures::kIndoorAddl,
                           app::HistoryMeasures::kOutdoor, app::HistoryMeasures::kRainGauge,
                           app::HistoryMeasures::kWindGauge};
    pf::Dictionary history;
    for (const char* kind : kinds) {
        auto rows = app::HistoryMeasures::parseMeasures(*body, kind);
        if (rows) history[kind] = pf::Value(std::move(*rows));
    }
    auto& storer = app::NAUserDataStorer::gUserDataStorer();
    storer.storeData(pf::Value(history), app::NAUserDataStorer::kDeviceHistoryKey);
    (void)storer.getUserDataForKey(app::NAUserDataStorer::kDeviceHistoryKey);

    auto loader = app::HistoryDataReceiver::initWithDeviceId(kDevice);
    int module = 0;
    for (const char* kind : kinds) {
        const std::string key = kind == std::string(app::HistoryMeasures::kIndoorBase) ? std::string(kDevice)
                                                                                        : "02:00:00:00:00:0" + std::to_string(module++);
        loader->apiRequestDidSucceedWithBody(*body, {{app::HistoryDataReceiver::kUserInfoDeviceIdKey, pf::Value(key)},
                                                     {app::HistoryDataReceiver::kUserInfoTypeKey, pf::Value(kind)}});
    }
    // A user info of the wrong shape is an answer to nothing.
    loader->apiRequestDidSucceedWithBody(*body, {{app::HistoryDataReceiver::kUserInfoTypeKey, *body}});
    (void)loader->historyDataForCurrentDevice();
    return 0;
}
