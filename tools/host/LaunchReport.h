#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace tools {
class FeedServer;
}
namespace vbase {
class LocationResult;
}

namespace host {

class PictureWriter;

// The application as the process starts it: the delegate launched against the feed server with
// the demo's stand-ins, then a scripted run — the push permission granted and the token
// registered at the feed server, two trips to the background and back, a background fetch, a
// widget link and a web link, the watch asking for the current place and a map picture, a push
// while in use, and termination. It prints the run modes, the analytics events, the topics and
// the registration, writes the launched tabs and the shell's alerts to the gallery, and the
// weather tab (the place, its warnings overlay, a swipe) and the graphs tab to the output folder.
class LaunchReport {
public:
    static constexpr const char* kGallery = "gallery";
    // The weather tab's pictures, in the output folder.
    static constexpr const char* kWeatherFile = "weather.png";
    static constexpr const char* kWarningsFile = "weather-warnings.png";
    static constexpr const char* kNextFile = "weather-next.png";

    // How far the feed server's clock runs ahead when the application launches, in seconds.
    static constexpr double kServerClockSkew = 3 * 86400;

    LaunchReport(tools::FeedServer& server, std::filesystem::path out,
                 std::shared_ptr<const vbase::LocationResult> location, PictureWriter& pictures);

    // False, with the reason, when a step did not come about; the application has terminated.
    bool print(std::ostream& out) const;

private:
    tools::FeedServer& server_;
    std::filesystem::path out_;
    std::shared_ptr<const vbase::LocationResult> location_;
    PictureWriter& pictures_;
};

}  // namespace host
