#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace tools {
class FeedServer;
}
namespace vbase {
class LocationResult;
}

namespace host {

class PictureWriter;

// The radar and satellite player over the location, as the application makes it at start-up:
// the feed's lists fetched through the central store, the last observed radar picture with the
// forecast mark written as "player.png", a step into the forecast as "player-forecast.png" and
// the satellite loop as "player-satellite.png"; printed are the feed
// query as the server received it, the pictures written per type, the forecast start and the
// times of three play ticks.
class PlayerReport {
public:
    static constexpr const char* kFileName = "player.png";
    static constexpr const char* kForecastFileName = "player-forecast.png";
    static constexpr const char* kSatelliteFileName = "player-satellite.png";
    static constexpr double kLimitSeconds = 30;
    // Forecast pictures the demo asks for (the feed doubles it).
    static constexpr int kNumProgImg = 3;

    PlayerReport(std::shared_ptr<vbase::LocationResult> location, const tools::FeedServer& server,
                 std::filesystem::path folder, PictureWriter& pictures);

    // False, with the reason on standard error, when the lists did not come or a picture could
    // not be written.
    bool print(std::ostream& out) const;

private:
    std::shared_ptr<vbase::LocationResult> location_;
    const tools::FeedServer& server_;
    std::filesystem::path folder_;
    PictureWriter& pictures_;
};

}  // namespace host
