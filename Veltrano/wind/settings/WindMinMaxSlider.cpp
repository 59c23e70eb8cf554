/*
 * Edits a wind range with two draggable thumbs over a track of three bars. Construction reads the
 * stored range but places nothing; setupSlider has to run once the size is known, and again after
 * the size or values change from outside. A touch picks a thumb, accepted moves store the new end,
 * tell the delegate and shift the thumb, and the bars are then laid out from the thumb frames.
 * Letting go or a cancelled touch announces the change.
 */
#include "Veltrano/wind/settings/WindMinMaxSlider.h"

#include <functional>
#include <string>

#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/GradientView.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/wind/settings/WindMinMaxSliderDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/layer/Layer.h"

namespace app {
namespace {

constexpr double kThumbSide = 30;

// A round white knob with a notch pointing out of the range: left for the lower end, right for
// the upper one. Scaled to the slider's height by the image view.
std::shared_ptr<const pf::Image> drawThumb(bool left) {
    // Drawn at scale 2. With the centre at 15, the left notch has its tip at x 9 and its base at x
    // 17; the right one mirrors this with 21 and 13.
    auto image = pf::ImageRenderer({kThumbSide, kThumbSide}, 2).image([left](pf::GraphicsContext& context) {
        const double c = kThumbSide / 2;
        context.setFillColor(pf::Color::whiteColor());
        context.fillEllipse({3, 3, kThumbSide - 6, kThumbSide - 6});
        context.setStrokeColor(pf::Color::colorWithWhite(0.35));
        context.setLineWidth(1);
        // Half a point further in than the fill, so the 1 point line runs from 3 to 4 and stays
        // inside the white disc.
        context.strokeEllipse({3.5, 3.5, kThumbSide - 7, kThumbSide - 7});
        const double dir = left ? -1 : 1;
        context.setFillColor(pf::Color::colorWithWhite(0.35));
        context.beginPath();
        context.moveTo(c + dir * 6, c);
        context.addLineTo(c - dir * 2, c - 5);
        context.addLineTo(c - dir * 2, c + 5);
        context.closePath();
        context.fillPath();
    });
    return image ? std::make_shared<const pf::Image>(std::move(*image)) : nullptr;
}

// Each knob is drawn once and never changed after.
std::shared_ptr<const pf::Image> thumbImage(bool left) {
    static const std::shared_ptr<const pf::Image> lower = drawThumb(true);
    static const std::shared_ptr<const pf::Image> upper = drawThumb(false);
    return left ? lower : upper;
}

}  // namespace

WindMinMaxSlider::WindMinMaxSlider(const pf::Rect& frame)
    : Control(frame),
      minSlider_(std::make_shared<pf::ui::ImageView>(thumbImage(true))),
      maxSlider_(std::make_shared<pf::ui::ImageView>(thumbImage(false))),
      whiteBar_(std::make_shared<pf::ui::View>()),
      gradientView_(std::make_shared<GradientView>()),
      redBar_(std::make_shared<pf::ui::View>()) {
    whiteBar_->setBackgroundColor(pf::Color::colorWithWhite(2.0 / 3.0, 0.5));
    gradientView_->setBackgroundColor(pf::Color::whiteColor());
    redBar_->setBackgroundColor(pf::Color(1, 0, 0, 0.5));
    setDefaults();
}

// Reads the range and forces both ends into the scale. It leaves the thumbs where they are, so
// setupSlider has to follow for the new values to show.
void WindMinMaxSlider::setDefaults() {
    setUserInteractionEnabled(true);
    minimum_ = 0;
    maximum_ = 90;
    drawBorder_ = true;
    // The shared reader: an unusable stored end (no number, not finite) reads as its default.
    min_ = WindThemeHelpers::thresholdMin();
    // The negated comparison also catches a value that is not a number.
    if (!(min_ > minimum_)) min_ = minimum_;
    max_ = WindThemeHelpers::thresholdMax();
    if (!(max_ < maximum_)) max_ = maximum_;
    // Ends stored beyond the other side of the scale would put a thumb off the track.
    if (min_ > maximum_) min_ = maximum_;
    if (max_ < minimum_) max_ = minimum_;
}

// Detaching the views does not destroy them, since the members still hold them. The adding order
// is the stacking order: red lowest, then grey, then the gradient that hides part of the red, and
// the thumbs on top.
void WindMinMaxSlider::setupSlider() {
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    for (const std::shared_ptr<pf::ui::View>& bar : {redBar_, whiteBar_, std::static_pointer_cast<pf::ui::View>(gradientView_)}) {
        // Touches on the bars are left to the slider, which does its own hit test on the thumbs.
        bar->setUserInteractionEnabled(false);
        addSubview(bar);
    }
    for (const auto& thumb : {minSlider_, maxSlider_}) {
        thumb->setBackgroundColor(pf::Color::clearColor());
        addSubview(thumb);
    }
    const double h = bounds().height;
    minSlider_->setFrame({calculatePosition(min_) - h / 2, 0, h, h});
    maxSlider_->setFrame({calculatePosition(max_) - h / 2, 0, h, h});
    rearrangeBars();
}

// Works from the thumb frames, not the values, so the thumbs must be placed first. For a 300 by 30
// slider with ends 10 and 30 the thumbs sit at x 30 and 90: grey covers 15 to 45, the gradient 44
// to 106, and red 44 to 286.
void WindMinMaxSlider::rearrangeBars() {
    const double w = bounds().width;
    const double h = bounds().height;
    const pf::Rect lower = minSlider_->frame();
    const pf::Rect upper = maxSlider_->frame();
    const pf::Rect white{lower.width / 2, h / 4, lower.x, h / 2};
    whiteBar_->setFrame(white);
    const double whiteEnd = white.x + white.width;
    // Starts 1 point before the lower thumb's centre and ends 1 point after the upper one's, so
    // the borders overlap and leave no gap.
    const pf::Rect gradient{whiteEnd - 1, h / 4, (upper.x + upper.width / 2) - whiteEnd + 2, h / 2};
    gradientView_->setFrame(gradient);
    // Red begins where the gradient begins; it shows past the upper thumb because the gradient
    // lies over the rest.
    redBar_->setFrame({gradient.x, h / 4, w - gradient.x - upper.width / 2 + 1, h / 2});
    const double border = drawBorder_ ? 1 : 0;
    for (const pf::ui::View* bar : {whiteBar_.get(), redBar_.get(), static_cast<pf::ui::View*>(gradientView_.get())}) {
        bar->layer().setBorderWidth(border);
        bar->layer().setBorderColor(pf::Color::whiteColor());
    }
}

// Gives the centre of a thumb for a value. Half a thumb, h / 2, is kept free at both ends: in a
// 300 by 30 slider the value 30 lies at 270 * 30 / 90 + 15 = 105. The track is measured from 0,
// and maximum_ must not be 0.
double WindMinMaxSlider::calculatePosition(double value) const {
    const double w = bounds().width;
    const double h = bounds().height;
    return (w - h) * value / maximum_ + h / 2;
}

// The inverse of calculatePosition, using the thumb widths in place of the height: x 105 gives 90
// * 90 / 270 = 30. Results outside the scale are clamped, and one that is not a number becomes
// minimum_.
double WindMinMaxSlider::calculateValue(double x) const {
    const double a = minSlider_->frame().width;
    const double b = maxSlider_->frame().width;
    const double value = maximum_ * (x - a / 2) / (bounds().width - a / 2 - b / 2);
    if (!(value > minimum_)) return minimum_;
    return value < maximum_ ? value : maximum_;
}

bool WindMinMaxSlider::beginTrackingWithTouch(const pf::ui::Touch& touch, const pf::ui::Event*) {
    const pf::Point at = touch.locationInView(this);
    // A lower thumb dragged onto the upper one stays on top and so wins the touch.
    if (minSlider_->frame().contains(at)) trackingSlider_ = minSlider_.get();
    else if (maxSlider_->frame().contains(at)) trackingSlider_ = maxSlider_.get();
    else trackingSlider_ = nullptr;
    // Tracking starts even when no thumb was hit; the first move then ends it.
    return true;
}

bool WindMinMaxSlider::continueTrackingWithTouch(const pf::ui::Touch& touch, const pf::ui::Event*) {
    if (!trackingSlider_) return false;
    const double x = touch.locationInView(this).x;
    if (trackingSlider_ == minSlider_.get()) moveLower(x);
    else moveUpper(x);
    return true;
}

// A move past a limit is dropped whole, so the thumb stays at its last accepted place. The lower
// thumb may go as far right as the upper thumb's own x.
void WindMinMaxSlider::moveLower(double x) {
    pf::Rect lower = minSlider_->frame();
    const double left = x - lower.width / 2;
    if (!(left <= maxSlider_->frame().x && left > 0)) return;
    // Without room for the thumbs there is no scale to read a value from.
    if (!(bounds().width - lower.width / 2 - maxSlider_->frame().width / 2 > 0)) return;
    min_ = calculateValue(x);
    pf::UserDefaults::standardUserDefaults().setDouble(min_, keys::kThresholdMin);
    // The delegate is called while the thumb's frame is still the old one; min_ and the stored
    // value are already new.
    if (delegate_) delegate_->minimumValueChanged(min_);
    lower.x = left;
    minSlider_->setFrame(lower);
    rearrangeBars();
}

void WindMinMaxSlider::moveUpper(double x) {
    pf::Rect upper = maxSlider_->frame();
    const pf::Rect lower = minSlider_->frame();
    const double left = x - upper.width / 2;
    // Unlike the lower thumb, this one has to stay clear of the other's right edge. In the 300 by
    // 30 slider that keeps it 30 points away, which is 10 on the scale.
    if (!(left >= lower.x + lower.width && x + upper.width / 2 < bounds().width)) return;
    if (!(bounds().width - lower.width / 2 - upper.width / 2 > 0)) return;
    max_ = calculateValue(x);
    pf::UserDefaults::standardUserDefaults().setDouble(max_, keys::kThresholdMax);
    if (delegate_) delegate_->maximumValueChanged(max_);
    upper.x = left;
    maxSlider_->setFrame(upper);
    rearrangeBars();
}

void WindMinMaxSlider::endTrackingWithTouch(const pf::ui::Touch*, const pf::ui::Event*) {
    // The control itself sends touch-up-inside once the finger lifts inside it.
    if (!trackingSlider_) return;
    finishTracking();
}

void WindMinMaxSlider::cancelTrackingWithEvent(const pf::ui::Event* event) {
    if (!trackingSlider_) return;
    // Sent before the thumb is forgotten, so listeners for a lifted finger also hear of a
    // cancelled drag and can still ask which thumb it was.
    sendActionsForControlEvents(TouchUpInside, event);
    finishTracking();
}

// The values were stored during the drag, so observers can read the final range at once. The thumb
// is cleared first, and they find no drag in progress.
void WindMinMaxSlider::finishTracking() {
    trackingSlider_ = nullptr;
    pf::NotificationCenter::defaultCenter().post(WindThemeSettingsUpdatedNotification);
}

}  // namespace app
