#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace tools {

// The fixture account of the station service: a station near Potsdam with an additional
// indoor module, an outdoor module, a rain gauge and a wind gauge, and a base station alone
// near Hamburg, both in "Europe/Berlin"; and made-up measurements of any of their modules.
class StationFixture {
public:
    static constexpr const char* kPotsdamStation = "70:ee:50:00:00:01";
    static constexpr const char* kPotsdamIndoor = "03:00:00:00:00:01";
    static constexpr const char* kPotsdamOutdoor = "02:00:00:00:00:01";
    static constexpr const char* kPotsdamRain = "05:00:00:00:00:01";
    static constexpr const char* kPotsdamWind = "06:00:00:00:00:01";
    static constexpr const char* kHamburgStation = "70:ee:50:00:00:02";
    static constexpr double kStepSeconds = 10800;

    StationFixture() = delete;

    // The "body" of the station list: {"devices": [...], "user": {"mail": …}}.
    static pf::Dictionary stationsBody(const std::string& mail, pf::Date now);
    // The module kind ("NAMain", "NAModule1" …) of a module of `device`, or of the device itself
    // without a module; none for anything not in the account.
    static std::optional<std::string> kindOf(const std::string& device, const std::optional<std::string>& module);
    // The measure types a module kind answers.
    static const std::vector<std::string>& typesOf(const std::string& kind);
    // The body of a measure answer: the steps from the first 3-hour boundary at or after
    // `begin` up to `now`, in two blocks with one step left out between them, one value null.
    static pf::Array measureBody(const std::string& moduleId, const std::vector<std::string>& types, pf::Date begin,
                                 pf::Date now);
    // The value of one measure at an instant (deterministic).
    static pf::Value measure(const std::string& moduleId, const std::string& type, std::int64_t time);
};

}  // namespace tools
