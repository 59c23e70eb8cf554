#pragma once

#include <memory>
#include <optional>
#include <string>

namespace pf {
class GraphicsContext;
}

namespace pf::ui {

class Layer;
class LayerAction;

// The owner of a layer's content, usually its view. Drawing may be asked for on other threads by
// tiled layers; the rest comes on the main thread.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;

    // Draws the layer's content; the context's user space is the layer's bounds, clipped to them.
    virtual void drawLayer(Layer& layer, GraphicsContext& context) {
        (void)layer;
        (void)context;
    }
    // None: no answer, the layer looks further; a null action: none at all for that key.
    virtual std::optional<std::shared_ptr<LayerAction>> actionForLayer(const Layer& layer, const std::string& key) {
        (void)layer;
        (void)key;
        return std::nullopt;
    }
    // Told for the root of a layer tree when something in it needs the next display pass.
    virtual void layerTreeNeedsDisplayPass(Layer& root) { (void)root; }
};

}  // namespace pf::ui
