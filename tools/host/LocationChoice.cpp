#include "tools/host/LocationChoice.h"

#include <iostream>
#include <optional>

#include "VeltranoBaseFramework/data/GeoService.h"
#include "VeltranoBaseFramework/data/LocationResult.h"
#include "platform/foundation/RunLoop.h"

namespace host {
namespace {

constexpr double kSearchLimitSeconds = 20;

// Runs the search and turns the main loop until its answer has come.
std::shared_ptr<vbase::LocationResult> lookUp(const HostOptions& options,
                                              const std::shared_ptr<vbase::GeoServiceDelegate>& delegate) {
    vbase::GeoService search;
    search.setServiceDelegate(delegate);
    std::optional<std::shared_ptr<vbase::LocationResult>> found;
    pf::Error failure;
    auto done = [&](std::shared_ptr<vbase::LocationResult> location, pf::Error error) {
        found = std::move(location);
        failure = std::move(error);
    };
    if (options.locationID) {
        search.locationLookupForID(*options.locationID, done);
    } else {
        search.locationLookupForLongitude(static_cast<float>(options.coordinates->longitude),
                                          static_cast<float>(options.coordinates->latitude), done);
    }
    if (!pf::RunLoop::main().runUntil([&] { return found.has_value(); }, kSearchLimitSeconds)) {
        std::cerr << "host: the location search did not answer within " << kSearchLimitSeconds << " s\n";
        return nullptr;
    }
    if (!*found || !(*found)->uid()) {
        std::cerr << "host: the location search found no place" << (failure ? ": " + failure.description() : "")
                  << "\n";
        return nullptr;
    }
    return *found;
}

}  // namespace

std::shared_ptr<vbase::LocationResult> LocationChoice::resolve(
    const HostOptions& options, const std::shared_ptr<vbase::GeoServiceDelegate>& delegate) {
    if (!options.locationID && !options.coordinates) return vbase::LocationResult::defaultSearchResult();
    return lookUp(options, delegate);
}

}  // namespace host
