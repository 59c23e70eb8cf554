/*
 * Paints the background map by turning each rectangle the tiled layer asks for into rows and
 * columns of square tiles and drawing them one after another. The drawing scale sets both how many
 * points a tile covers and which zoom level is requested. Each tile is fetched through a callback
 * service, and the drawing thread blocks until the picture arrives or the wait runs out. The
 * settings sit behind a mutex and are copied once per drawing pass, so all tiles of a pass use the
 * same service, wait and outline switch.
 */
#include "Veltrano/maps/tiled/MapBackgroundView.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>

#include "Veltrano/maps/tiled/CATiledLayerX.h"
#include "Veltrano/maps/tiled/MapImages.h"
#include "Veltrano/maps/tiled/SinglePrecision.h"
#include "Veltrano/shell/analytics/CrashReportLog.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "platform/foundation/Format.h"
#include "platform/graphics/GraphicsContext.h"

namespace app {
namespace {

// One tile's load, shared by the drawing call and the service's completion: a completion that
// comes after the wait gave up writes here, not into the finished call.
struct TileLoad {
    // Guards `done` and `image`, which the completion writes and the drawing thread reads.
    std::mutex mutex;
    std::condition_variable arrived;
    // Set for a completion without a picture too, so a failed load ends the wait at once instead
    // of running to the timeout.
    bool done = false;
    std::shared_ptr<pf::Image> image;
};

std::shared_ptr<pf::Image> loadTile(vbase::MapService& service, const std::shared_ptr<vbase::KEImageDescriptor>& tile,
                                    std::chrono::milliseconds wait) {
    auto load = std::make_shared<TileLoad>();
    try {
        service.loadImageForImageDescriptor(tile, false, [load](std::shared_ptr<pf::Image> image, const pf::Error&) {
            std::lock_guard lock(load->mutex);
            load->image = std::move(image);
            load->done = true;
            load->arrived.notify_all();
        });
    } catch (const std::exception& e) {
        crashReportLog(std::string("background tile not loaded: ") + e.what());
        return nullptr;
    }
    // The lock is taken only after the request is out, so a completion that runs inside the call
    // itself cannot deadlock. The wait tests `done` first, so a completion that came before it is
    // not missed.
    std::unique_lock lock(load->mutex);
    if (!load->arrived.wait_for(lock, wait, [&] { return load->done; })) {
        crashReportLog(pf::format("background tile %ld/%ld/%ld did not arrive in time", tile->zoomLevel(), tile->col(),
                                  tile->row()));
    }
    // Still null after a timeout or a load that gave no picture; the caller treats both as a
    // missing tile.
    return load->image;
}

}  // namespace

// Handing the base class this layer type is what makes the unchecked cast in `tiledLayer()` valid.
MapBackgroundView::MapBackgroundView(const pf::Rect& frame) : View(frame, std::make_shared<CATiledLayerX>()) {
    CATiledLayerX& layer = tiledLayer();
    layer.setLevelsOfDetail(kLevelsOfDetail);
    layer.setLevelsOfDetailBias(kLevelsOfDetailBias);
    layer.setTileSize(tileSize_);
    setOpaque(true);
    // One pixel per point on every screen: the drawing scale is the zoom level's power of two.
    setContentScaleFactor(1.0);
}

MapBackgroundView::MapBackgroundView(std::string imageName, const pf::Size& size)
    : MapBackgroundView(pf::Rect{0, 0, size.width, size.height}) {
    imageName_ = std::move(imageName);
    imageSize_ = size;
}

MapBackgroundView::~MapBackgroundView() {
    // Waits for the tiles being drawn, which still call this view.
    layer().setDelegate(nullptr);
}

CATiledLayerX& MapBackgroundView::tiledLayer() const { return static_cast<CATiledLayerX&>(layer()); }

MapBackgroundView::Settings MapBackgroundView::settings() const {
    // The copy shares ownership of the service, so a drawing pass keeps it alive even if another
    // one is set meanwhile.
    std::lock_guard lock(mutex_);
    return settings_;
}

bool MapBackgroundView::annotates() const { return settings().annotates; }

void MapBackgroundView::setAnnotates(bool annotates) {
    std::lock_guard lock(mutex_);
    settings_.annotates = annotates;
}

std::shared_ptr<vbase::MapService> MapBackgroundView::mapService() const { return settings().service; }

void MapBackgroundView::setMapService(std::shared_ptr<vbase::MapService> service) {
    std::lock_guard lock(mutex_);
    settings_.service = std::move(service);
}

std::chrono::milliseconds MapBackgroundView::tileWait() const { return settings().wait; }

void MapBackgroundView::setTileWait(std::chrono::milliseconds wait) {
    std::lock_guard lock(mutex_);
    settings_.wait = wait;
}

std::uint64_t MapBackgroundView::getZoomLevelForScale(double scale) {
    // The fraction is dropped: scale 8 gives level 3, and scale 5, about 2.32, gives level 2.
    // Scales of 1 and below, and a logarithm that is not a number, give 0; the cap keeps the
    // conversion to an integer in range.
    const float level = std::log2(singlePrecision(scale));
    if (!(level > 0)) return 0;
    return static_cast<std::uint64_t>(std::min(level, 63.0f));
}

void MapBackgroundView::drawRect(const pf::Rect& rect) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context) return;
    const double scale = context->ctm().xScale();
    // The scale is a divisor below, so zero, negative and non-finite values end the call here.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    const Settings now = settings();
    // A tile's side in points shrinks as the scale grows: 512 at scale 1, 256 at scale 2, 16 at
    // scale 32.
    const float width = singlePrecision(tileSize_.width / scale);
    const float height = singlePrecision(tileSize_.height / scale);
    const auto firstRow = tileIndex(singlePrecision(rect.minY()) / height);
    // One point is taken off the far edge so that a rectangle ending on a tile border does not
    // pull in the next tile. At scale 2, x from 256 to 512 gives 256 / 256 = 1 and 511 / 256, also
    // column 1.
    const auto lastRow = tileIndex(singlePrecision(rect.maxY() - 1) / height);
    const auto firstColumn = tileIndex(singlePrecision(rect.minX()) / width);
    const auto lastColumn = tileIndex(singlePrecision(rect.maxX() - 1) / width);
    if (!firstRow || !lastRow || !firstColumn || !lastColumn) return;
    for (std::int64_t row = *firstRow; row <= *lastRow; ++row) {
        for (std::int64_t column = *firstColumn; column <= *lastColumn; ++column) {
            drawTile(*context, now, row, column, scale, rect);
        }
    }
}

