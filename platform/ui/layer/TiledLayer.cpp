/*
 * Picks a level of detail for a content scale, cuts the visible area into tiles of that level and
 * keeps their images by level exponent, row and column. requestTiles marks missing tiles as
 * pending and draws them on the global queue; store then puts each image into kept_ on the main
 * queue. kept_, pending_ and generation_ have no lock, so the methods that use them belong on the
 * main thread. Raising the generation makes drawings already under way worthless when they arrive.
 */
#include "platform/ui/layer/TiledLayer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"

namespace pf::ui {

void TiledLayer::setLevelsOfDetail(std::size_t levels) {
    // Zero becomes one, so the lowest exponent never exceeds the highest, as std::clamp requires.
    levelsOfDetail_ = std::max<std::size_t>(levels, 1);
    setNeedsDisplay();
}

void TiledLayer::setLevelsOfDetailBias(int bias) {
    levelsOfDetailBias_ = bias;
    setNeedsDisplay();
}

void TiledLayer::setTileSize(const Size& pixels) {
    // The test is negated so that a NaN side is refused too.
    if (!(pixels.width >= 1 && pixels.height >= 1 && pixels.isFinite())) return;
    tileSize_ = pixels;
    // Rows and columns in the keys depend on the tile size, so nothing kept under the old size can
    // stay.
    setNeedsDisplay();
}

int TiledLayer::levelExponentFor(double contentScale) const {
    const int highest = levelsOfDetailBias_;
    // With bias 2 and 4 levels the exponents run from -1 to 2: a content scale of 3 takes 2 (scale
    // 4), 0.3 takes -1 (scale 0.5), and 10 is held at 2.
    const int lowest = highest - static_cast<int>(levelsOfDetail_) + 1;
    if (!(contentScale > 0) || !std::isfinite(contentScale)) return lowest;
    // The small tolerance keeps an exact power of two on its own level.
    const int wanted = static_cast<int>(std::ceil(std::log2(contentScale) - 1e-9));
    return std::clamp(wanted, lowest, highest);
}

double TiledLayer::levelScaleFor(double contentScale) const { return std::ldexp(1.0, levelExponentFor(contentScale)); }

std::vector<TiledLayer::Tile> TiledLayer::tilesFor(const Rect& visible, double contentScale) const {
    std::vector<Tile> tiles;
    const Rect area = visible.intersection(bounds());
    if (area.isEmpty()) return tiles;
    const int exponent = levelExponentFor(contentScale);
    const double scale = std::ldexp(1.0, exponent);
    const double width = tileSize_.width / scale;
    const double height = tileSize_.height / scale;
    const long firstColumn = static_cast<long>(std::floor(area.minX() / width));
    // Ceiling minus one leaves out a tile the area only touches: with 128-point tiles, an area
    // from x 100 to 256 covers columns 0 and 1, not 2.
    const long lastColumn = static_cast<long>(std::ceil(area.maxX() / width)) - 1;
    const long firstRow = static_cast<long>(std::floor(area.minY() / height));
    const long lastRow = static_cast<long>(std::ceil(area.maxY() / height)) - 1;
    for (long row = firstRow; row <= lastRow; ++row) {
        for (long column = firstColumn; column <= lastColumn; ++column) {
            const Rect rect = Rect{column * width, row * height, width, height}.intersection(bounds());
            if (rect.isEmpty()) continue;
            const auto kept = kept_.find({exponent, row, column});
            tiles.push_back({scale, row, column, rect, kept == kept_.end() ? nullptr : kept->second});
        }
    }
    return tiles;
}

std::size_t TiledLayer::requestTiles(const Rect& visible, double contentScale) {
    const int exponent = levelExponentFor(contentScale);
    std::size_t started = 0;
    auto self = std::static_pointer_cast<TiledLayer>(shared_from_this());
    for (const Tile& tile : tilesFor(visible, contentScale)) {
        const Key key{exponent, tile.row, tile.column};
        if (tile.image || pending_.count(key)) continue;
        // Recorded before the work is queued, so a second request for the same tile starts
        // nothing.
        pending_[key] = generation_;
        ++started;
        // The captured self keeps the layer alive until the image is back on the main queue.
        DispatchQueue::global().async([self, tile, key, generation = generation_] {
            std::shared_ptr<const Image> image = self->drawTile(tile);
            DispatchQueue::main().async([self, key, generation, image = std::move(image)]() mutable {
                self->store(key, generation, std::move(image));
            });
        });
    }
    return started;
}

std::shared_ptr<const Image> TiledLayer::drawTile(const Tile& tile) {
    std::shared_lock lock(delegateMutex_);
    std::optional<Image> image = ImageRenderer(tile.rect.size(), tile.scale).image([&](GraphicsContext& context) {
        context.translate(-tile.rect.x, -tile.rect.y);
        context.clipToRect(tile.rect);
        // The base method is called directly because this class's drawInContext would lock
        // delegateMutex_ again while it is held here, which std::shared_mutex does not allow on
        // one thread.
        Layer::drawInContext(context);
    });
    if (!image) return nullptr;
    return std::make_shared<const Image>(std::move(*image));
}

void TiledLayer::store(const Key& key, std::uint64_t generation, std::shared_ptr<const Image> image) {
    const auto pending = pending_.find(key);
    // After setNeedsDisplay the entry is gone or belongs to a newer request; in the latter case it
    // must stay for that request's own image.
    if (pending == pending_.end() || pending->second != generation) return;  // asked to display again since
    pending_.erase(pending);
    // A failed drawing leaves neither an image nor a pending entry, so a later requestTiles tries
    // again.
    if (generation != generation_ || !image) return;
    kept_[key] = std::move(image);
}

void TiledLayer::setNeedsDisplay() {
    ++generation_;
    kept_.clear();
    pending_.clear();
    Layer::setNeedsDisplay();
}

void TiledLayer::setNeedsDisplayInRect(const Rect& rect) {
    // Kept tiles of all levels are checked, each rectangle rebuilt from its key: at exponent 1
    // with 256-pixel tiles, column 1 spans 128 to 256 points.
    std::erase_if(kept_, [&](const auto& entry) {
        const auto& [exponent, row, column] = entry.first;
        const double scale = std::ldexp(1.0, exponent);
        const Rect tile{column * tileSize_.width / scale, row * tileSize_.height / scale, tileSize_.width / scale,
                        tileSize_.height / scale};
        return tile.intersects(rect);
    });
    Layer::setNeedsDisplay();
}

void TiledLayer::setDelegate(LayerDelegate* delegate) {
    // Must not be reached from within the delegate's drawing, whose thread already holds this
    // mutex shared.
    std::unique_lock lock(delegateMutex_);
    Layer::setDelegate(delegate);
}

void TiledLayer::drawInContext(GraphicsContext& context) {
    // Renderings draw the tiles through LayerRenderer, which knows the scale they are drawn at;
    // here the content is drawn whole for a caller that draws the layer at no particular level.
    std::shared_lock lock(delegateMutex_);
    Layer::drawInContext(context);
}

}  // namespace pf::ui
