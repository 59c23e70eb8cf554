#pragma once

#include <memory>

#include "platform/graphics/Color.h"
#include "platform/graphics/Path.h"
#include "platform/ui/view/View.h"

namespace app {

// The round dot that marks a position on the maps (the device location and the station on the
// tiled map, the current location on the player's pictures): `side` points wide, in `colour`,
// with a white rim and a soft shadow along its oval.
inline std::shared_ptr<pf::ui::View> makePositionMarker(const pf::Color& colour, double side) {
    const pf::Rect box{0, 0, side, side};
    auto marker = std::make_shared<pf::ui::View>(box);
    pf::ui::Layer& layer = marker->layer();
    layer.setBackgroundColor(colour);
    layer.setBorderColor(pf::Color::whiteColor());
    layer.setBorderWidth(1);
    layer.setCornerRadius(side / 2);
    layer.setShadowOffset({0, 0});
    layer.setShadowRadius(1);
    layer.setShadowOpacity(0.5);
    layer.setShadowPath(pf::Path::ellipseInRect(box));
    return marker;
}

}  // namespace app
