#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace vbase {
class LocationResult;
}
namespace app {
class WeatherMapTileLoader;
}

namespace host {

class PictureWriter;

// The small map picture the observation rows show, from the application's shared picture loader
// over the feed server's map service: written as "map-picture-<place>.png" into the output
// folder, with its layer and frame printed; then the globe hand-over of that picture's view: the
// address the globe application would be handed, and what happens without it (the store page).
// A place no layer of the menu covers (the poles) has no picture, and the report says so.
class MapPictureReport {
public:
    static constexpr double kWidth = 300;
    static constexpr double kHeight = 200;
    static constexpr double kLimitSeconds = 30;

    MapPictureReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                     PictureWriter& pictures);

    // False, with the reason on standard error, when no picture could be written for a place a
    // layer covers.
    bool print(std::ostream& out) const;

private:
    bool hasLayerForPlace(app::WeatherMapTileLoader& loader) const;

    std::shared_ptr<vbase::LocationResult> location_;
    std::filesystem::path folder_;
    PictureWriter& pictures_;
};

}  // namespace host
