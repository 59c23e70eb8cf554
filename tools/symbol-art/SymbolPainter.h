#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "tools/symbol-art/ArtStyle.h"

namespace symbolart {

// Draws one layer by its name into a square transparent canvas of the style's side in pixels.
class SymbolPainter {
public:
    explicit SymbolPainter(ArtStyle style) : style_(style) {}

    // None for a name that is no layer of a symbol set.
    std::optional<pf::Image> paint(const std::string& name) const;

private:
    bool draw(const std::string& name, pf::GraphicsContext& context) const;

    ArtStyle style_;
};

}  // namespace symbolart
