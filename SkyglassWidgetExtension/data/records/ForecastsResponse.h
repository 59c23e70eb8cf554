#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "SkyglassWidgetExtension/data/records/OneHour.h"
#include "SkyglassWidgetExtension/data/records/SixHours.h"
#include "SkyglassWidgetExtension/data/records/ThreeHours.h"
#include "SkyglassWidgetExtension/data/records/TwelveHours.h"
#include "SkyglassWidgetExtension/data/records/TwentyFourHours.h"
#include "SkyglassWidgetExtension/data/records/ZeroSeconds.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace widget {

// The decoded forecast answer: the elements of "forecasts" sorted by period into six lists, in
// answer order. Copies share the records.
struct ForecastsResponse {
    std::vector<std::shared_ptr<const ZeroSeconds>> zeroSeconds;
    std::vector<std::shared_ptr<const OneHour>> oneHour;
    std::vector<std::shared_ptr<const ThreeHours>> threeHours;
    std::vector<std::shared_ptr<const SixHours>> sixHours;
    std::vector<std::shared_ptr<const TwelveHours>> twelveHours;
    std::vector<std::shared_ptr<const TwentyFourHours>> twentyFourHours;

    // All or nothing: the first bad element fails the whole answer.
    static std::optional<ForecastsResponse> decodeValue(const pf::Value& answer, pf::Error* error);
    static std::optional<ForecastsResponse> decode(std::span<const std::uint8_t> json, pf::Error* error);

    // validFrom of the last twenty-four-hour record.
    std::optional<pf::Date> lastValue() const;

    bool operator==(const ForecastsResponse& other) const;
};

// Records compared one by one by the record rule; lists sharing their storage are equal at once.
template <class Record>
bool sameRecords(const std::vector<std::shared_ptr<const Record>>& a,
                 const std::vector<std::shared_ptr<const Record>>& b) {
    if (a.size() != b.size()) return false;
    if (a.data() == b.data()) return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(*a[i] == *b[i])) return false;
    return true;
}

}  // namespace widget
