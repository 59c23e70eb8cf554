// Feeds arbitrary bytes to the widget's sunrise-sunset answer reader and judges night by what it read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "SkyglassWidgetExtension/data/builder/ForecastBuilder.h"
#include "SkyglassWidgetExtension/data/records/SunPositionResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pf::Error error;
    auto lists = widget::SunPositionResponse::decodeAnswer(std::span(data, size), &error);
    if (!lists) return 0;
    for (const auto& [name, records] : *lists) {
        const widget::ForecastBuilder builder({}, records);
        for (const auto& record : records) {
            if (record.officialSunriseTime) (void)builder.isNight(*record.officialSunriseTime);
            (void)record.encoded();
        }
    }
    return 0;
}
