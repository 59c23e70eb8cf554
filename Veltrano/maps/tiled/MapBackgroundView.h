#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/graphics/Size.h"
#include "platform/ui/view/View.h"

namespace vbase {
class MapService;
}

namespace app {

class CATiledLayerX;

// The background world map under the weather tiles: the 1024 × 512 point map plane drawn by a
// tiled layer in six levels of detail (drawing scales 1 to 32), each 512-pixel square one
// background tile of the map service at the level that matches its scale. Tiles are loaded on
// the layer's drawing threads, each from the service's disk cache or the network while its
// thread waits (at most the tile wait); a load that failed for a broken picture shows the
// "invalid_tile_background" placeholder, any other missing tile stays empty until the next
// redraw.
//
// The service and the outline switch are set on the main thread before drawing starts; the
// drawing threads only read them.
class MapBackgroundView : public pf::ui::View {
public:
    static constexpr double kTileSide = 512;
    static constexpr std::size_t kLevelsOfDetail = 6;
    static constexpr int kLevelsOfDetailBias = 5;
    static constexpr std::chrono::milliseconds kTileWait{60000};
    static constexpr const char* kPlaceholderImage = "invalid_tile_background";

    explicit MapBackgroundView(const pf::Rect& frame = {});
    // A frame of (0, 0, size); the name and size are kept.
    MapBackgroundView(std::string imageName, const pf::Size& size);
    ~MapBackgroundView() override;

    const std::string& imageName() const { return imageName_; }
    const pf::Size& imageSize() const { return imageSize_; }
    const pf::Size& tileSize() const { return tileSize_; }
    CATiledLayerX& tiledLayer() const;

    // Outlines every drawn tile in white, four pixels wide.
    bool annotates() const;
    void setAnnotates(bool annotates);
    std::shared_ptr<vbase::MapService> mapService() const;
    void setMapService(std::shared_ptr<vbase::MapService> service);
    // How long one drawing thread waits for its tile (tests shorten it).
    std::chrono::milliseconds tileWait() const;
    void setTileWait(std::chrono::milliseconds wait);

    // The tile level that a drawing scale shows: log2 of the scale, never below 0.
    static std::uint64_t getZoomLevelForScale(double scale);

    // Draws the background tiles that meet `rect`, at the scale of the current context.
    void drawRect(const pf::Rect& rect) override;

private:
    struct Settings {
        bool annotates = false;
        std::shared_ptr<vbase::MapService> service;
        std::chrono::milliseconds wait = kTileWait;
    };
    Settings settings() const;
    void drawTile(pf::GraphicsContext& context, const Settings& settings, std::int64_t row, std::int64_t column,
                  double scale, const pf::Rect& rect);

    std::string imageName_;
    pf::Size imageSize_;
    pf::Size tileSize_{kTileSide, kTileSide};
    mutable std::mutex mutex_;
    Settings settings_;
};

}  // namespace app
