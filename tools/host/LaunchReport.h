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

// The application as the process starts it: the delegate launched against the feed server with
// the demo's stand-ins, then a scripted run — the push permission granted and the token
// registered at the feed server, two trips to the background and back, a background fetch, a
// widget link and a web link, the watch asking for the current place and a map picture, a push
// while in use, and termination. It prints the run modes, the analytics events, the topics and
// the registration, and writes the launched tabs and the shell's alerts to the gallery.
class LaunchReport {
public:
    static constexpr const char* kGallery = "gallery";

    LaunchReport(const tools::FeedServer& server, std::filesystem::path out,
                 std::shared_ptr<const vbase::LocationResult> location);

    // False, with the reason, when a step did not come about; the application has terminated.
    bool print(std::ostream& out) const;

private:
    const tools::FeedServer& server_;
    std::filesystem::path out_;
    std::shared_ptr<const vbase::LocationResult> location_;
};

}  // namespace host
