#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace app {

// The pictures the tiled map loads by name: the application's resource when there is one, else
// the map's own drawing of it ("checker", the pattern behind the map; "invalid_tile", a tile
// outside the shown layer's area; "invalid_tile_background", a background tile that could not be
// read). Made once each; any thread may ask (the background map draws on its own threads).
class MapImages {
public:
    static constexpr const char* kChecker = "checker";
    static constexpr const char* kInvalidTile = "invalid_tile";
    static constexpr const char* kInvalidTileBackground = "invalid_tile_background";

    MapImages() = delete;
    // None for a name the map neither ships nor draws.
    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
