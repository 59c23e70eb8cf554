#pragma once

#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/layer/Layer.h"

namespace vbase {
class KEImageDescriptor;
}

namespace app {

// One square of a weather layer over the background map: a layer drawn at one pixel per point,
// opaque, and without implicit animations, so that tiles appear, move and change at once. The
// tiled map view places it; its data source fills it.
class MapTile : public pf::ui::Layer {
public:
    MapTile();

    // The picture fills the tile fully opaque.
    void setBackgroundImage(std::shared_ptr<const pf::Image> image);
    // The descriptor's picture at the descriptor's opacity; none clears the tile.
    void setOverlayImage(const std::shared_ptr<vbase::KEImageDescriptor>& descriptor);
};

}  // namespace app
