/*
 * Sets up the search button of the dropped pin's callout, sized to its image.
 */
#include "Veltrano/favourites/map/OVAnnotationButton.h"

#include "Veltrano/favourites/map/NewLocation.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"

namespace app {

OVAnnotationButton::OVAnnotationButton() : pf::ui::Button({}, Type::System) {
    const auto image = pf::Image::named(kImageName, pf::Bundle::forDeliverable("Veltrano"));
    // With no image found, the frame stays empty and no picture is set.
    if (!image) return;
    auto shape = std::make_shared<const pf::Image>(image->imageWithRenderingMode(pf::Image::RenderingMode::AlwaysTemplate));
    setImage(shape);
    // Takes the size from the image, as this button does not call sizeToFit().
    setFrame({0, 0, shape->size().width, shape->size().height});
}

}  // namespace app
