#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/geo/BaseMapStyle.h"

namespace tools {

// The fixture server's map imagery at the addresses of MapMenuGenerator's menus: the world's
// geography under weather drawn from smooth fields of longitude, latitude and time, so
// neighbouring tiles meet without a seam and consecutive frames move:
//   background   /maptiles/background/level<z>/<col, 4 digits>/tile_<row, 4 digits>.jpg
//                512-pixel JPEG tiles of sea, land and country borders drawn from the world
//                atlas (with satellite/ or hybrid/ before the level, in those looks);
//   layer tiles  /maptiles/<layer id>/<yyyyMMdd_HHmm>/<z>/<col>/<row>.png, translucent 512-pixel
//                PNG tiles: rain echoes (radar, precipitation), cloud (satellite), temperature
//                or wind colours (forecast);
//   upper air    /maptiles/upperair/<layer id><level>_<yyyyMMddHH>.png, one world picture per frame;
//   icons        /mapicons/<name>.png, 64-pixel round icons (128 pixels as "<name>@2x.png");
//   legends      /maplegends/<name>.png, a colour bar of 160 × 24 pixels (twice that as "@2x.png").
// The same request always gives the same bytes.
class MapTileGenerator {
public:
    static constexpr int kTileSize = 512;
    static constexpr int kDeepestLevel = 12;
    static constexpr int kIconSize = 64;
    static constexpr int kLegendWidth = 160;
    static constexpr int kLegendHeight = 24;

    MapTileGenerator() = delete;

    // None for a tile outside the pyramid.
    static std::optional<pf::Data> backgroundTile(int zoom, std::int64_t col, std::int64_t row,
                                                  pf::geo::BaseMapStyle style = pf::geo::BaseMapStyle::Standard);
    // None for a layer the map menu does not list, or a tile outside the pyramid.
    static std::optional<pf::Data> layerTile(std::string_view layerID, pf::Date frame, int zoom, std::int64_t col,
                                             std::int64_t row);
    // None for a name that is no upper-air layer, level and run time.
    static std::optional<pf::Data> upperAirFrame(std::string_view filename);
    // `scale` 1 or 2 (others are held to that range).
    static pf::Data icon(std::string_view name, int scale = 1);
    static pf::Data legend(std::string_view name, int scale = 1);

    // "yyyyMMdd_HHmm" in UTC, as the layers' addresses carry it; none when malformed.
    static std::optional<pf::Date> frameTime(std::string_view text);
};

}  // namespace tools
