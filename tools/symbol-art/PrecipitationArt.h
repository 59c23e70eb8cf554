#pragma once

#include "platform/graphics/GraphicsContext.h"
#include "tools/symbol-art/ArtStyle.h"

namespace symbolart {

// Precipitation under a cloud: kind 1 drizzle, 2 rain, 3 rain and snow, 4 snow; intensity 1–3
// sets how many marks fall; showers slant them; thunder adds a bolt. With the cloud's shadow the
// layer also darkens the band under the cloud.
class PrecipitationArt {
public:
    struct Kind {
        int kind;
        int intensity;
        bool shower;
        bool thunder;
        bool shadow;
    };
    static void precipitation(pf::GraphicsContext& context, const ArtStyle& style, const Kind& kind);
    // Lightning alone.
    static void lightning(pf::GraphicsContext& context, const ArtStyle& style);
    // The mark of the symbol without data: a dashed ring with a bar.
    static void unknown(pf::GraphicsContext& context, const ArtStyle& style);
    static void bolt(pf::GraphicsContext& context, const ArtStyle& style, double cx, double top, double height);
};

}  // namespace symbolart
