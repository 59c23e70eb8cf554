#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/maps/player/ProjectorConf.h"
#include "platform/graphics/Image.h"

namespace radarart {

// The player's radar pictures lie over a map of their area drawn in the area's own projection:
// "<area>_radar_background.png" (sea, land and borders under the echoes) and
// "<area>_radar_overlay.png" (coasts and borders, transparent elsewhere, over them). Both are
// drawn at the projector list's document size through the same projector that places the
// player's marker, so marker and map agree; the land is the world geography the background map
// tiles are drawn from.
class RadarArt {
public:
    RadarArt() = delete;

    // The radar areas of a folder of projector lists: those named "projector_<digits>.plist"
    // (the continents' lists carry letters and have no radar pictures), sorted.
    static std::vector<std::string> radarAreas(const std::filesystem::path& folder);

    // None for a configuration without a document size or without a way back from the picture.
    static std::optional<pf::Image> background(const app::ProjectorConf& conf);
    static std::optional<pf::Image> overlay(const app::ProjectorConf& conf);
};

}  // namespace radarart
