/*
 * Paints the panel's translucent fill and rounded corners on waking from a layout, not on
 * construction.
 */
#include "Veltrano/maps/player/HoverView.h"

#include "platform/ui/layer/Layer.h"

namespace app {

void HoverView::awakeFromNib() {
    View::awakeFromNib();
    setBackgroundColor(pf::Color::colorWithWhite(0, kOpacity));
    layer().setCornerRadius(kCornerRadius);
}

}  // namespace app
