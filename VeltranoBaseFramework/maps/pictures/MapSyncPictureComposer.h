#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "VeltranoBaseFramework/maps/geometry/MapPoint.h"
#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "VeltranoBaseFramework/maps/geometry/MapSize.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {
class BitmapContext;
class Image;
}

namespace vbase {

class KEImageDescriptor;
class MapParameterDescriptor;
class MapPictureLayout;
class MapService;

// The synchronous forms of the composed map pictures, and the combined one that lays a layer's
// frame over the background map itself. Each loads its tiles one by one on the calling thread
// (waiting up to the tile timeout for each download), keeps a finished picture as PNG in the
// picture cache folder and reads it back for the same name. Except the plain overlay, they pick
// their tile level from the region's latitude per pixel, and all start their tiles at 180° W at
// the farthest.
//
// A picture that lacks tiles is returned, with `error` set, and not kept; dots for places are
// drawn on each request, never kept.
class MapSyncPictureComposer {
public:
    explicit MapSyncPictureComposer(MapService& service);

    // The background map; a missing tile is filled blue.
    std::shared_ptr<pf::Image> backgroundImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                           const MapRect& region, const MapSize& size,
                                                           double screenScale, pf::Error* error = nullptr);
    // One frame at the layer's deepest level over black, the region as given; a missing tile half black.
    std::shared_ptr<pf::Image> overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                        pf::Date dtg, const MapRect& region, const MapSize& size,
                                                        double screenScale, pf::Error* error = nullptr);
    // One frame with the places' dots; a missing tile half black. `places`: x longitude, y latitude.
    std::shared_ptr<pf::Image> overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer,
                                                        pf::Date dtg, const MapRect& region, const MapSize& size,
                                                        double screenScale, const std::vector<MapPoint>& places,
                                                        pf::Error* error = nullptr);
    // The frame over the background map when the layer is drawn over one, only where the layer
    // has imagery, with the places' dots.
    std::shared_ptr<pf::Image> imageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                                 const MapRect& region, const MapSize& size, double screenScale,
                                                 const std::vector<MapPoint>& places, pf::Error* error = nullptr);
    // The same at scale 1 without places.
    std::shared_ptr<pf::Image> imageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                                 const MapRect& region, const MapSize& size,
                                                 pf::Error* error = nullptr);

    // Whether a combined picture of the region (as given) was kept in the last 600 seconds.
    static bool haveCacheForArea(const MapRect& region);

    // The layer tile `data` over the background tile of the same place, as a 512-pixel opaque
    // JPEG of the highest quality, kept as the request's tile file and decoded into its picture.
    // None (with `error`) when `data` is no picture.
    std::optional<pf::Data> composeImageForDescriptor(const std::shared_ptr<KEImageDescriptor>& request,
                                                      const pf::Data& data, pf::Error* error = nullptr);

    static constexpr double kRecentPictureAge = 600;
    static constexpr int kJPEGQuality = 100;

private:
    enum class Style { Background, PlainOverlay, Overlay, Combined };
    struct Plan;
    struct TileCount {
        std::size_t missing = 0;
        std::size_t total = 0;
    };

    std::shared_ptr<pf::Image> compose(Style style, const std::shared_ptr<MapParameterDescriptor>& layer,
                                       std::optional<pf::Date> dtg, const MapRect& region, const MapSize& size,
                                       double screenScale, const std::vector<MapPoint>& places, pf::Error* error);
    // Draws every tile; how many were asked for and how many of them could not be loaded.
    TileCount drawTiles(pf::BitmapContext& context, const Plan& plan);
    std::shared_ptr<pf::Image> loadTile(const std::shared_ptr<KEImageDescriptor>& request);

    MapService& service_;
};

}  // namespace vbase
