#pragma once

// What the weather import and query benchmarks share: a generated location, its full feed, and
// an import through the service that waits for its report.

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Date.h"
#include "tools/feed-server/WeatherFeedGenerator.h"

namespace weatherbench {

inline std::int64_t firstLocationID() { return std::stoll(tools::WeatherFeedGenerator::kDefaultLocationID); }

inline std::shared_ptr<vbase::LocationResult> locationOf(std::int64_t uid) {
    auto location = std::make_shared<vbase::LocationResult>();
    location->setUid(vbase::Number(uid));
    location->setName("Berlin");
    location->setLatitude(vbase::Number(tools::WeatherFeedGenerator::kDefaultLatitude));
    location->setLongitude(vbase::Number(tools::WeatherFeedGenerator::kDefaultLongitude));
    location->setTimezone(tools::WeatherFeedGenerator::kDefaultTimeZone);
    return location;
}

// The generated forecast feed of location `uid` as of now.
inline std::string feedText(std::int64_t uid) {
    tools::WeatherFeedGenerator::Request request;
    request.locationID = std::to_string(uid);
    return tools::WeatherFeedGenerator::document(request, pf::Date::now());
}

// Imports `bytes` for `location` and answers the import's success once it has reported.
inline bool importAndWait(vbase::WeatherService& service, const pf::Data& bytes,
                          std::shared_ptr<vbase::LocationResult> location) {
    std::promise<bool> done;
    std::future<bool> reported = done.get_future();
    service.parseAndImportWeatherData(bytes, std::move(location),
                                      [&done](bool success, const pf::Error&) { done.set_value(success); });
    return reported.get();
}

}  // namespace weatherbench
