#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace vbase {
class LocationResult;
}
namespace app {
class OVApplicationDelegate;
}

namespace host {

class PictureWriter;

// The application shell as the demo shows it: the central store started against the feed server
// (its settings file, current location, group-suite mirror and defaults), the share text of the
// current location, one background maintenance pass with what it deleted, and the palette sheet.
class ShellReport {
public:
    static constexpr const char* kPaletteFileName = "palette.png";
    static constexpr double kCleanupSeconds = 30;

    // The station vendor's client identifier and secret the feed server issued.
    struct StationClient {
        std::string identifier;
        std::string secret;
    };
    ShellReport(std::string server, std::filesystem::path out, PictureWriter& pictures, StationClient station = {});

    // Starts the store and makes `location` current; the services ask the store from then on.
    void start(std::ostream& out, const std::shared_ptr<vbase::LocationResult>& location) const;
    bool printShareText(std::ostream& out) const;
    // Returns once the weather store's clean-up is over; false when it did not end in time.
    bool runMaintenance(std::ostream& out) const;
    bool writePalette(std::ostream& out) const;

private:
    std::string server_;
    std::filesystem::path out_;
    StationClient station_;
    // The picture-list requests' register and parse queue, as the application delegate keeps them.
    std::shared_ptr<app::OVApplicationDelegate> pictureFeeds_;
    PictureWriter& pictures_;
};

}  // namespace host
