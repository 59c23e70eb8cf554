#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/location/Location.h"
#include "platform/location/Placemark.h"

namespace vbase {
class LocationResult;
}

namespace host {

// The device page: a fix at the shown place from the sandbox's location hardware, as a location
// manager receives it once the user allowed access; the place mark the geocoder finds for it
// among the feed server's gazetteer; and whether the feed server's host is reachable.
class DeviceReport {
public:
    static constexpr double kLimitSeconds = 10;

    // `server` is the feed server's address.
    DeviceReport(std::shared_ptr<vbase::LocationResult> location, std::string server);

    // False, with the reason on standard error, when no fix or place mark came.
    bool print(std::ostream& out);

private:
    std::optional<pf::Location> scriptedFix();
    std::optional<pf::Placemark> placemark(const pf::Location& fix);
    void printReachability(std::ostream& out) const;

    std::shared_ptr<vbase::LocationResult> location_;
    std::string server_;
};

}  // namespace host
