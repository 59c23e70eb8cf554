#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace vbase {
class LocationResult;
}

namespace host {

class PictureWriter;

// The maps tab's screen over the location on the feed's map menu: the radar group, its newest
// frame, the city labels and the weather badges of two tapped cities, with the loop idle and
// the tiles and merges in; written as "map.png" into the output folder, with the group, the
// layer, the frame's time and the badges' temperatures printed.
class MapScreenReport {
public:
    static constexpr const char* kFileName = "map.png";
    static constexpr double kLimitSeconds = 30;

    MapScreenReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                    PictureWriter& pictures);

    // False, with the reason on standard error, when no picture could be written.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<vbase::LocationResult> location_;
    std::filesystem::path folder_;
    PictureWriter& pictures_;
};

}  // namespace host
