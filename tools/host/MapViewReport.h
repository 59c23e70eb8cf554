#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace vbase {
class LocationResult;
class MapServiceDelegate;
}  // namespace vbase

namespace host {

class PictureWriter;

// The tiled map view alone over the location, as the maps tab shows it at its deepest level:
// the feed's background map, the markers and names of the application's cities around it, the
// weather badges of the two cities nearest the place, and the station marker on the place;
// written as "map-view.png" into the output folder, with the level, the tiles, the markers and
// the badges' temperatures printed.
class MapViewReport {
public:
    static constexpr const char* kFileName = "map-view.png";
    static constexpr double kLimitSeconds = 30;
    static constexpr double kWidth = 375;
    static constexpr double kHeight = 667;

    MapViewReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                  std::weak_ptr<vbase::MapServiceDelegate> delegate, PictureWriter& pictures);

    // False, with the reason on standard error, when no picture could be written.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<vbase::LocationResult> location_;
    std::filesystem::path folder_;
    std::weak_ptr<vbase::MapServiceDelegate> delegate_;
    PictureWriter& pictures_;
};

}  // namespace host
