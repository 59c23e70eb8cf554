#pragma once

#include <memory>

#include "platform/graphics/Point.h"
#include "platform/ui/controls/ImageView.h"

namespace pf::ui {
class PanGestureRecognizer;
class PinchGestureRecognizer;
class TapGestureRecognizer;
}  // namespace pf::ui

namespace app {

// A picture that zooms with two fingers or a double tap (up to four times) and moves while
// zoomed, always covering its own home area. It zooms by a scale transform, so the frame grows
// while the bounds keep the unzoomed size.
class UIImageViewResizable : public pf::ui::ImageView {
public:
    static constexpr double kMaximumFactor = 4;

    using ImageView::ImageView;

    bool isZoomable() const { return isZoomable_; }
    void setIsZoomable(bool zoomable) { isZoomable_ = zoomable; }
    // Pinch and double tap attached; the pan made, attached only while zoomed.
    void applyGestures();
    void scaleToMinimum();
    // The nearest centre that keeps the zoomed picture over the home area.
    pf::Point constrictToBounds(const pf::Point& point) const;
    // Frame width over bounds width.
    double zoomFactor() const;
    const std::shared_ptr<pf::ui::PanGestureRecognizer>& panGesture() const { return panGesture_; }
    bool isPanAttached() const { return panAttached_; }

    void pinch(pf::ui::PinchGestureRecognizer& recognizer);
    void pan(pf::ui::PanGestureRecognizer& recognizer);
    void doubleTap(pf::ui::TapGestureRecognizer& recognizer);

private:
    void attachPan();
    void detachPan();
    void setFactor(double factor);

    bool isZoomable_ = false;
    bool panAttached_ = false;
    std::shared_ptr<pf::ui::PanGestureRecognizer> panGesture_;
};

}  // namespace app
