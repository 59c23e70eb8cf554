#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Veltrano/favourites/detail/CityInfo.h"

namespace vbase {
class LocationResult;
}

namespace app {

// Asks the location-information feed about one place and reads the answer.
class OVCityInfoXMLLoad {
public:
    static constexpr const char* kFeedPath = "/veltrano/LocationInfoFeed.php?";

    // Gets the record, or nothing when the transfer failed or the server answered other than 2xx.
    using Completion = std::function<void(std::shared_ptr<CityInfo> cityInfo)>;

    OVCityInfoXMLLoad() = delete;

    // The feed's address for the place on `host` (scheme included), in the device's language.
    static std::string addressForLocation(const vbase::LocationResult& location, const std::string& host);
    // On the consumer service host; the completion runs on the main queue.
    static void cityInfoForLocation(const vbase::LocationResult& location, Completion completion);
    static void cityInfoForLocation(const vbase::LocationResult& location, const std::string& host,
                                    Completion completion);
};

}  // namespace app
