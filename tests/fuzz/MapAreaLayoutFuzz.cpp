// Feeds arbitrary bytes to the map menu reader and hands every layer's area to the tiled map
// view: as its map area and as the place to show, then a layout pass at a zoom taken from the
// bytes. The levels must stay within their limits and every frame must stay a number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/maps/tiled/MapTile.h"
#include "Veltrano/maps/tiled/TiledScrollViewDataSource.h"
#include "VeltranoBaseFramework/maps/menu/BoundingRect.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "platform/foundation/RunLoop.h"

namespace {

class Layers : public vbase::MapParserDelegate {
public:
    pf::Array menu;
    void didFinishDownloadWithResult(const pf::Object&, const pf::Array& result) override { menu = result; }
    void didFailWithError(const pf::Object&, const pf::Error&) override {}
};

class Tiles : public app::TiledScrollViewDataSource {
public:
    std::shared_ptr<app::MapTile> tileForRow(app::MapScrollView& view, std::int64_t, std::int64_t, std::int64_t,
                                             bool) override {
        return view.dequeueReusableTile();
    }
    void resolutionWillChangeTo(app::MapScrollView&, std::int64_t) override {}
};

bool finite(const pf::Rect& r) { return r.isFinite(); }

void check(app::MapScrollView& map) {
    map.updateResolution();
    if (map.minimumResolution() < 0 || map.maximumResolution() > app::MapScrollView::kDeepestResolution ||
        map.minimumResolution() > map.maximumResolution()) {
        __builtin_trap();
    }
    if (map.resolution() < map.minimumResolution() || map.resolution() > map.maximumResolution()) __builtin_trap();
    if (!std::isfinite(map.zoomScale()) || !(map.zoomScale() > 0) || !map.contentOffset().isFinite()) __builtin_trap();
    for (const auto& rect : map.boundingRects()) {
        const vbase::MapRect f = rect->frame();
        if (!std::isfinite(f.origin.x) || !std::isfinite(f.origin.y) || !std::isfinite(f.width) || !std::isfinite(f.height)) {
            __builtin_trap();
        }
    }
    for (const auto& layer : map.tileContainerView().layer().sublayers()) {
        if (!finite(layer->frame())) __builtin_trap();
    }
    for (const auto& view : map.subviews()) {
        if (!finite(view->frame())) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The whole input is the menu (so that the fixtures seed it); the calls' flags and the zoom
    // (1/8 to 64) come from its bytes.
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += data[i];
    const unsigned flags = sum & 15;
    const double zoom = std::exp2(static_cast<double>(size % 97) / 96.0 * 9.0 - 3.0);
    auto parser = std::make_shared<vbase::MapMenuFeedParser>();
    auto layers = std::make_shared<Layers>();
    parser->setDelegate(layers);
    parser->parseData(pf::Data(data, data + size));
    pf::RunLoop::main().runUntilIdle();

    Tiles tiles;
    auto map = std::make_shared<app::MapScrollView>(pf::Rect{0, 0, 375, 600});
    map->setDataSource(&tiles);
    map->setMinimumResolution(0);
    map->setMaximumResolution(5);
    for (const auto& layer : vbase::MapMenuUtilities::ungroupParameterList(layers->menu)) {
        const auto& area = layer->mapArea();
        map->setMapArea(area, (flags & 1) != 0);
        check(*map);
        map->setVisibleArea(area, (flags & 2) != 0, (flags & 4) != 0);
        map->setZoomScale(zoom, (flags & 8) != 0);
        map->layoutIfNeeded();
        check(*map);
    }
    map->setMapArea(nullptr, true);
    map->layoutIfNeeded();
    check(*map);
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