void MapBackgroundView::drawTile(pf::GraphicsContext& context, const Settings& now, std::int64_t row,
                                 std::int64_t column, double scale, const pf::Rect& rect) {
    const double width = tileSize_.width / scale;
    const double height = tileSize_.height / scale;
    const pf::Rect square{width * static_cast<double>(column), height * static_cast<double>(row), width, height};
    // Limited to the clip, so both the picture and the outline stay within the area being redrawn.
    const pf::Rect target = context.clipBoundingBox().intersection(square);
    auto tile = std::make_shared<vbase::KEImageDescriptor>();
    tile->setRow(row);
    tile->setCol(column);
    tile->setZoomLevel(static_cast<std::int64_t>(getZoomLevelForScale(scale)));
    // The cache file's name; the service files it under the level and column.
    tile->setName(pf::format("tile_%ld", row));
    const std::shared_ptr<pf::Image> image = now.service ? loadTile(*now.service, tile, now.wait) : nullptr;
    if (image) {
        context.drawImageInRect(*image, target);
    } else if (tile->downloadFailedCount() >= 1) {
        if (const auto placeholder = MapImages::named(MapImages::kInvalidTileBackground)) {
            context.drawImageInRect(*placeholder, rect);
        }
    }
    if (!now.annotates || target.isEmpty()) return;
    context.saveGState();
    context.setStrokeColor(pf::Color::whiteColor());
    // The context multiplies widths by the scale, so dividing first keeps the line at four pixels:
    // at scale 8 it is 0.5 points.
    context.setLineWidth(4 / scale);
    context.strokeRect(target);
    context.restoreGState();
}

}  // namespace app
