#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/net/URLSessionDownloadDelegate.h"

namespace vbase {

class Location;

// Imports what a background session of the weather service downloaded into the shared
// service's main-queue context. The session's identifier ("<uid>-<module>") names the location,
// looked up among `knownLocations`; an identifier that names none is imported without one.
class WeatherBackgroundDownloadDelegate : public pf::URLSessionDownloadDelegate {
public:
    using Locations = std::vector<std::shared_ptr<const Location>>;

    Locations knownLocations() const;
    void setKnownLocations(Locations locations);
    // Called on the main queue once the parser has reported, whatever the outcome.
    void setCompletionHandler(std::function<void()> handler);

    // On the session's delivery queue, which must be the main queue: the import reads and writes
    // the main-queue context. An answer the foreground download would refuse (an HTTP status of
    // 400 or more, an empty body) is not imported; the handler is called all the same.
    void didFinishDownloadingToURL(pf::URLSession& session, pf::URLSessionTask& task,
                                   const std::filesystem::path& location) override;

    // The location number before the first "-"; none when that is no number of 1 or more.
    static std::optional<std::int64_t> locationIDOfSession(std::string_view identifier);

private:
    std::shared_ptr<const Location> locationNamed(std::string_view identifier) const;
    std::function<void()> completionHandler() const;

    mutable std::mutex mutex_;
    Locations knownLocations_;
    std::function<void()> completionHandler_;
};

}  // namespace vbase
