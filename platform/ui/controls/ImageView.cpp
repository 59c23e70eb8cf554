/*
 * Keeps a shared picture and hands the layer what to show for it. Both setters end in showImage,
 * which gives the layer nothing, the picture itself or, for a template, a copy filled with the
 * tint. A tint change makes that copy again from the kept picture, so tints never build up on each
 * other.
 */
#include "platform/ui/controls/ImageView.h"

#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace pf::ui {
namespace {

// The picture's shape (its alpha) filled with `tint`, at the picture's size and scale.
std::shared_ptr<const Image> tinted(const Image& image, const Color& tint) {
    std::optional<Image> shape = ImageRenderer(image.size(), image.scale()).image([&](GraphicsContext& context) {
        const Rect all = Rect::make({}, image.size());
        context.drawImageInRect(image, all);
        // SourceIn keeps the fill where the context already has alpha, so the picture must be
        // drawn first; half-transparent edges stay half-transparent in the tint.
        context.setBlendMode(GraphicsContext::BlendMode::SourceIn);
        context.setFillColor(tint);
        context.fillRect(all);
    });
    if (!shape) return nullptr;
    return std::make_shared<const Image>(std::move(*shape));
}

}  // namespace

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<const Image> image) : ImageView(Rect{}) {
    // The size is read before the move below empties `image`.
    if (image) setFrame(Rect::make({}, image->size()));
    setImage(std::move(image));
}

void ImageView::setImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    layer().setMissingContentsName({});
    showImage();
}

void ImageView::setImageNamed(const std::string& name, const Bundle& bundle) {
    const double scale = window() ? window()->screen().scale() : Screen::mainScreen().scale();
    setImage(Image::named(name, bundle, scale));
    // Comes after setImage, which clears the missing name.
    if (!image_) layer().setMissingContentsName(name);
}

void ImageView::showImage() {
    if (!image_) {
        layer().setContents(nullptr);
        return;
    }
    const bool isTemplate = image_->renderingMode() == Image::RenderingMode::AlwaysTemplate;
    layer().setContents(isTemplate ? tinted(*image_, tintColor()) : image_);
}

Size ImageView::sizeThatFits(const Size&) const { return image_ ? image_->size() : Size{0, 0}; }

void ImageView::tintColorDidChange() {
    if (image_ && image_->renderingMode() == Image::RenderingMode::AlwaysTemplate) showImage();
}

}  // namespace pf::ui
