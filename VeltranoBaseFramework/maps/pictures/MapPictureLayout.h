#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/geometry/MapPoint.h"
#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "VeltranoBaseFramework/maps/geometry/MapSize.h"
#include "platform/foundation/Date.h"
#include "platform/graphics/Rect.h"

namespace vbase {

class KEImageDescriptor;
class MapParameterDescriptor;

// Where the tiles of a composed map picture go: the region (origin x the western longitude,
// origin y the northern latitude, width eastwards and height southwards, in degrees) grown to the
// picture's proportions, the tile level of the layer's deepest zoom, the range of tiles and each
// tile's square in the picture's pixels. The float narrowings are those of the map screen, so a
// composed picture lines up with the tiles it shows.
class MapPictureLayout {
public:
    // More tiles than this for one picture means a region far too large for its layer.
    static constexpr std::size_t kMaximumTileCount = 1024;

    struct Options {
        // The tile level; none: the layer's deepest level.
        std::optional<std::uint64_t> level;
        // Whether the region grows to the picture's proportions.
        bool grow = true;
        // Whether the tiles start at 180° W at the farthest, so that no column is negative (the
        // names keep the western longitude as given).
        bool westFrom180 = false;
    };

    // None for a region without positive width and height, a picture under one pixel, or one
    // that would need more tiles than the limit.
    static std::optional<MapPictureLayout> make(const MapParameterDescriptor& layer, const MapRect& region,
                                                const MapSize& size, double screenScale);
    static std::optional<MapPictureLayout> make(const MapParameterDescriptor& layer, const MapRect& region,
                                                const MapSize& size, double screenScale, const Options& options);
    // The level whose pixels first span less latitude than one pixel of the picture does (the
    // region's height over `pixelHeight`), from 0 to 9, at most the layer's deepest level unless
    // that is negative.
    static std::uint64_t chosenLevel(const MapParameterDescriptor& layer, const MapRect& region, double pixelHeight);

    std::uint64_t zoom() const { return zoom_; }
    const MapRect& region() const { return region_; }
    int pixelWidth() const { return static_cast<int>(width_); }
    int pixelHeight() const { return static_cast<int>(height_); }
    float tileScale() const { return scale_; }
    float tileSide() const { return tileSide_; }
    double offsetX() const { return offX_; }
    double offsetY() const { return offY_; }
    std::int64_t firstColumn() const { return firstColumn_; }
    std::int64_t lastColumn() const { return lastColumn_; }
    std::int64_t firstRow() const { return firstRow_; }
    std::int64_t lastRow() const { return lastRow_; }
    std::size_t rowCount() const { return static_cast<std::size_t>(lastRow_ - firstRow_ + 1); }
    std::size_t tileCount() const;
    // The column (before wrapping) and row of tile `index`.
    std::int64_t columnOf(std::size_t index) const;
    std::int64_t rowOf(std::size_t index) const;

    // The column fetched for column `column`: west of 180° W the world's eastern end.
    std::int64_t wrappedColumn(std::int64_t column) const;
    // One request per tile, column by column, within a column row by row; the position in the
    // list is the tile's index. `layerID` none: background tiles.
    std::vector<std::shared_ptr<KEImageDescriptor>> tileRequests(const std::optional<std::string>& layerID,
                                                                 const std::optional<pf::Date>& dtg) const;
    // The square of tile `index` with y up from the bottom edge, its side whole pixels so that
    // neighbours overlap rather than leave a seam.
    pf::Rect tileSquare(std::size_t index) const;
    // The same square with its corner cut towards zero and its side unrounded.
    pf::Rect exactTileSquare(std::size_t index) const;
    // Where a place (x longitude, y latitude) falls, from the picture's top-left corner.
    MapPoint placePosition(MapPoint place) const;

    // Names in the picture cache folder: west × 10, north × 10 (after the growth, cut towards zero),
    // the pixel size and screen scale, then the level, first column and row, the corner's offset
    // and the tile scale, so that two requests share a name only when their pixels agree.
    std::string backgroundName() const;
    // The layer's id closes the name, so layers never share a picture whatever their tokens.
    std::string overlayName(std::uint64_t layerToken, pf::Date dtg, const std::string& layerID) const;
    // `prefix`, west and north, then the layer's token and the frame's seconds where given, then
    // the size and scale and the placement as above, then `style`.
    std::string pictureName(const std::string& prefix, std::optional<std::uint64_t> layerToken,
                            std::optional<pf::Date> dtg, const std::string& style = {}) const;
    // What a picture name of `region` as given begins with: "{west × 10}{north × 10}".
    static std::string areaPrefix(const MapRect& region);
    // "{id}", the mark of a layer's pictures.
    static std::string layerMark(const std::string& layerID);

private:
    MapPictureLayout() = default;
    std::string placementName() const;

    std::uint64_t zoom_ = 0;
    MapRect region_;
    double width_ = 0;
    double height_ = 0;
    double screenScale_ = 1;
    float scale_ = 0;
    float tileSide_ = 0;
    double offX_ = 0;
    double offY_ = 0;
    std::int64_t firstColumn_ = 0;
    std::int64_t lastColumn_ = 0;
    std::int64_t firstRow_ = 0;
    std::int64_t lastRow_ = 0;
};

}  // namespace vbase
