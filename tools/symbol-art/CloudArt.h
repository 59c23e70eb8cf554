#pragma once

#include "platform/graphics/GraphicsContext.h"
#include "tools/symbol-art/ArtStyle.h"

namespace symbolart {

// Clouds by cover: from a small white cloud (1) to a large dark overcast (8), centred on the
// canvas. Thunder symbols ask for the cloud three steps darker.
class CloudArt {
public:
    static void cloud(pf::GraphicsContext& context, const ArtStyle& style, int amount);
    // The cloud outline of width `w` with its centre at (cx, cy), as the current path.
    static void cloudPath(pf::GraphicsContext& context, double cx, double cy, double w);
};

}  // namespace symbolart
