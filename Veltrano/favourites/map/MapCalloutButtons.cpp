/*
 * Sets up the pin's search button from a bundled image, and the pin view's touch and drag
 * behaviour.
 */
#include "Veltrano/favourites/map/MapCalloutButtons.h"

#include "Veltrano/favourites/map/NewLocation.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"

namespace app {

OVAnnotationButton::OVAnnotationButton() : pf::ui::Button({}, Type::System) {
    const auto image = pf::Image::named(kImageName, pf::Bundle::forDeliverable("Veltrano"));
    // Without the image the button keeps the empty frame it was constructed with.
    if (!image) return;
    // As a template the image gives only the shape; its colour comes from the tint that
    // viewForAnnotation() sets.
    auto shape = std::make_shared<const pf::Image>(image->imageWithRenderingMode(pf::Image::RenderingMode::AlwaysTemplate));
    setImage(shape);
    setFrame({0, 0, shape->size().width, shape->size().height});
}

OVPinAnnotationView::OVPinAnnotationView(std::shared_ptr<pf::ui::MapAnnotation> annotation, std::string reuseIdentifier)
    : pf::ui::PinAnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    setMultipleTouchEnabled(false);
    setDraggable(true);
}

}  // namespace app
