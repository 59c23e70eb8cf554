#pragma once

#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/input/TouchSamples.h"

namespace pf::ui {

// Two fingers moving apart or together: begins once their distance has changed enough, changes
// with it and ends when one lifts. The scale is the distance over the one they started at.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    // How much the fingers' distance changes before a pinch begins.
    static constexpr double kHysteresis = 5;

    using GestureRecognizer::GestureRecognizer;

    double scale() const { return scale_; }
    // Continues from `scale` at the present distance.
    void setScale(double scale);
    // Scale per second.
    double velocity() const { return samples_.velocity(lastTime_).x; }

protected:
    void touchesBegan(const Touches& touches, const Event* event) override;
    void touchesMoved(const Touches& touches, const Event* event) override;
    void touchesEnded(const Touches& touches, const Event* event) override;
    void reset() override;

private:
    double spread() const;

    double startSpread_ = 0;
    double baseScale_ = 1;
    double scale_ = 1;
    TouchSamples samples_;
    double lastTime_ = 0;
};

}  // namespace pf::ui
