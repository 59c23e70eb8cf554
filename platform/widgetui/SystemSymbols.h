#pragma once

#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"

typedef struct _cairo cairo_t;

namespace pf {

// The platform's own symbol images, drawn as templates in the colour of the view that shows them.
// An unknown name draws nothing.
class SystemSymbols {
public:
    static constexpr double kSide = 14;

    SystemSymbols() = delete;

    static bool has(const std::string& name);
    static Size intrinsicSize(const std::string& name);
    static void draw(cairo_t* cairo, const std::string& name, const Rect& rect, const Color& tint);
};

}  // namespace pf
