#pragma once

#include "platform/graphics/GraphicsContext.h"
#include "tools/symbol-art/ArtStyle.h"

namespace symbolart {

// The sun and the moon in its eight phases, centred on the canvas.
class CelestialArt {
public:
    static void sun(pf::GraphicsContext& context, const ArtStyle& style);
    // 1 new, 2 waxing crescent, 3 first quarter, 4 waxing gibbous, 5 full, 6–8 waning back.
    static void moon(pf::GraphicsContext& context, const ArtStyle& style, int phase);
};

}  // namespace symbolart
