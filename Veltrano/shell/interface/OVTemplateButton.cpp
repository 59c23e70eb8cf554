/*
 * Keeps a button's images in template mode so that they take the tint. setImage converts each
 * image on its way in, and awakeFromNib sends the images loaded earlier through the same path.
 */
#include "Veltrano/shell/interface/OVTemplateButton.h"

#include "Veltrano/shell/appearance/Colors.h"

namespace app {
namespace {

std::shared_ptr<const pf::Image> asTemplate(const std::shared_ptr<const pf::Image>& image) {
    // No image passes through as it is, and one already in template mode keeps its address.
    if (!image || image->renderingMode() == pf::Image::RenderingMode::AlwaysTemplate) return image;
    return std::make_shared<const pf::Image>(image->imageWithRenderingMode(pf::Image::RenderingMode::AlwaysTemplate));
}

}  // namespace

void OVTemplateButton::setImage(std::shared_ptr<const pf::Image> image, unsigned state) {
    Button::setImage(asTemplate(image), state);
}

void OVTemplateButton::restoreAsTemplate(unsigned state) {
    const auto image = imageForState(state);
    // A state without its own image shows the normal one: nothing of its own to store.
    if (state != Normal && image == imageForState(Normal)) return;
    if (image) setImage(image, state);
}

void OVTemplateButton::awakeFromNib() {
    Button::awakeFromNib();
    setTitleColor(Colors::tint(), Normal);
    setTitleColor(Colors::tint().colorWithAlphaComponent(0.5), Disabled);
    // Normal goes first: a state that holds the same untemplated image then differs from the new
    // normal one and is converted, not taken for a fallback.
    restoreAsTemplate(Normal);
    restoreAsTemplate(Selected);
    if (!adjustsImageWhenHighlighted()) restoreAsTemplate(Highlighted);
    if (!adjustsImageWhenDisabled()) restoreAsTemplate(Disabled);
}

}  // namespace app
