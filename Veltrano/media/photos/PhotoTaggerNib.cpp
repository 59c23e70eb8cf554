/*
 * Builds the photo tagger's views in code and hands them to the screen as one set of outlets. The
 * camera overlay comes first, with the photo container, the control bar and the two arrow buttons;
 * then the taps are connected, the eight weather overlays are made, and the view for the composed
 * picture is put into the root view. Everything is gathered in a local Outlets value that the
 * owner receives only at the end, so it never sees a half-built set.
 */
#include "Veltrano/media/photos/PhotoTaggerNib.h"

#include "Veltrano/media/common/MediaTexts.h"
#include "Veltrano/media/photos/PhotoOverlayDesigns.h"
#include "Veltrano/media/photos/PhotoOverlayView.h"
#include "Veltrano/media/photos/PhotoTaggerViewController.h"
#include "Veltrano/media/photos/UIImageViewResizable.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/graphics/text/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/storyboard/NibBuilder.h"
#include "platform/ui/view/Screen.h"

namespace app {

namespace {

using pf::ui::Button;
using pf::ui::View;
using Tagger = PhotoTaggerViewController;

constexpr double kShutter = 70;
constexpr double kSideButton = 44;
// With all four margins flexible and the size fixed, a button keeps its relative place when the
// bar is resized.
constexpr unsigned kCentred = View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                              View::FlexibleBottomMargin;

// The shutter: a white ring around a white disk.
std::shared_ptr<const pf::Image> shutterImage() {
    const pf::ImageRenderer renderer({kShutter, kShutter}, 2);
    auto image = renderer.image([](pf::GraphicsContext& context) {
        context.setStrokeColor(pf::Color::whiteColor());
        context.setLineWidth(5);
        // A stroke lies half on each side of its path, so an inset of 2.5 keeps the line of 5
        // wholly inside the image.
        context.strokeEllipse({2.5, 2.5, kShutter - 5, kShutter - 5});
        context.setFillColor(pf::Color::whiteColor());
        // The ring covers the outer 5 and the disk begins at 10, which leaves a gap of 5 between
        // them.
        context.fillEllipse({10, 10, kShutter - 20, kShutter - 20});
    });
    return image ? std::make_shared<const pf::Image>(std::move(*image)) : nullptr;
}

// A round, dark, see-through button with a white sign.
std::shared_ptr<Button> signButton(pf::ui::NibBuilder& builder, const std::string& sign, double size, const pf::Rect& frame) {
    auto button = builder.make<Button>(frame);
    button->setTitle(sign);
    button->setTitleColor(pf::Color::whiteColor());
    button->titleLabel().setFont(pf::Font::boldSystemFontOfSize(size));
    button->setBackgroundColor(pf::Color(0, 0, 0, 0.35));
    // Half the width makes a circle only for a square frame, such as the 44 by 44 ones used below.
    button->layer().setCornerRadius(frame.width / 2);
    button->setShowsTouchWhenHighlighted(true);
    return button;
}

// The action holds the screen weakly: the screen owns the buttons through its outlets, and a
// strong pointer back would keep both alive for ever. The owner must already be held by a
// shared_ptr, or shared_from_this throws.
template <class Action>
void onTap(Button& button, Tagger* owner, Action action) {
    std::weak_ptr<Tagger> weak = std::static_pointer_cast<Tagger>(owner->shared_from_this());
    button.addTarget(pf::ui::Control::TouchUpInside, [weak, action](pf::ui::Control&, const pf::ui::Event*) {
        // The locked pointer keeps the screen alive while its method runs; a tap after the screen
        // is gone does nothing.
        if (auto screen = weak.lock()) ((*screen).*action)();
    });
}

}  // namespace

void PhotoTaggerNib::build(pf::ui::NibBuilder& builder) {
    auto* owner = builder.owner<Tagger>();
    View* root = builder.ownerView();
    // Without an owner of the expected type or a root view nothing is built and setOutlets is not
    // called.
    if (!owner || !root) return;
    const pf::Rect screen = pf::ui::Screen::mainScreen().bounds();
    const double w = screen.width;
    // Three to four, upright: a width of 375 gives a height of 500, the lengths that the portrait
    // overlays are drawn for.
    const double containerHeight = w * 4 / 3;
    Tagger::Outlets o;

    // The camera overlay; the screen sets its parts' frames once the camera opens.
    o.captureOverlayViewIPhone4 = builder.topLevel(builder.make<View>(screen));
    View& capture = *o.captureOverlayViewIPhone4;
    auto container = builder.make<View>(pf::Rect{0, Tagger::kPreviewOffset, w, containerHeight});
    container->setTag(Tagger::kPhotoContainerTag);
    // Aspect fill lets a picture of other proportions reach past its view, so the overhang is cut
    // off here and at the image view.
    container->setClipsToBounds(true);
    auto photo = builder.make<pf::ui::ImageView>(pf::Rect{0, 0, w, containerHeight});
    photo->setTag(Tagger::kPhotoImageViewTag);
    photo->setContentMode(View::ContentMode::ScaleAspectFill);
    photo->setClipsToBounds(true);
    photo->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    container->addSubview(photo);
    capture.addSubview(container);

    // The bar takes all the height left below the container, so its buttons are centred from the
    // bar's height and not from a fixed number.
    const double barTop = Tagger::kPreviewOffset + containerHeight;
    auto bar = builder.make<View>(pf::Rect{0, barTop, w, screen.height - barTop});
    bar->setTag(Tagger::kControlBarTag);
    bar->setBackgroundColor(pf::Color(0, 0, 0, 0.85));
    const double barHeight = bar->bounds().height;
    o.takePhotoButtonIPhone4 = builder.make<Button>(pf::Rect{(w - kShutter) / 2, (barHeight - kShutter) / 2, kShutter, kShutter});
    o.takePhotoButtonIPhone4->setImage(shutterImage());
    o.toggleCameraButtonIPhone4 = signButton(builder, "\u21C6", 24,
                                             {w - 20 - kSideButton, (barHeight - kSideButton) / 2, kSideButton, kSideButton});
    o.cancelButtonIPhone4 = builder.make<Button>(pf::Rect{12, (barHeight - kSideButton) / 2, 80, kSideButton});
    o.cancelButtonIPhone4->setTitle(MediaTexts::localized("Cancel"));
    o.cancelButtonIPhone4->setTitleColor(pf::Color::whiteColor());
    o.cancelButtonIPhone4->titleLabel().setFont(pf::Font::systemFontOfSize(18));
    for (const auto& button : {o.takePhotoButtonIPhone4, o.toggleCameraButtonIPhone4, o.cancelButtonIPhone4}) {
        button->setAutoresizingMask(kCentred);
        bar->addSubview(button);
    }
    capture.addSubview(bar);

    // Added after the container and the bar, so these two lie above them and stay reachable over
    // the photo.
    o.previousButtonIPhone4 = signButton(builder, "\u2039", 30, {0, 0, kSideButton, kSideButton});
    o.nextButtonIPhone4 = signButton(builder, "\u203A", 30, {0, 0, kSideButton, kSideButton});
    capture.addSubview(o.previousButtonIPhone4);
    capture.addSubview(o.nextButtonIPhone4);

    onTap(*o.takePhotoButtonIPhone4, owner, &Tagger::takePicturePressed);
    onTap(*o.toggleCameraButtonIPhone4, owner, &Tagger::toggleCameraPressed);
    onTap(*o.cancelButtonIPhone4, owner, &Tagger::cancelPressed);
    onTap(*o.previousButtonIPhone4, owner, &Tagger::previousOverlayPressed);
    onTap(*o.nextButtonIPhone4, owner, &Tagger::nextOverlayPressed);

    // The arrays pair design i with outlet i + 1 in both forms. They hold four entries each, so
    // raising kCount needs new outlets here too, or the loop runs past their ends.
    std::shared_ptr<PhotoOverlayView>* portrait[] = {&o.po1Portrait, &o.po2Portrait, &o.po3Portrait, &o.po4Portrait};
    std::shared_ptr<PhotoOverlayView>* landscape[] = {&o.po1Landscape, &o.po2Landscape, &o.po3Landscape, &o.po4Landscape};
    for (int i = 0; i < PhotoOverlayDesigns::kCount; ++i) {
        *portrait[i] = builder.topLevel(PhotoOverlayDesigns::portrait(i));
        *landscape[i] = builder.topLevel(PhotoOverlayDesigns::landscape(i));
    }

    // The composed picture, over the whole screen.
    root->setBackgroundColor(pf::Color::blackColor());
    // Starts at the root's size and follows it through the flexible width and height.
    o.finalImageView = builder.make<UIImageViewResizable>(root->bounds());
    o.finalImageView->setContentMode(View::ContentMode::ScaleAspectFit);
    o.finalImageView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(o.finalImageView);

    // This has to stay last, since `o` is moved away and its pointers are used by all the steps
    // above.
    owner->setOutlets(std::move(o));
}

}  // namespace app
