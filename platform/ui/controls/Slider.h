#pragma once

#include "platform/ui/controls/Control.h"

namespace pf::ui {

// A value between a minimum and a maximum chosen by dragging a thumb along a track. A continuous
// slider sends value-changed while the thumb moves; one that is not sends it once on release. The
// release itself is touch-up inside or outside, where users commit the value.
class Slider : public Control {
public:
    static constexpr double kHeight = 31;
    static constexpr double kThumbDiameter = 28;
    static constexpr double kTrackHeight = 2;
    // How far around the thumb a touch still grabs it.
    static constexpr double kThumbGrabMargin = 10;

    explicit Slider(const Rect& frame = {});

    double value() const { return value_; }
    // Kept between minimum and maximum; sends nothing.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    Color minimumTrackTintColor() const { return minimumTrackTint_.value_or(tintColor()); }
    void setMinimumTrackTintColor(const std::optional<Color>& color);
    Color maximumTrackTintColor() const;
    void setMaximumTrackTintColor(const std::optional<Color>& color);

    // Where the track and the thumb lie; subclasses may draw around them.
    virtual Rect trackRectForBounds(const Rect& bounds) const;
    virtual Rect thumbRectForBounds(const Rect& bounds, const Rect& track, double value) const;

    Size sizeThatFits(const Size& size) const override;
    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void drawRect(const Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

private:
    double valueAtX(double x) const;
    double clamp(double value) const;

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    std::optional<Color> minimumTrackTint_;
    std::optional<Color> maximumTrackTint_;
    // While dragging: where on the thumb the finger holds it, and the value when it took hold.
    double grabOffset_ = 0;
    double valueAtGrab_ = 0;
};

}  // namespace pf::ui
