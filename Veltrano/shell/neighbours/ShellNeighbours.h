#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace vbase {
class LocationResult;
}

namespace app {

// The application's neighbours as the shell calls on them: each holds just the operations the
// shell uses. The application and the host hand in the picture feed's starter and the
// application delegate, tests recording fakes.

// Starts the legacy picture-list feed.
class PictureListStarter {
public:
    virtual ~PictureListStarter() = default;
    // Starts the download of the location's country's list of `type`, or of its default kind
    // without a type; it registers `downloadKey` while it runs.
    virtual void loadWithObject(const vbase::LocationResult& location, const std::optional<std::string>& type) = 0;

    // The key a running download is known by: the country id and the type joined by "_"; the
    // loader and the store both build it here, so the two always agree.
    static std::string downloadKey(std::int64_t countryId, const std::optional<std::string>& type);
};

// A running picture-list download as the shell asks after it: by the key it was registered under.
class PictureListDownload {
public:
    virtual ~PictureListDownload() = default;
    virtual bool isEqual(const std::string& key) const = 0;
};

// What the shell needs of the application object and its delegate.
class ApplicationHooks {
public:
    virtual ~ApplicationHooks() = default;
    // The status bar's network activity indicator.
    virtual void setNetworkActivityIndicatorVisible(bool visible) = 0;
    // Whether a picture-list download of that key is running.
    virtual bool downloadOperationsContains(const std::string& key) const = 0;
};

}  // namespace app
