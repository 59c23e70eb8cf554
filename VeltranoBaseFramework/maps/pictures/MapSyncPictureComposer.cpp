/*
 * Builds whole map pictures on the calling thread. The public picture methods differ only in the
 * style and values they hand to one shared routine, which settles the tile level and cache name,
 * returns a kept picture if there is one, and otherwise draws the tiles into a bitmap that
 * MapPictureComposer finishes and keeps. A separate path lays a single downloaded tile over its
 * background tile and stores the result as JPEG, and a scan of the cache folder tells whether an
 * area has a recent picture. The service is held by reference, so it must outlive the composer.
 */
#include "VeltranoBaseFramework/maps/pictures/MapSyncPictureComposer.h"

#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "VeltranoBaseFramework/maps/pictures/MapLayerToken.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/pictures/MapPictureComposer.h"
#include "VeltranoBaseFramework/maps/pictures/MapPictureFile.h"
#include "VeltranoBaseFramework/maps/pictures/MapPictureLayout.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileCache.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileGeometry.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"

namespace vbase {

namespace {

const pf::Color kMissingBackground{0, 0.37647, 0.67451, 1};
const pf::Color kBlack{0, 0, 0, 1};
// Half transparent, so whatever was drawn beneath a missing frame tile still shows through,
// darkened.
const pf::Color kMissingFrame{0, 0, 0, 0.5};
// The plain overlay draws its squares otherwise than the asynchronous one of the same name
// format, so its names carry this mark.
constexpr const char* kPlainOverlayMark = "{sync}";

}  // namespace

// What drawing needs besides the bitmap. The layer and layout are references into the caller's
// variables, so a plan must not outlive the call it is made for.
struct MapSyncPictureComposer::Plan {
    Style style;
    const MapParameterDescriptor& layer;
    const MapPictureLayout& layout;
    std::optional<pf::Date> dtg;
};

MapSyncPictureComposer::MapSyncPictureComposer(MapService& service) : service_(service) {}

std::shared_ptr<pf::Image> MapSyncPictureComposer::backgroundImageForParameter(
    const std::shared_ptr<MapParameterDescriptor>& layer, const MapRect& region, const MapSize& size,
    double screenScale, pf::Error* error) {
    return compose(Style::Background, layer, std::nullopt, region, size, screenScale, {}, error);
}

// Leaving out the places changes more than the dots: this form uses the plain style, with an
// ungrown region, the deepest level and black beneath, while the overload with places uses the
// ordinary overlay style.
std::shared_ptr<pf::Image> MapSyncPictureComposer::overlayImageForParameter(
    const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg, const MapRect& region, const MapSize& size,
    double screenScale, pf::Error* error) {
    return compose(Style::PlainOverlay, layer, dtg, region, size, screenScale, {}, error);
}

std::shared_ptr<pf::Image> MapSyncPictureComposer::overlayImageForParameter(
    const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg, const MapRect& region, const MapSize& size,
    double screenScale, const std::vector<MapPoint>& places, pf::Error* error) {
    return compose(Style::Overlay, layer, dtg, region, size, screenScale, places, error);
}

std::shared_ptr<pf::Image> MapSyncPictureComposer::imageForParameter(
    const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg, const MapRect& region, const MapSize& size,
    double screenScale, const std::vector<MapPoint>& places, pf::Error* error) {
    return compose(Style::Combined, layer, dtg, region, size, screenScale, places, error);
}

std::shared_ptr<pf::Image> MapSyncPictureComposer::imageForParameter(
    const std::shared_ptr<MapParameterDescriptor>& layer, pf::Date dtg, const MapRect& region, const MapSize& size,
    pf::Error* error) {
    return compose(Style::Combined, layer, dtg, region, size, 1, {}, error);
}

std::shared_ptr<pf::Image> MapSyncPictureComposer::compose(Style style,
                                                           const std::shared_ptr<MapParameterDescriptor>& layer,
                                                           std::optional<pf::Date> dtg, const MapRect& region,
                                                           const MapSize& size, double screenScale,
                                                           const std::vector<MapPoint>& places, pf::Error* error) {
    const auto fail = [error](pf::Error failure) -> std::shared_ptr<pf::Image> {
        if (error) *error = std::move(failure);
        return nullptr;
    };
    // Cleared first, so a caller who reuses the variable does not see an earlier error beside a
    // good picture.
    if (error) *error = {};
    // Every style but the background needs the layer's id, which is dereferenced below for the
    // name's mark and goes into the frame requests.
    if (!layer || (style != Style::Background && !layer->paramID())) return fail(MapPictureComposer::invalidRegionError());
    MapPictureLayout::Options options;
    options.westFrom180 = true;
    if (style == Style::PlainOverlay) {
        options.grow = false;
    } else {
        // The level is matched to real pixels, not points: a height of 240 at scale 2 makes 480
        // pixels, so a region 4 degrees high has about 0.0083 degrees to each pixel. The plain
        // overlay leaves the level unset and so gets the deepest.
        options.level = MapPictureLayout::chosenLevel(*layer, region, size.height * screenScale);
    }
    const auto layout = MapPictureLayout::make(*layer, region, size, screenScale, options);
    if (!layout) return fail(MapPictureComposer::invalidRegionError());

    const std::uint64_t token = MapLayerToken::serialFor(layer);
    const std::string mark = style == Style::Background ? std::string() : MapPictureLayout::layerMark(*layer->paramID());
    // The prefix keeps the styles apart in the shared folder. The combined picture has none, so
    // its name starts with the area's numbers, which is what haveCacheForArea looks for. The
    // background's name has no date, as it does not depend on a frame.
    const MapPictureFile file(style == Style::Background ? layout->pictureName("bkg", token, std::nullopt)
                              : style == Style::PlainOverlay
                                  ? layout->pictureName("ovr_", token, dtg, mark + kPlainOverlayMark)
                              : style == Style::Overlay ? layout->pictureName("ovr", token, dtg, mark)
                                                        : layout->pictureName("", token, dtg, mark));
    // A hit ends here without loading any tile. The places are handed over because the kept file
    // has no dots.
    if (auto stored = MapPictureComposer::keptPicture(file, *layout, screenScale, places)) return stored;

    pf::Error failure;
    auto context = pf::BitmapContext::create(layout->pixelWidth(), layout->pixelHeight(),
                                             pf::BitmapContext::Format::PremultipliedARGB, &failure);
    if (!context) return fail(failure);
    const TileCount tiles = drawTiles(*context, Plan{style, *layer, *layout, dtg});
    // The flag tiles.missing == 0 allows the picture to be kept; keeping one with gaps would bring
    // the gaps back on each later request of the same name.
    auto picture =
        MapPictureComposer::finishPicture(*context, *layout, screenScale, places, file, tiles.missing == 0, &failure);
    if (!picture) return fail(failure);
    // Unlike the failures above, missing tiles set the error and still return the picture, so
    // callers must not take an error to mean null.
    if (tiles.missing > 0 && error) *error = MapPictureComposer::missingTilesError(tiles.missing, tiles.total);
    return picture;
}

MapSyncPictureComposer::TileCount MapSyncPictureComposer::drawTiles(pf::BitmapContext& context, const Plan& plan) {
    const MapPictureLayout& layout = plan.layout;
    // Only the background and combined styles draw the background map. The overlay styles leave it
    // out even for a transparent layer, so that the caller can lay them over one.
    const bool withBackground =
        plan.style == Style::Background || (plan.style == Style::Combined && boolValue(plan.layer.transparent()));
    // Both lists follow the layout's tile index, so one index finds the background, the frame and
    // the square. A list that the style does not need stays empty.
    const auto backgrounds = withBackground ? layout.tileRequests(std::nullopt, std::nullopt)
                                            : std::vector<std::shared_ptr<KEImageDescriptor>>();
    const auto frames = plan.style == Style::Background ? std::vector<std::shared_ptr<KEImageDescriptor>>()
                                                        : layout.tileRequests(plan.layer.paramID(), plan.dtg);
    TileCount count;
    // Counts requests, not squares: a combined picture of 12 squares over a background can count
    // up to 24, and a square lacking both tiles counts as two missing.
    const auto drawOrFill = [&](const std::shared_ptr<KEImageDescriptor>& request, const pf::Rect& square,
                                const pf::Color& fill) {
        ++count.total;
        if (const auto tile = loadTile(request)) return context.drawImage(*tile, square);
        ++count.missing;
        context.setFillColor(fill);
        context.fillRect(square);
    };
    for (std::size_t index = 0; index < layout.tileCount(); ++index) {
        const bool plain = plan.style == Style::PlainOverlay;
        const pf::Rect square = plain ? layout.exactTileSquare(index) : layout.tileSquare(index);
        // The black goes down before the frame tile, so it shows through transparent parts of the
        // tile and under the fill for a missing one.
        if (plain) {
            context.setFillColor(kBlack);
            context.fillRect(square);
        }
        // The background must come first, or it would cover the frame.
        if (withBackground) drawOrFill(backgrounds[index], square, kMissingBackground);
        if (frames.empty()) continue;
        const std::int64_t column = layout.wrappedColumn(layout.columnOf(index));
        // Where the layer has no imagery no frame tile is requested, and the square keeps what is
        // already there. It does not count as missing, as that would stop every picture reaching
        // past the layer's edge from being kept.
        if (plan.style == Style::Combined &&
            !MapTileGeometry::isTileValidAtRow(layout.rowOf(index), column, plan.layer,
                                               static_cast<std::int64_t>(layout.zoom()))) {
            continue;
        }
        drawOrFill(frames[index], square, kMissingFrame);
    }
    return count;
}

std::shared_ptr<pf::Image> MapSyncPictureComposer::loadTile(const std::shared_ptr<KEImageDescriptor>& request) {
    return service_.syncLoadImageForImageDescriptor(request, false);
}

bool MapSyncPictureComposer::haveCacheForArea(const MapRect& region) {
    const std::filesystem::path folder = MapTileCache::getCacheDirectory();
    if (folder.empty()) return false;
    const pf::FileManager& files = pf::FileManager::defaultManager();
    const auto names = files.contentsOfDirectory(folder);
    if (!names) return false;
    const std::string prefix = MapPictureLayout::areaPrefix(region);
    // Taken once before the loop, so all files are measured against the same moment.
    const pf::Date since = pf::Date::now().dateByAddingTimeInterval(-kRecentPictureAge);
    for (const std::string& name : *names) {
        // The name is checked first, which spares reading the attributes of every other file in
        // the folder.
        if (!name.starts_with(prefix)) continue;
        const auto attributes = files.attributesOfItem(folder / name);
        // A file exactly 600 seconds old no longer counts, and one whose attributes cannot be read
        // is passed over.
        if (attributes && attributes->modificationDate > since) return true;
    }
    return false;
}

// Layer tile first, background second: data that cannot be decoded fails before the background is
// loaded, which may mean waiting for a download.
std::optional<pf::Data> MapSyncPictureComposer::composeImageForDescriptor(
    const std::shared_ptr<KEImageDescriptor>& request, const pf::Data& data, pf::Error* error) {
    const auto fail = [error](pf::Error failure) -> std::optional<pf::Data> {
        pf::Log::write("tile not composed: " + failure.description());
        if (error) *error = std::move(failure);
        return std::nullopt;
    };
    if (error) *error = {};
    pf::Error failure;
    const auto tile = pf::Image::decode(data, &failure);
    if (!tile) return fail(failure);

    // A fresh descriptor with the same level, column, row and name asks for the background tile of
    // this spot and leaves the caller's request untouched.
    auto background = std::make_shared<KEImageDescriptor>();
    background->setZoomLevel(request->zoomLevel());
    background->setCol(request->col());
    background->setRow(request->row());
    background->setName(request->name());
    const auto backgroundTile = loadTile(background);

    constexpr int kSide = MapTileGeometry::kTileSize;
    // JPEG has no alpha channel, so the tile is flattened into an opaque bitmap.
    auto context = pf::BitmapContext::create(kSide, kSide, pf::BitmapContext::Format::OpaqueRGB, &failure);
    if (!context) return fail(failure);
    const pf::Rect whole{0, 0, kSide, kSide};
    // A missing background is no failure: the layer tile is still composed and stored, and only
    // the log tells of it.
    if (backgroundTile) {
        context->drawImage(*backgroundTile, whole);
    } else {
        pf::Log::write("tile composed without its background map");
    }
    context->drawImage(*tile, whole);
    const auto picture = context->makeImage(&failure);
    if (!picture) return fail(failure);
    auto jpeg = picture->jpegData(kJPEGQuality, &failure);
    if (!jpeg) return fail(failure);
    service_.saveImageToDisk(*jpeg, *request);
    // Decoded from the very bytes that were handed over for saving, so the request shows the
    // compressed tile and not the bitmap from before the encoding.
    request->setImage(MapTileCache::imageImmediateLoadWithData(*jpeg, false));
    return jpeg;
}

}  // namespace vbase
