/*
 * Pure functions on weather codes and step times, with no shared state, so the result depends on
 * the arguments alone.
 */
#include "VeltranoBaseFramework/data/records/WeatherRules.h"

namespace vbase {

namespace {
constexpr std::int64_t kCelestialStep = 1'000'000;
constexpr std::int64_t kFirstNightSymbol = 2'000'000;
}  // namespace

std::int64_t symbolForDaylight(std::int64_t symbol, bool isDaylight) {
    if (symbol < 0 || symbol >= kSymbolWithoutVariants) {
        return symbol;
    }
    // By day 2,100,000 becomes 1,100,000; a second call leaves that alone, as it lies below the
    // night limit.
    if (isDaylight && symbol >= kFirstNightSymbol) {
        return symbol - kCelestialStep;
    }
    if (!isDaylight && symbol < kFirstNightSymbol) {
        return symbol + kCelestialStep;
    }
    return symbol;
}

pf::Date stepMiddle(pf::Date date, double interval) {
    return date.dateByAddingTimeInterval(-interval / 2.0);
}

}  // namespace vbase
