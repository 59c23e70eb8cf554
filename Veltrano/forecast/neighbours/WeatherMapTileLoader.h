#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/Size.h"

namespace pf {
class DispatchQueue;
class Image;
}  // namespace pf
namespace vbase {
class LocationResult;
}

namespace app {

// A map layer as the preview names it.
struct MapParameterDescriptor {
    std::string paramID;
    std::string name;
};

// A composed map picture: the picture, its frame time and its layer.
struct MapParameterImage {
    std::shared_ptr<const pf::Image> image;
    std::optional<pf::Date> dtg;
    std::optional<MapParameterDescriptor> descriptor;
};

// A picture as the loader's notice carries it under "WeatherMapTileLoaderMapImageKey".
class MapParameterImageObject : public pf::Object {
public:
    explicit MapParameterImageObject(MapParameterImage picture) : picture(std::move(picture)) {}
    MapParameterImage picture;
};

// The shared composer of small map pictures around a place. Until the maps subsystem brings the
// real one, this one draws a plain picture of the place on its own queue (a radar layer stamped
// with the last full five minutes) and hands it over on the main queue. The shell's users (the
// watch channel) take any loader handed in, so the host and tests give their own.
class WeatherMapTileLoader {
public:
    using Completion = std::function<void(std::optional<MapParameterImage> image)>;

    static WeatherMapTileLoader& sharedInstance();

    WeatherMapTileLoader();
    virtual ~WeatherMapTileLoader() = default;
    WeatherMapTileLoader(const WeatherMapTileLoader&) = delete;
    WeatherMapTileLoader& operator=(const WeatherMapTileLoader&) = delete;

    // The block runs on the main queue with the picture; at once with none while a request for
    // the same place is still running.
    virtual void loadMapTileForLocation(std::shared_ptr<const vbase::LocationResult> location, pf::Size size,
                                        Completion completion);
    // The answer comes only through "WeatherMapTileLoaderNotification": the location under
    // "WeatherMapTileLoaderLocationKey", the picture under "WeatherMapTileLoaderMapImageKey".
    void loadMapTileForLocation(std::shared_ptr<const vbase::LocationResult> location, pf::Size size);
    // The layer groups usable for previews; this one knows none.
    void loadAvailableParametersWithCompletionHandler(std::function<void(std::vector<MapParameterDescriptor>)> completion);

    // Requests answered so far, for the screens' tests.
    int requests() const;

private:
    MapParameterImage compose(const vbase::LocationResult& location, pf::Size size) const;

    std::shared_ptr<pf::DispatchQueue> queue_;
    mutable std::mutex mutex_;
    std::set<std::int64_t> running_;
    int requests_ = 0;
};

}  // namespace app
