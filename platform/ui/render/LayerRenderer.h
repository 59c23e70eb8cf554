#pragma once

namespace pf {
class GraphicsContext;
}

namespace pf::ui {

class Layer;

// The one renderer of layer trees, into any Cairo-backed context: snapshots, a layer drawn into a
// picture, whatever draws views. Per layer, in its bounds' space: its shadow, then (as one group at
// its opacity, cut by its mask) background, contents or the labelled box of a missing picture, its
// own drawing (a tiled layer's tiles, drawn at once where missing), sublayers in order, border.
// Hidden layers and those of opacity 0 draw nothing. `masksToBounds` clips to the rounded bounds
// (and drops the shadow, as the platform does).
class LayerRenderer {
public:
    // In the layer's own coordinates: its position and transform are not applied, its opacity is.
    static void render(Layer& layer, GraphicsContext& context);
};

}  // namespace pf::ui
