#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "VeltranoBaseFramework/maps/geometry/MapPoint.h"
#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "VeltranoBaseFramework/maps/geometry/MapSize.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileLoader.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"

namespace pf {
class BitmapContext;
class Image;
}

namespace vbase {

class MapParameterDescriptor;
class MapPictureFile;
class MapPictureLayout;
class MapService;

// Small map pictures around a place, composed from a group of tiles: the background map of a
// region, and one frame of one layer over it (transparent where the layer has nothing), with a
// dot for each place. Finished pictures are kept as PNG in the picture cache folder and read back
// for the same region, size, scale and level (and for an overlay the same layer object and
// frame); an overlay is kept without its dots, which each request draws anew.
//
// Each call answers its block once: a stored picture on the caller's thread at once, a composed
// one on the thread of the last tile's answer. A picture that lacks tiles (red squares in the
// background, transparent ones in the overlay) comes with an error and is not kept.
class MapPictureComposer {
public:
    using Completion = std::function<void(std::shared_ptr<pf::Image> picture, pf::Error error)>;

    explicit MapPictureComposer(MapService& service);

    void backgroundImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, const MapRect& region,
                                     const MapSize& size, double screenScale, Completion completion);
    // `places`: x longitude, y latitude, in degrees.
    void overlayImageForParameter(const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg,
                                  const MapRect& region, const MapSize& size, double screenScale,
                                  const std::vector<MapPoint>& places, Completion completion);

    // The steps every composed picture shares, synchronous or not.
    static pf::Error invalidRegionError();
    static pf::Error missingTilesError(std::size_t missing, std::size_t total);
    // The kept picture with the places' dots (a red dot outlined in white each, radius 4 points);
    // none when none is kept or it does not decode.
    static std::shared_ptr<pf::Image> keptPicture(const MapPictureFile& file, const MapPictureLayout& layout,
                                                  double screenScale, const std::vector<MapPoint>& places);
    // The context's picture, kept in `file` when no tile is missing, then with the places' dots;
    // none (with `failure`) when the context makes no picture.
    static std::shared_ptr<pf::Image> finishPicture(pf::BitmapContext& context, const MapPictureLayout& layout,
                                                    double screenScale, const std::vector<MapPoint>& places,
                                                    const MapPictureFile& file, bool complete, pf::Error* failure);

private:
    enum class Kind { Background, Overlay };
    struct Job;
    struct Drawing;

    void compose(const std::shared_ptr<Job>& job);
    // One tile's answer: the tiles that can now be drawn in order are drawn and let go; the last
    // answer finishes the picture.
    static void tileCame(const Job& job, Drawing& drawing, std::size_t index, std::shared_ptr<pf::Image> picture,
                         pf::Error error);
    // Tile `index` into its square (the first makes the bitmap); no picture fills a background's
    // square with red and leaves an overlay's transparent.
    static void drawTile(const Job& job, Drawing& drawing, std::size_t index, const pf::Image* picture);

    MapService& service_;
};

}  // namespace vbase
