#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace vbase {
class LocationResult;
}

namespace host {

class PictureWriter;

// The small map picture the observation rows show, from the application's shared picture loader
// over the feed server's map service: written as "map-picture-<place>.png" into the output
// folder, with its layer and frame printed; then the globe hand-over of that picture's view: the
// address the globe application would be handed, and what happens without it (the store page).
class MapPictureReport {
public:
    static constexpr double kWidth = 300;
    static constexpr double kHeight = 200;
    static constexpr double kLimitSeconds = 30;

    MapPictureReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                     PictureWriter& pictures);

    // False, with the reason on standard error, when no picture could be written.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<vbase::LocationResult> location_;
    std::filesystem::path folder_;
    PictureWriter& pictures_;
};

}  // namespace host
