/*
 * Works out how a map region falls onto a picture of a given pixel size: which tiles cover it,
 * where each tile and place goes, and the file name that stands for the result. make checks the
 * input and fixes level, tile range, scale and offsets, which the other member functions then
 * read. Tiles are numbered column by column, from north to south within a column; the request list
 * and the index arithmetic both depend on that order, so they must change together.
 */
#include "VeltranoBaseFramework/maps/pictures/MapPictureLayout.h"

#include <algorithm>
#include <cmath>

#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileGeometry.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/Image.h"

namespace vbase {

namespace {

constexpr int kTileSize = MapTileGeometry::kTileSize;
// Deeper levels than any layer offers would only overflow the tile arithmetic.
constexpr std::int32_t kDeepestLevel = 24;

// A layer without an area or a maximum zoom gets level 0; a maximum of 30 is held at 24.
std::uint64_t levelOf(const MapParameterDescriptor& layer) {
    const std::shared_ptr<MapArea>& area = layer.mapArea();
    const std::int32_t maxZoom = area ? intValue(area->maxZoom()) : 0;
    return static_cast<std::uint64_t>(std::clamp(maxZoom, 0, kDeepestLevel));
}

// The region grown north and south, or west and east, to the picture's proportions.
MapRect grown(MapRect region, double width, double height) {
    // The origin is the north-west corner, so growing north adds to y. For a 200 × 400 picture and
    // a 10 × 10 degree region with north edge 50, the height becomes 20 and the edge 55, which
    // keeps the centre at 45. A region already taller than wide is left alone, even if its
    // proportions differ from the picture's.
    if (height > width && region.height <= region.width) {
        const float ratio = static_cast<float>(height / width);
        const float newHeight = static_cast<float>(region.width * ratio);
        region.origin.y += (newHeight - region.height) / 2;
        region.height = newHeight;
    } else if (width > height && region.width <= region.height) {
        const float ratio = static_cast<float>(width / height);
        const float newWidth = static_cast<float>(region.height * ratio);
        region.origin.x -= (newWidth - region.width) / 2;
        region.width = newWidth;
    }
    return region;
}

// Converting a double outside the range of int is undefined, hence the clamp. The fraction is cut
// toward zero: -12.7 gives -12.
int whole(double value) { return static_cast<int>(std::clamp(value, -1e9, 1e9)); }

// The frame's whole seconds; a time beyond any calendar (or not a number) is pinned rather than
// overflowing the conversion.
std::int64_t frameSeconds(pf::Date dtg) {
    const double seconds = dtg.timeIntervalSince1970();
    if (std::isnan(seconds)) return 0;
    // Rounded down, not toward zero, so half a second before 1970 gives -1 and does not share
    // second 0 with the time after it.
    return static_cast<std::int64_t>(std::floor(std::clamp(seconds, -1e15, 1e15)));
}

// Degrees beyond this are no place on the globe, and would overflow the tile arithmetic.
constexpr double kFarthestDegrees = 1000;

bool isPlausible(const MapRect& region) {
    for (const double v : {region.origin.x, region.origin.y, region.width, region.height}) {
        // The finite test is needed for NaN, which would pass the comparison with the limit.
        if (!std::isfinite(v) || std::abs(v) > kFarthestDegrees) return false;
    }
    return region.width > 0 && region.height > 0;
}

}  // namespace

std::optional<MapPictureLayout> MapPictureLayout::make(const MapParameterDescriptor& layer, const MapRect& region,
                                                       const MapSize& size, double screenScale) {
    return make(layer, region, size, screenScale, Options{});
}

// Takes the coarsest level from 0 to 8 whose pixels cover fewer degrees than the picture's, or 9
// if none does. With 512-pixel tiles, 10 degrees over 500 pixels is 0.02 per pixel; level 4 has
// about 0.022 and level 5 about 0.011, so 5 is chosen.
std::uint64_t MapPictureLayout::chosenLevel(const MapParameterDescriptor& layer, const MapRect& region,
                                            double pixelHeight) {
    constexpr std::uint64_t kFinestChoice = 9;
    const double degreesPerPixel = region.height / pixelHeight;
    std::uint64_t level = kFinestChoice;
    for (std::uint64_t z = 0; z < kFinestChoice; ++z) {
        if (180.0 / (static_cast<double>(std::uint64_t{1} << z) * kTileSize) < degreesPerPixel) {
            level = z;
            break;
        }
    }
    const std::shared_ptr<MapArea>& area = layer.mapArea();
    const std::int32_t maxZoom = area ? intValue(area->maxZoom()) : 0;
    // An absent area or maximum counts as 0 and brings the level down to 0; a negative maximum
    // sets no limit.
    if (maxZoom >= 0) level = std::min(level, static_cast<std::uint64_t>(maxZoom));
    return level;
}

std::optional<MapPictureLayout> MapPictureLayout::make(const MapParameterDescriptor& layer, const MapRect& region,
                                                       const MapSize& size, double screenScale,
                                                       const Options& options) {
    MapPictureLayout layout;
    layout.width_ = size.width * screenScale;
    layout.height_ = size.height * screenScale;
    layout.screenScale_ = screenScale;
    // Written as !(x >= 1) so that NaN is refused too; it would slip through x < 1.
    if (!isPlausible(region) || !(layout.width_ >= 1) || !(layout.height_ >= 1) ||
        layout.width_ > pf::Image::kMaximumDimension || layout.height_ > pf::Image::kMaximumDimension) {
        return std::nullopt;
    }
    // With no level given, the layer's deepest one is used, so a wide region can need too many
    // tiles and end without a layout below.
    layout.zoom_ = options.level ? std::min<std::uint64_t>(*options.level, kDeepestLevel) : levelOf(layer);
    const float degrees = MapTileGeometry::degPerTileInZoom(layout.zoom_);
    layout.region_ = options.grow ? grown(region, layout.width_, layout.height_) : region;
    MapRect r = layout.region_;
    if (options.westFrom180) r.origin.x = std::max(r.origin.x, -180.0);

    // Picture pixels per tile pixel, taken from the width alone and used for both axes. With
    // 512-pixel tiles of 45 degrees, a picture 1024 pixels wide over 90 degrees has scale 1, over
    // 45 degrees scale 2.
    layout.scale_ = static_cast<float>(layout.width_ / r.width) / (static_cast<float>(kTileSize) / degrees);
    const float west = static_cast<float>(r.origin.x);
    const float north = static_cast<float>(r.origin.y);
    layout.firstColumn_ = MapTileGeometry::columnForLongitude(west, layout.zoom_);
    layout.lastColumn_ = MapTileGeometry::columnForLongitude(static_cast<float>(r.origin.x + r.width), layout.zoom_);
    layout.firstRow_ = MapTileGeometry::rowForLatitude(north, layout.zoom_);
    layout.lastRow_ = MapTileGeometry::rowForLatitude(static_cast<float>(r.origin.y - r.height), layout.zoom_);
    // Refused here, before tileRequests reserves and builds one request per tile.
    if (layout.tileCount() == 0 || layout.tileCount() > kMaximumTileCount) return std::nullopt;

    const MapPoint corner = MapTileGeometry::calculateScaledPosition(r.origin, layout.zoom_);
    // How far the region's corner lies inside the first tile, in picture pixels. For a corner at x
    // 700, first column 1, 512-pixel tiles and scale 0.5, this is (700 - 512) × 0.5 = 94.
    layout.offX_ = (corner.x - static_cast<float>(layout.firstColumn_ * kTileSize)) * layout.scale_;
    layout.offY_ = (corner.y - static_cast<float>(layout.firstRow_ * kTileSize)) * layout.scale_;
    layout.tileSide_ = layout.scale_ * static_cast<float>(kTileSize);
    return layout;
}

std::size_t MapPictureLayout::tileCount() const {
    if (lastColumn_ < firstColumn_ || lastRow_ < firstRow_) return 0;
    // Multiplied as doubles because the product of two very wide ranges could overflow an integer.
    // Anything above the maximum returns the maximum plus one, which is enough for make to refuse
    // it.
    const double count = (static_cast<double>(lastColumn_) - static_cast<double>(firstColumn_) + 1) *
                         (static_cast<double>(lastRow_) - static_cast<double>(firstRow_) + 1);
    return count > static_cast<double>(kMaximumTileCount) ? kMaximumTileCount + 1 : static_cast<std::size_t>(count);
}

// With 3 rows, index 7 lies 2 columns and 1 row after the first tile.
std::int64_t MapPictureLayout::columnOf(std::size_t index) const {
    return firstColumn_ + static_cast<std::int64_t>(index / rowCount());
}

std::int64_t MapPictureLayout::rowOf(std::size_t index) const {
    return firstRow_ + static_cast<std::int64_t>(index % rowCount());
}

// Brings a column past the 180th meridian back onto the globe. Level 2 has 8 columns, so -1
// becomes 7 and 8 becomes 0.
std::int64_t MapPictureLayout::wrappedColumn(std::int64_t column) const {
    const std::int64_t columns = std::int64_t{2} << zoom_;
    return (column <= 0 ? column + columns : column) % columns;
}

std::vector<std::shared_ptr<KEImageDescriptor>> MapPictureLayout::tileRequests(
    const std::optional<std::string>& layerID, const std::optional<pf::Date>& dtg) const {
    std::vector<std::shared_ptr<KEImageDescriptor>> requests;
    requests.reserve(tileCount());
    for (std::int64_t column = firstColumn_; column <= lastColumn_; ++column) {
        for (std::int64_t row = firstRow_; row <= lastRow_; ++row) {
            auto request = std::make_shared<KEImageDescriptor>();
            request->setZoomLevel(static_cast<std::int64_t>(zoom_));
            // Only the request is wrapped. The square comes from the index, so a picture across
            // the 180th meridian stays in one piece.
            request->setCol(wrappedColumn(column));
            request->setRow(row);
            request->setName(pf::format("tile_%lu", row));
            request->setParameter(layerID);
            request->setDtg(dtg);
            requests.push_back(std::move(request));
        }
    }
    return requests;
}

// The square in the bitmap's own axes, with y counted up from the bottom. Left edges are rounded
// down and the side up, so no gap opens between tiles: with a side of 100.4 and an offset of 30,
// the first column covers -30 to 71 and the second starts at 70.
pf::Rect MapPictureLayout::tileSquare(std::size_t index) const {
    const float i = static_cast<float>(index / rowCount());
    const float j = static_cast<float>(index % rowCount());
    const float left = std::floor(tileSide_ * i - static_cast<float>(offX_));
    const float bottom = std::floor(static_cast<float>(height_) + static_cast<float>(offY_) - tileSide_ * (j + 1));
    const double side = std::ceil(tileSide_);
    return {left, bottom, side, side};
}

// Unlike tileSquare, this keeps the fractional side and cuts the edges toward zero: a left edge of
// -30.6 becomes -30 here and -31 there.
pf::Rect MapPictureLayout::exactTileSquare(std::size_t index) const {
    const float i = static_cast<float>(index / rowCount());
    const float j = static_cast<float>(index % rowCount());
    const float left = std::trunc(tileSide_ * i - static_cast<float>(offX_));
    const float bottom = std::trunc(static_cast<float>(height_) + static_cast<float>(offY_) - tileSide_ * (j + 1));
    return {left, bottom, tileSide_, tileSide_};
}

// Pixels from the picture's left and top edges, with y pointing down, which is why drawPlaces
// flips the context. With first column 1, 512-pixel tiles, scale 0.5 and offset 94, a place at x
// 900 lands on (900 - 512) × 0.5 - 94 = 100.
MapPoint MapPictureLayout::placePosition(MapPoint place) const {
    const MapPoint position = MapTileGeometry::calculateScaledPosition(place, zoom_);
    return {(position.x - static_cast<float>(firstColumn_ * kTileSize)) * scale_ - offX_,
            (position.y - static_cast<float>(firstRow_ * kTileSize)) * scale_ - offY_};
}

// What places the tiles in the picture beyond the leading numbers: the level, the first tile and
// the corner's offset and scale in the float values the drawing uses. West × 10 and north × 10 alone
// would let regions of another span, or shifted within the same tenth of a degree, share a picture.
std::string MapPictureLayout::placementName() const {
    // Nine significant digits tell any two different floats apart, so layouts that draw
    // differently do not share a name through rounding.
    return pf::format("{%d}{%ld}{%ld}{%.9g}{%.9g}{%.9g}", static_cast<int>(zoom_), firstColumn_, firstRow_,
                      static_cast<double>(static_cast<float>(offX_)), static_cast<double>(static_cast<float>(offY_)),
                      static_cast<double>(scale_));
}

// Neither layer nor time goes in, so layers whose layouts agree share one background file.
std::string MapPictureLayout::backgroundName() const { return pictureName("bg_", std::nullopt, std::nullopt); }

std::string MapPictureLayout::overlayName(std::uint64_t layerToken, pf::Date dtg, const std::string& layerID) const {
    return pictureName("ovr_", layerToken, dtg, layerMark(layerID));
}

std::string MapPictureLayout::layerMark(const std::string& layerID) { return "{" + layerID + "}"; }

// The leading numbers come from the region after growing, the one actually drawn. Anything that
// changes the stored pixels has to enter the name, or an older file would be returned for a
// different picture.
std::string MapPictureLayout::pictureName(const std::string& prefix, std::optional<std::uint64_t> layerToken,
                                          std::optional<pf::Date> dtg, const std::string& style) const {
    std::string name = prefix + areaPrefix(region_);
    if (layerToken) name += pf::format("{%lu}", *layerToken);
    if (dtg) name += pf::format("{%ld}", frameSeconds(*dtg));
    return name + pf::format("{%d%d}{%d}", whole(width_), whole(height_), whole(screenScale_)) + placementName() +
           style + ".png";
}

// Tenths of a degree, cut toward zero: west 12.34 and north 56.78 give {123}{567}.
std::string MapPictureLayout::areaPrefix(const MapRect& region) {
    return pf::format("{%d}{%d}", whole(region.origin.x * 10), whole(region.origin.y * 10));
}

}  // namespace vbase
