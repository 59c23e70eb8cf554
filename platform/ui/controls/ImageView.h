#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/view/View.h"

namespace pf {
class Bundle;
}

namespace pf::ui {

// A view showing a picture placed by its content mode (scale to fill by default). A template
// picture (rendering mode always-template) shows its shape in the view's tint colour, following
// tint changes. A picture asked for by name that is missing leaves the view empty (logged); a
// rendering marks the spot with a labelled box. Image views take no touches.
class ImageView : public View {
public:
    explicit ImageView(const Rect& frame = {});
    // Sized to the picture, at the origin.
    explicit ImageView(std::shared_ptr<const Image> image);

    const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);
    // Image::named at this view's scale.
    void setImageNamed(const std::string& name, const Bundle& bundle);

    // The picture's size in points; none without one.
    Size sizeThatFits(const Size& size) const override;
    void tintColorDidChange() override;

private:
    void showImage();

    std::shared_ptr<const Image> image_;
};

}  // namespace pf::ui
