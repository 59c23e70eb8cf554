#pragma once

#include "platform/graphics/GraphicsContext.h"
#include "tools/symbol-art/ArtStyle.h"

namespace symbolart {

// Warning badges in the lower left corner of the canvas: a triangle with the level's colour and
// digit, and the storm mark.
class WarningArt {
public:
    static void warning(pf::GraphicsContext& context, const ArtStyle& style, int level);
    static void storm(pf::GraphicsContext& context, const ArtStyle& style);
};

}  // namespace symbolart
