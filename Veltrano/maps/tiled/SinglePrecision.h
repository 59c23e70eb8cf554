#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace app {

// A double taken at single precision, as the map's geometry computes: beyond the float range it
// becomes an infinity (a plain conversion would be undefined there), which the callers treat as
// no position.
inline float singlePrecision(double value) {
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest) return std::numeric_limits<float>::infinity();
    if (value < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Single precision, to the nearest whole number, halves away from zero.
inline double nearestWholeInSinglePrecision(double value) { return std::round(singlePrecision(value)); }

// The tile index a quotient falls in (rounded down); none for one that is no number or beyond
// any map.
inline std::optional<std::int64_t> tileIndex(float quotient) {
    constexpr float limit = 1e15f;
    if (!(std::fabs(quotient) < limit)) return std::nullopt;
    return static_cast<std::int64_t>(std::floor(quotient));
}

}  // namespace app
