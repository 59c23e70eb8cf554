#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/search/GeoService.h"

namespace vbase {
class LocationResult;
}

namespace host {

// The location search as the host uses it: a GeoService pointed at the feed server's search
// feeds, each request answered on the main queue while the main loop turns until it has come.
class PlaceSearch {
public:
    static constexpr double kLimitSeconds = 20;

    struct Places {
        std::vector<std::shared_ptr<vbase::LocationResult>> places;
        // The server has further places beyond the first page.
        bool more = false;
    };

    // `server` is the feed server's "http://127.0.0.1:<port>".
    explicit PlaceSearch(const std::string& server);

    // None, with the reason on standard error, when the search failed or did not answer.
    std::optional<Places> byName(const std::string& name);
    // Null, with the reason on standard error, when the search finds no place.
    std::shared_ptr<vbase::LocationResult> byID(std::int64_t locationID);
    std::shared_ptr<vbase::LocationResult> nearest(double latitude, double longitude);

private:
    using LookupStart = std::function<void(vbase::GeoService&, vbase::GeoService::LocationCompletion)>;
    std::shared_ptr<vbase::LocationResult> lookUp(const LookupStart& start);

    const std::shared_ptr<vbase::GeoService> service_ = std::make_shared<vbase::GeoService>();
};

}  // namespace host
