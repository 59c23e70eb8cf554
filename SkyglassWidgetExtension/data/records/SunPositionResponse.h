#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace widget {

// The official sunrise and sunset at one place on one day; no time in polar day or night.
struct SunPositionResponse {
    std::string validAt;
    std::optional<pf::Date> officialSunriseTime;
    std::optional<pf::Date> officialSunsetTime;
    std::vector<double> locatedAt;
    std::string locationTimeZoneName;

    static std::optional<SunPositionResponse> decode(const pf::Value& object, pf::Error* error);
    // The whole sun answer: every top-level member must be a list of sun records.
    static std::optional<std::map<std::string, std::vector<SunPositionResponse>>> decodeAnswer(
        std::span<const std::uint8_t> json, pf::Error* error);

    // Keys as decoded; instants as dates (the encoder's form), present ones only.
    pf::Value encoded() const;

    bool operator==(const SunPositionResponse&) const = default;
};

}  // namespace widget
