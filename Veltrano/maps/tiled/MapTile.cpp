/*
 * Sets up a layer without implicit animations and fills it with a full-strength picture or an
 * overlay; with a picture, each setter writes contents and opacity together, so nothing of an
 * earlier use shows through.
 */
#include "Veltrano/maps/tiled/MapTile.h"

#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"

namespace app {

MapTile::MapTile() {
    setContentsScale(1.0);
    setOpaque(true);
    // A null action turns the key's animation off.
    std::map<std::string, std::shared_ptr<pf::ui::LayerAction>> none;
    for (const char* key : {"onOrderIn", "onOrderOut", "contents", "opacity", "hidden", "position", "bounds"}) {
        none.emplace(key, nullptr);
    }
    setActions(std::move(none));
}

void MapTile::setBackgroundImage(std::shared_ptr<const pf::Image> image) {
    setContents(std::move(image));
    setOpacity(1.0);
}

void MapTile::setOverlayImage(const std::shared_ptr<vbase::KEImageDescriptor>& descriptor) {
    if (!descriptor) {
        // Opacity keeps its last value; the next picture brings its own.
        setContents(nullptr);
        return;
    }
    setContents(descriptor->image());
    setOpacity(descriptor->opacity());
}

}  // namespace app
