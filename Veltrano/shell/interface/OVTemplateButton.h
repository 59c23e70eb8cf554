#pragma once

#include <memory>

#include "platform/ui/controls/Button.h"

namespace app {

// A button whose images always take its tint colour, with the palette's tint for its title.
class OVTemplateButton : public pf::ui::Button {
public:
    using Button::Button;

    // Stores the image as a template image.
    void setImage(std::shared_ptr<const pf::Image> image, unsigned state = Normal);
    // The title in the palette's tint (half transparent when disabled); the images set so far
    // stored again as template images.
    void awakeFromNib() override;

private:
    void restoreAsTemplate(unsigned state);
};

}  // namespace app
