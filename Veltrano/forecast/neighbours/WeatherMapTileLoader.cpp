/*
 * Draws simple map pictures of a place on a serial queue, one at a time, and delivers them on the
 * main queue. A set of running ids, guarded by the mutex together with the request counter, turns
 * away a second request for a place whose picture is still being made. The overload without a
 * completion goes through the one with it and turns the picture into a notification. Since that
 * one is virtual, a subclass overriding it serves both ways of asking.
 */
#include "Veltrano/forecast/neighbours/WeatherMapTileLoader.h"

#include <cmath>

#include "Veltrano/forecast/common/ForecastImages.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {

WeatherMapTileLoader& WeatherMapTileLoader::sharedInstance() {
    static WeatherMapTileLoader loader;
    return loader;
}

WeatherMapTileLoader::WeatherMapTileLoader() : queue_(pf::DispatchQueue::serial("WeatherMapTileLoader")) {}

void WeatherMapTileLoader::loadMapTileForLocation(std::shared_ptr<const vbase::LocationResult> location, pf::Size size,
                                                  Completion completion) {
    // Places without an id share the key 0, so only one of them can be in work at a time.
    const std::int64_t uid = location && location->uid() ? location->uid()->integerValue() : 0;
    {
        const std::lock_guard lock(mutex_);
        // The null test comes first, so a missing location is refused without leaving an entry in
        // running_. The insert both checks and reserves the id in one step under the lock.
        if (!location || !running_.insert(uid).second) {
            if (completion) completion(std::nullopt);
            return;
        }
    }
    // The task holds its own reference to the location, so the caller may let go of it at once.
    queue_->async([this, location, size, uid, completion = std::move(completion)] {
        MapParameterImage picture = compose(*location, size);
        {
            // Done here, so a request whose answer never reaches the main queue holds nothing back.
            const std::lock_guard lock(mutex_);
            running_.erase(uid);
            // Counts composed pictures, including those asked for without a completion; refused
            // requests do not count.
            ++requests_;
        }
        pf::DispatchQueue::main().async([picture = std::move(picture), completion] {
            if (completion) completion(picture);
        });
    });
}

void WeatherMapTileLoader::loadMapTileForLocation(std::shared_ptr<const vbase::LocationResult> location, pf::Size size) {
    loadMapTileForLocation(location, size, [location](std::optional<MapParameterImage> picture) {
        // A refused request posts nothing, so a listener hears only of the request already
        // running.
        if (!picture) return;
        pf::NotificationCenter::defaultCenter().post(
            WeatherMapTileLoaderNotification, nullptr,
            {{"WeatherMapTileLoaderLocationKey", std::const_pointer_cast<vbase::LocationResult>(location)},
             {"WeatherMapTileLoaderMapImageKey", std::make_shared<MapParameterImageObject>(std::move(*picture))}});
    });
}

void WeatherMapTileLoader::loadAvailableParametersWithCompletionHandler(
    std::function<void(std::vector<MapParameterDescriptor>)> completion) {
    // The empty list is delivered later through the main queue, not from within the call.
    pf::DispatchQueue::main().async([completion = std::move(completion)] {
        if (completion) completion({});
    });
}

int WeatherMapTileLoader::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

MapParameterImage WeatherMapTileLoader::compose(const vbase::LocationResult& location, pf::Size size) const {
    MapParameterImage picture;
    if (size.width <= 0 || size.height <= 0) {
        picture.image = ForecastImages::named("invalid_overview_map");
        return picture;
    }
    const double lon = location.longitude() ? location.longitude()->doubleValue() : 0;
    const double lat = location.latitude() ? location.latitude()->doubleValue() : 0;
    auto image = pf::ImageRenderer(size, 2).image([&](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color(0.80, 0.87, 0.76));
        context.fillRect({0, 0, size.width, size.height});
        context.setStrokeColor(pf::Color(0.62, 0.70, 0.60));
        context.setLineWidth(1);
        // Lines of whole degrees around the place, a degree to a third of the picture.
        const double step = size.width / 3;
        // floor() rounds down for negative degrees too, so the offset runs from the whole degree
        // to the west. With a width of 300 and longitude 8.25, step is 100 and dx 25: lines fall
        // at 25, 125 and 225, for 7, 8 and 9 degrees.
        const double dx = (lon - std::floor(lon)) * step;
        const double dy = (lat - std::floor(lat)) * step;
        for (double x = size.width / 2 - dx - step; x < size.width; x += step) {
            context.beginPath(), context.moveTo(x, 0), context.addLineTo(x, size.height), context.strokePath();
        }
        // Latitude grows upwards while y grows downwards, hence the plus sign: at 47.5 degrees the
        // line of 47 lies half a step below the middle. The step comes from the width here too,
        // which keeps the cells square.
        for (double y = size.height / 2 + dy - 2 * step; y < size.height; y += step) {
            context.beginPath(), context.moveTo(0, y), context.addLineTo(size.width, y), context.strokePath();
        }
        context.setFillColor(pf::Color(0.25, 0.55, 0.95, 0.45));
        context.fillEllipse({size.width * 0.15, size.height * 0.55, size.width * 0.45, size.height * 0.3});
        context.setFillColor(pf::Color(0.85, 0.1, 0.1));
        context.fillEllipse({size.width / 2 - 4, size.height / 2 - 4, 8, 8});
    });
    // If rendering yields nothing, the image stays null, but time and layer are still filled in.
    if (image) picture.image = std::make_shared<const pf::Image>(std::move(*image));
    const double now = pf::Environment::current().clock().now().timeIntervalSince1970();
    // Rounds down to a multiple of 300 seconds: 1000 becomes 900.
    picture.dtg = pf::Date(std::floor(now / 300) * 300);
    picture.descriptor = MapParameterDescriptor{"rad_eu", "Radar"};
    return picture;
}

}  // namespace app
