/*
 * Zooms a picture between one and four times its size and moves it while zoomed. Pinch and double
 * tap work out a factor, set it as the scale transform and attach or detach the pan to match. The
 * factor is not stored but read back from the frame, so a new transform has to be set before the
 * centre is limited. The handlers do nothing until isZoomable is on.
 */
#include "Veltrano/media/photos/UIImageViewResizable.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/AffineTransform.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/PinchGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"

namespace app {

// Call it once per view, since each call adds another pinch and double tap. The pan is only made
// here; attachPan adds it.
void UIImageViewResizable::applyGestures() {
    setUserInteractionEnabled(true);
    auto pinchRecognizer = std::make_shared<pf::ui::PinchGestureRecognizer>(
        [this](pf::ui::GestureRecognizer& r) { pinch(static_cast<pf::ui::PinchGestureRecognizer&>(r)); });
    addGestureRecognizer(pinchRecognizer);
    auto doubleTapRecognizer = std::make_shared<pf::ui::TapGestureRecognizer>(
        [this](pf::ui::GestureRecognizer& r) { doubleTap(static_cast<pf::ui::TapGestureRecognizer&>(r)); });
    doubleTapRecognizer->setNumberOfTapsRequired(2);
    addGestureRecognizer(doubleTapRecognizer);
    panGesture_ = std::make_shared<pf::ui::PanGestureRecognizer>(
        [this](pf::ui::GestureRecognizer& r) { pan(static_cast<pf::ui::PanGestureRecognizer&>(r)); });
}

double UIImageViewResizable::zoomFactor() const {
    const double width = bounds().width;
    return width > 0 ? frame().width / width : 1;
}

// The limits take the home area to start at the superview's origin. With a home width of 100 at
// factor 4, minX is 100 - 200 = -100, which puts the right edge at 100, and maxX is -100 + 300 =
// 200, which puts the left edge at 0. At factor 1 both are 50, so the picture returns to the
// middle.
pf::Point UIImageViewResizable::constrictToBounds(const pf::Point& point) const {
    const pf::Rect home = bounds();
    const pf::Rect zoomed = frame();
    const double minX = std::ceil(home.width - zoomed.width / 2);
    const double maxX = std::floor(minX + zoomed.width - home.width);
    const double minY = std::ceil(home.height - zoomed.height / 2);
    const double maxY = std::floor(minY + zoomed.height - home.height);
    pf::Point allowed = point;
    if (allowed.x < minX) allowed.x = minX;
    if (allowed.x > maxX) allowed.x = maxX;
    if (allowed.y < minY) allowed.y = minY;
    if (allowed.y > maxY) allowed.y = maxY;
    return allowed;
}

void UIImageViewResizable::setFactor(double factor) { setTransform(pf::AffineTransform::scale(factor, factor)); }

void UIImageViewResizable::attachPan() {
    if (panAttached_ || !panGesture_) return;
    addGestureRecognizer(panGesture_);
    panAttached_ = true;
}

void UIImageViewResizable::detachPan() {
    if (!panAttached_) return;
    removeGestureRecognizer(panGesture_.get());
    panAttached_ = false;
}

void UIImageViewResizable::scaleToMinimum() {
    setFactor(1);
    setCenter(constrictToBounds(center()));
    detachPan();
}

void UIImageViewResizable::pinch(pf::ui::PinchGestureRecognizer& recognizer) {
    if (!isZoomable_) return;
    const auto state = recognizer.state();
    if (state != pf::ui::GestureRecognizer::State::Changed && state != pf::ui::GestureRecognizer::State::Ended) return;
    const double scale = recognizer.scale();
    if (!std::isfinite(scale) || scale <= 0) return;  // a collapsed pinch says nothing about a size
    // Panning is for a zoomed picture only: an end of a pinch at exactly the normal size (its scale
    // reset to 1 by the last change) leaves it off too.
    const double factor = std::clamp(zoomFactor() * scale, 1.0, kMaximumFactor);
    if (factor > 1) attachPan();
    else detachPan();
    setFactor(factor);
    // Each scale multiplies the current factor, so it starts over after every change: at factor 2
    // a scale of 1.5 gives 3, and a following 1.1 gives 3.3.
    recognizer.setScale(1);
    setCenter(constrictToBounds(center()));
}

void UIImageViewResizable::pan(pf::ui::PanGestureRecognizer& recognizer) {
    if (!isZoomable_) return;
    pf::ui::View* moved = recognizer.view();
    if (!moved) return;
    const double factor = zoomFactor();
    const pf::Point translation = recognizer.translationInView(this);
    const pf::Point centre = moved->center();
    // The translation is in the view's own scaled coordinates, the centre in the superview's: at
    // factor 2 a finger moving 20 points reports 10, and times 2 makes 20 again.
    moved->setCenter(constrictToBounds({centre.x + translation.x * factor, centre.y + translation.y * factor}));
    recognizer.setTranslation({0, 0}, this);
}

void UIImageViewResizable::doubleTap(pf::ui::TapGestureRecognizer&) {
    if (!isZoomable_) return;
    // Rounding up makes a factor just above 3 count as fully zoomed: 3.2 goes back to 1, while 2.5
    // goes on to 4.
    if (std::ceil(zoomFactor()) == kMaximumFactor) {
        setFactor(1);
        detachPan();
        setCenter(constrictToBounds(center()));
        return;
    }
    setFactor(kMaximumFactor);
    attachPan();
}

}  // namespace app
