/*
 * Creates the overlay as a bare view of the given frame; its parts start out null.
 */
#include "Veltrano/media/photos/PhotoOverlayView.h"

#include "Veltrano/shell/interface/OVWindArrow.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace app {

PhotoOverlayView::PhotoOverlayView(const pf::Rect& frame) : View(frame) {}

PhotoOverlayView::~PhotoOverlayView() = default;

}  // namespace app
