#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"

namespace pf {
class Image;
}
namespace vbase {
class MapParameterDescriptor;
}

namespace app {

// The keys of the picture loader's notice; their values are their own names.
inline constexpr const char* WeatherMapTileLoaderLocationKey = "WeatherMapTileLoaderLocationKey";
inline constexpr const char* WeatherMapTileLoaderMapImageKey = "WeatherMapTileLoaderMapImageKey";

// A small map picture around a place: the composed picture (or the placeholder), the layer it
// shows and the time of the frame. The layer is the menu's own object, named after its group.
struct MapParameterImage {
    std::shared_ptr<const pf::Image> image;
    std::shared_ptr<vbase::MapParameterDescriptor> descriptor;
    std::optional<pf::Date> dtg;
};

// A picture as the loader's notice carries it under "WeatherMapTileLoaderMapImageKey".
class MapParameterImageObject : public pf::Object {
public:
    explicit MapParameterImageObject(MapParameterImage picture) : picture(std::move(picture)) {}
    MapParameterImage picture;
};

}  // namespace app
