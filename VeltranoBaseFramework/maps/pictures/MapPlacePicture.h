#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "VeltranoBaseFramework/maps/geometry/MapSize.h"
#include "platform/foundation/Error.h"

namespace pf {
class Image;
}

namespace vbase {

class MapService;

// The map picture of a place as the preview screens show it: the newest frame of one layer
// around the place, over the background map when the layer is drawn over one, with the place's
// dot. It asks the service for the menu, the layer's frames and the two composed pictures, so
// the service's delegate must answer the map server as the map screens do.
class MapPlacePicture {
public:
    struct Request {
        std::string layerID;
        double longitude = 0;
        double latitude = 0;
        // The side of the square region around the place, in degrees of latitude; it grows in
        // longitude to the picture's proportions.
        double span = 4;
        MapSize size{320, 240};
        double screenScale = 2;
    };
    // On the main queue: the picture (with an error when tiles were missing), or none and why.
    using Completion = std::function<void(std::shared_ptr<pf::Image> picture, pf::Error error)>;
    using WriteCompletion = std::function<void(pf::Error error)>;

    static constexpr const char* kErrorDomain = "MapPlacePictureErrorDomain";
    enum ErrorCode : std::int64_t { kNoMenu = 1, kUnknownLayer = 2, kNoFrames = 3, kNotWritten = 4 };

    MapPlacePicture() = delete;

    static void compose(const std::shared_ptr<MapService>& service, const Request& request, Completion completion);
    // Composes and writes the picture as PNG to `file`, replacing it atomically.
    static void writePNG(const std::shared_ptr<MapService>& service, const Request& request,
                         const std::filesystem::path& file, WriteCompletion completion);
};

}  // namespace vbase
