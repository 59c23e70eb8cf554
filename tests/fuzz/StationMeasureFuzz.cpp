// Reads arbitrary bytes as a measurement answer of every request kind, stores the rows as the
// history loader does and reads the stored history back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Veltrano/station/history/HistoryMeasures.h"
#include "Veltrano/station/records/NAUserDataStorer.h"
#include "platform/foundation/JSON.h"
#include "tests/fuzz/StationFuzzSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stationfuzz::enterSandbox("station-measure");
    const auto body = pf::JSON::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!body) return 0;
    pf::Dictionary history;
    for (const char* kind : {app::HistoryMeasures::kIndoorBase, app::HistoryMeasures::kIndoorAddl,
                             app::HistoryMeasures::kOutdoor, app::HistoryMeasures::kRainGauge,
                             app::HistoryMeasures::kWindGauge}) {
        auto rows = app::HistoryMeasures::parseMeasures(*body, kind);
        if (rows) history[kind] = pf::Value(std::move(*rows));
    }
    auto& storer = app::NAUserDataStorer::gUserDataStorer();
    storer.storeData(pf::Value(history), app::NAUserDataStorer::kDeviceHistoryKey);
    (void)storer.getUserDataForKey(app::NAUserDataStorer::kDeviceHistoryKey);
    return 0;
}
