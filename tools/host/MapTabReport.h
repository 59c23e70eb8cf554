#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace vbase {
class LocationResult;
}

namespace host {

class PictureWriter;

// The maps tab as the application makes it (the container with the map screen and the layer
// menu) over the location, on a phone: once the map shows the German radar (the shell's jump), the
// layer panel opened with the radar row's description, written as "maps-tab.png", then closed again,
// written as "maps-tab-closed.png". Printed: the menu's sections, the chosen row and its text.
class MapTabReport {
public:
    static constexpr const char* kOpenFileName = "maps-tab.png";
    static constexpr const char* kClosedFileName = "maps-tab-closed.png";
    static constexpr double kLimitSeconds = 30;
    static constexpr const char* kRadarLayer = "rad_de";

    MapTabReport(std::shared_ptr<vbase::LocationResult> location, std::filesystem::path folder,
                 PictureWriter& pictures);

    // False, with the reason on standard error, when the menu or the frames did not come or a
    // picture could not be written.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<vbase::LocationResult> location_;
    std::filesystem::path folder_;
    PictureWriter& pictures_;
};

}  // namespace host
