#pragma once

#include <cstdint>
#include <memory>

namespace app {

class MapScrollView;
class MapTile;

// What the tiled map view asks of its owner: the weather tile for a place of the current
// resolution level, and the notice that the level changed. Both required.
class TiledScrollViewDataSource {
public:
    virtual ~TiledScrollViewDataSource() = default;

    // The tile to place at (row, column) of `resolution`, or none to leave the place empty. While
    // `allowBackgroundLoad` is off (the first pass after a reload) the owner should answer from
    // what it holds rather than start loads.
    virtual std::shared_ptr<MapTile> tileForRow(MapScrollView& view, std::int64_t row, std::int64_t column,
                                                std::int64_t resolution, bool allowBackgroundLoad) = 0;
    // After the level changed, with the new level.
    virtual void resolutionWillChangeTo(MapScrollView& view, std::int64_t resolution) = 0;
};

}  // namespace app
