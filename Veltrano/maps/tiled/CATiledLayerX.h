#pragma once

#include "platform/ui/layer/TiledLayer.h"

namespace app {

// The background map's tiled layer: new tiles fade in quicker than the platform's default.
class CATiledLayerX : public pf::ui::TiledLayer {
public:
    // 0.1 s as the single-precision value widened.
    static constexpr double kFadeDuration = static_cast<double>(0.1f);

    double fadeDuration() const override { return kFadeDuration; }
};

}  // namespace app
