#pragma once

#include <optional>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "platform/widgetui/LaidOutView.h"

typedef struct _cairo cairo_t;

namespace pf {

// Draws a laid-out view tree with Cairo and Pango: foreground colours inherited down the tree,
// soft-light and other blend modes on shapes, groups for opacity and flattened views.
class ViewRenderer {
public:
    // At `scale` pixels per point, on a transparent bitmap of the root's size.
    static std::optional<Image> render(const LaidOutView& root, double scale, Error* error = nullptr);
    static void draw(cairo_t* cairo, const LaidOutView& view, const Color& foreground);
};

}  // namespace pf
