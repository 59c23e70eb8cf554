#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <tuple>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/ui/layer/Layer.h"

namespace pf::ui {

// A layer drawn in square tiles, each at the level of detail that the layer's zoom asks for: its
// content scale (contents scale × how much its transforms to the window enlarge it) picks the
// smallest level scale at or above it among 2^bias, 2^(bias−1), … (levelsOfDetail of them). A tile
// is tileSize pixels, so tileSize / scale points. Tiles are drawn by the delegate on worker
// threads, several at once, and kept until the layer is asked to display again; a rendering
// (snapshot) draws the tiles it lacks at once on its own thread.
//
// The delegate is only read under a lock: setting another (or none, as a view does when it goes)
// waits for the tiles being drawn.
class TiledLayer : public Layer {
public:
    // The platform's fade-in time of new tiles; subclasses answer their own. Recorded, not shown:
    // renderings draw tiles at full opacity.
    virtual double fadeDuration() const { return 0.25; }

    std::size_t levelsOfDetail() const { return levelsOfDetail_; }
    void setLevelsOfDetail(std::size_t levels);  // at least 1
    int levelsOfDetailBias() const { return levelsOfDetailBias_; }
    void setLevelsOfDetailBias(int bias);
    Size tileSize() const { return tileSize_; }
    void setTileSize(const Size& pixels);  // ignored unless both sides are at least 1

    // The drawing scale that serves a content scale.
    double levelScaleFor(double contentScale) const;

    struct Tile {
        double scale;
        long row;
        long column;
        Rect rect;  // in the layer's bounds (an edge tile is cut to them)
        std::shared_ptr<const Image> image;
    };
    // The tiles of the level for `contentScale` that meet `visible` (layer coordinates, within the
    // bounds), with whatever image is kept for each (none yet: not drawn).
    std::vector<Tile> tilesFor(const Rect& visible, double contentScale) const;
    // Has the tiles of `tilesFor` that are neither kept nor being drawn drawn on worker threads;
    // each lands on the main thread. Answers how many it started.
    std::size_t requestTiles(const Rect& visible, double contentScale);
    // A tile's picture drawn now on the calling thread (the delegate's drawing, CTM scaled by the
    // tile's scale, clipped to the tile).
    std::shared_ptr<const Image> drawTile(const Tile& tile);
    std::size_t pendingTileCount() const { return pending_.size(); }

    void setNeedsDisplay() override;
    void setNeedsDisplayInRect(const Rect& rect) override;
    void setDelegate(LayerDelegate* delegate) override;
    void drawInContext(GraphicsContext& context) override;

private:
    using Key = std::tuple<int, long, long>;  // level exponent, row, column
    int levelExponentFor(double contentScale) const;
    void store(const Key& key, std::uint64_t generation, std::shared_ptr<const Image> image);

    std::size_t levelsOfDetail_ = 1;
    int levelsOfDetailBias_ = 0;
    Size tileSize_{256, 256};
    std::map<Key, std::shared_ptr<const Image>> kept_;
    std::map<Key, std::uint64_t> pending_;
    std::uint64_t generation_ = 0;
    std::shared_mutex delegateMutex_;
};

}  // namespace pf::ui
