#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"

typedef struct _cairo cairo_t;

namespace pf {

// The widget extension's asset catalogue: named images drawn as vector art with Cairo, so they
// are sharp at any size, and named colours. An unknown image draws nothing.
class WidgetAssets {
public:
    WidgetAssets() = delete;

    static Size intrinsicSize(const std::string& name, bool isSymbol);
    // Draws `name` into `rect`; a template symbol takes `tint`.
    static void draw(cairo_t* cairo, const std::string& name, const Rect& rect, const Color& tint);
    static std::optional<Color> color(const std::string& name);
};

}  // namespace pf
