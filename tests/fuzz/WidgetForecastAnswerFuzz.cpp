// Feeds arbitrary bytes to the widget's forecast answer reader, then runs the builder on what it read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "SkyglassWidgetExtension/data/builder/ForecastBuilder.h"
#include "SkyglassWidgetExtension/data/records/ForecastsResponse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pf::Error error;
    auto response = widget::ForecastsResponse::decode(std::span(data, size), &error);
    if (!response) return 0;
    const widget::ForecastBuilder builder(*response, {});
    for (const auto& point : response->zeroSeconds) {
        (void)builder.nowCast(point->validFrom());
        (void)builder.threeHourNowCast(point->validFrom());
        (void)point->timeZone();
    }
    (void)builder.twentyFourHours();
    (void)builder.dailyCast(3);
    (void)response->lastValue();
    return 0;
}
