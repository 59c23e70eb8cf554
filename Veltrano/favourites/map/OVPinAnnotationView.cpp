/*
 * Passes annotation and reuse identifier on to the platform's pin view, then limits touches and
 * allows dragging.
 */
#include "Veltrano/favourites/map/OVPinAnnotationView.h"

namespace app {

OVPinAnnotationView::OVPinAnnotationView(std::shared_ptr<pf::ui::MapAnnotation> annotation, std::string reuseIdentifier)
    : pf::ui::PinAnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    setMultipleTouchEnabled(false);
    setDraggable(true);
}

}  // namespace app
