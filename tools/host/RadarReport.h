#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"

namespace vbase {
class LocationResult;
class MapService;
class MapServiceDelegate;
}  // namespace vbase

namespace host {

// The radar preview of a location, as the map screen's preview shows it: the newest frame of the
// European radar composite around the place over the background map, with the place's dot,
// written as "radar-<place>.png" into the output folder; or that the place lies outside the
// radar's area. The tiles stay in the caches folder, so a later run loads only the frames that
// are new. The picture is asked for first and waited on later, so that the reports between the
// two run while its tiles come and it is composed.
class RadarReport {
public:
    // The radar layer the previews show.
    static constexpr const char* kLayerID = "rad_eu";
    static constexpr double kLimitSeconds = 30;

    RadarReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                std::weak_ptr<vbase::MapServiceDelegate> delegate);

    // "radar-berlin.png": the place's name in lower case, with "-" for anything but letters and
    // digits; the identifier when the place has no name.
    static std::string fileNameFor(const vbase::LocationResult& location);

    // Waits for the map menu, then asks for the picture or says that the place lies outside the
    // radar's area.
    void start(std::ostream& out);
    // Waits for the picture start() asked for and says where it is; false, with the reason on
    // standard error, when no picture could be written for a place within the radar's area.
    bool finish(std::ostream& out);

private:
    std::filesystem::path file() const;

    std::shared_ptr<vbase::LocationResult> location_;
    std::filesystem::path folder_;
    std::weak_ptr<vbase::MapServiceDelegate> delegate_;
    std::shared_ptr<vbase::MapService> service_;
    // Set by the picture's completion, which may still come after the wait has given up.
    std::shared_ptr<std::optional<pf::Error>> outcome_;
    bool outside_ = false;
};

}  // namespace host
