#pragma once

#include <memory>
#include <string>

#include "tools/host/HostOptions.h"

namespace vbase {
class LocationResult;
}

namespace host {

// The location the host shows: the application's default record, or the place the location
// search finds for an identifier or nearest to a position.
class LocationChoice {
public:
    LocationChoice() = delete;

    // Null, with the reason on standard error, when the search finds nothing. `server` is the
    // feed server's address.
    static std::shared_ptr<vbase::LocationResult> resolve(const HostOptions& options, const std::string& server);
};

}  // namespace host
