/*
 * Lays a view out, draws its layer tree into a bitmap the size of its bounds and, if asked, hands
 * the picture on as PNG.
 */
#include "platform/ui/render/Snapshot.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/render/LayerRenderer.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

std::optional<Image> snapshot(View& view, double scale, Error* error) {
    view.layoutIfNeeded();
    const Rect bounds = view.bounds();
    return ImageRenderer(bounds.size(), scale).image(
        [&](GraphicsContext& context) {
            // Bounds may start away from zero, as a scrolled view's do; the shift brings that
            // corner to the bitmap's (0, 0).
            context.translate(-bounds.x, -bounds.y);
            LayerRenderer::render(view.layer(), context);
        },
        error);
}

Error writeSnapshotPNG(View& view, double scale, const std::filesystem::path& path) {
    Error error;
    const std::optional<Image> picture = snapshot(view, scale, &error);
    if (!picture) return error;
    return picture->writePNG(path);
}

}  // namespace pf::ui
