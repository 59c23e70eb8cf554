#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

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
// are new.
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

    // False, with the reason on standard error, when no picture could be written for a place
    // within the radar's area.
    bool print(std::ostream& out) const;

private:
    std::filesystem::path file() const;
    // Composes and writes the picture; a picture with missing tiles is written and said so.
    bool write(const std::shared_ptr<vbase::MapService>& service) const;

    std::shared_ptr<vbase::LocationResult> location_;
    std::filesystem::path folder_;
    std::weak_ptr<vbase::MapServiceDelegate> delegate_;
};

}  // namespace host
