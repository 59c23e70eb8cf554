#pragma once

#include <filesystem>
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

class PictureWriter;

// The device page: a fix at the shown place from the sandbox's location hardware, as a location
// manager receives it once the user allowed access; the place mark the geocoder finds for it
// among the feed server's gazetteer, shown as a pin with its callout on a map view written as
// "gallery/device-map.png" in the output folder; whether the feed server's host is reachable; and
// the services' side of a start-up (its analytics events and push topics).
class DeviceReport {
public:
    static constexpr double kLimitSeconds = 10;
    static constexpr const char* kMapName = "device-map";

    // `server` is the feed server's address; the map goes into `out`'s "gallery" folder.
    DeviceReport(std::shared_ptr<vbase::LocationResult> location, std::string server, std::filesystem::path out,
                 PictureWriter& pictures);

    // False, with the reason on standard error, when no fix or place mark came.
    bool print(std::ostream& out);

private:
    std::optional<pf::Location> scriptedFix();
    std::optional<pf::Placemark> placemark(const pf::Location& fix);
    bool writeMap(std::ostream& out, const pf::Location& fix, const pf::Placemark& mark) const;
    void printReachability(std::ostream& out) const;

    std::shared_ptr<vbase::LocationResult> location_;
    std::string server_;
    std::filesystem::path out_;
    PictureWriter& pictures_;
};

}  // namespace host
