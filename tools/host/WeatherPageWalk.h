#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace vbase {
class LocationResult;
}

namespace host {

// The weather page of the location on a phone, as a person uses it: the page once its data has
// come ("weather.png"), a tap on tomorrow's day row ("day.png"), then a tap on that day's first
// hour row ("hour.png"), all in the output folder.
class WeatherPageWalk {
public:
    static constexpr const char* kPageFile = "weather.png";
    static constexpr const char* kDayFile = "day.png";
    static constexpr const char* kHourFile = "hour.png";

    WeatherPageWalk(std::shared_ptr<const vbase::LocationResult> location, std::filesystem::path folder);

    // False, with the reason on standard error, when a step could not be taken or written.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<const vbase::LocationResult> location_;
    std::filesystem::path folder_;
};

}  // namespace host
