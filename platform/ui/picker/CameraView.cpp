/*
 * Builds the camera screen as a fixed stack: picture at the back, overlay in the middle, control
 * bar in front. The constructor creates the picture and the bar once, and the setters then only
 * change their content, transform or visibility. Sizes are left to layoutSubviews, which derives
 * them from the current bounds on each pass.
 */
#include "platform/ui/picker/CameraView.h"

#include <algorithm>

namespace pf::ui {
namespace {

constexpr double kShutterRing = 5;

}  // namespace

CameraView::CameraView(const Rect& frame)
    : View(frame), preview_(std::make_shared<ImageView>()), controls_(std::make_shared<View>()),
      shutter_(std::make_shared<View>()), cancel_(std::make_shared<Label>()) {
    setBackgroundColor(Color::blackColor());
    setClipsToBounds(true);
    preview_->setContentMode(ContentMode::ScaleAspectFill);
    preview_->setClipsToBounds(true);
    addSubview(preview_);
    buildControls();
    addSubview(controls_);
}

void CameraView::buildControls() {
    controls_->setBackgroundColor(Color::colorWithWhite(0, 0.85));
    shutter_->setFrame({0, 0, kShutterDiameter, kShutterDiameter});
    shutter_->layer().setCornerRadius(kShutterDiameter / 2);
    shutter_->layer().setBorderWidth(kShutterRing);
    shutter_->layer().setBorderColor(Color::whiteColor());
    // The white disc sits inside the ring with a gap of 3: the inset is 5 + 3 = 8, so the disc is
    // 66 - 16 = 50 wide with a corner radius of 25.
    const double inset = kShutterRing + 3;
    auto button = std::make_shared<View>(Rect{inset, inset, kShutterDiameter - 2 * inset, kShutterDiameter - 2 * inset});
    button->setBackgroundColor(Color::whiteColor());
    button->layer().setCornerRadius(button->bounds().width / 2);
    shutter_->addSubview(button);
    controls_->addSubview(shutter_);
    cancel_->setText("Cancel");
    cancel_->setTextColor(Color::whiteColor());
    cancel_->setFont(Font::systemFontOfSize(18));
    controls_->addSubview(cancel_);
}

void CameraView::setPicture(std::shared_ptr<const Image> picture) { preview_->setImage(std::move(picture)); }

void CameraView::setCameraTransform(const AffineTransform& transform) { preview_->setTransform(transform); }

void CameraView::setOverlayView(std::shared_ptr<View> overlay) {
    if (overlay_ == overlay) return;
    // An overlay that has since been moved under another parent is left there.
    if (overlay_ && overlay_->superview() == this) overlay_->removeFromSuperview();
    overlay_ = std::move(overlay);
    // Inserting right above the picture keeps the overlay below the controls, which were added
    // later.
    if (overlay_) insertSubviewAbove(overlay_, preview_.get());
    setNeedsLayout();
}

void CameraView::setShowsControls(bool shows) {
    controls_->setHidden(!shows);
    setNeedsLayout();
}

void CameraView::layoutSubviews() {
    const Rect b = bounds();
    // The transform is kept; the area is laid out untransformed around its centre.
    const AffineTransform turned = preview_->transform();
    preview_->setTransform({});
    // At a width of 390 the picture area is 520 tall.
    preview_->setFrame({0, 0, b.width, b.width * 4 / 3});
    preview_->setTransform(turned);

    // A view shorter than the bar shrinks it, so its top never goes negative.
    const double bar = std::min(kControlsHeight, b.height);
    controls_->setFrame({0, b.height - bar, b.width, bar});
    shutter_->setCenter({b.width / 2, bar / 2});
    cancel_->sizeToFit();
    const Size cancelSize = cancel_->bounds().size();
    cancel_->setFrame({20, (bar - cancelSize.height) / 2, cancelSize.width, cancelSize.height});
}

}  // namespace pf::ui
