/*
 * Forms night keys by appending the shared suffix, without checking the day key.
 */
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"

namespace vbase::WeatherKeys {

std::string nightKey(std::string_view dayKey) {
    std::string key(dayKey);
    key += kNightKeySuffix;
    return key;
}

}  // namespace vbase::WeatherKeys
