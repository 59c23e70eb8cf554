#pragma once

#include <memory>

#include "platform/ui/controls/Control.h"

namespace pf::ui {
class ImageView;
}

namespace app {

class GradientView;
class WindMinMaxSliderDelegate;

// The two-thumb control of the personal wind range, 0 to 90 knots. Left of the lower thumb a
// grey bar, between the thumbs the wind colour scale, beyond the upper thumb a red bar. Every
// accepted move stores the new end at once; releasing a dragged thumb posts
// "WindThemeSettingsUpdated". Main thread only.
class WindMinMaxSlider : public pf::ui::Control {
public:
    static constexpr const char* kLeftImage = "slider_left";
    static constexpr const char* kRightImage = "slider_right";

    explicit WindMinMaxSlider(const pf::Rect& frame = {});

    // The scale and the stored range (10 and 30 knots when nothing is stored).
    void setDefaults();
    // Rebuilds bars and thumbs from the current values and size.
    void setupSlider();
    void rearrangeBars();

    double calculatePosition(double value) const;
    double calculateValue(double x) const;

    double minimumValue() const { return min_; }
    double maximumValue() const { return max_; }
    double minimumPosition() const { return calculatePosition(min_); }
    double maximumPosition() const { return calculatePosition(max_); }

    double min() const { return min_; }
    void setMin(double value) { min_ = value; }
    double max() const { return max_; }
    void setMax(double value) { max_ = value; }
    double minimum() const { return minimum_; }
    void setMinimum(double value) { minimum_ = value; }
    double maximum() const { return maximum_; }
    void setMaximum(double value) { maximum_ = value; }
    bool drawBorder() const { return drawBorder_; }
    void setDrawBorder(bool draw) { drawBorder_ = draw; }

    pf::ui::ImageView& minSlider() const { return *minSlider_; }
    pf::ui::ImageView& maxSlider() const { return *maxSlider_; }
    pf::ui::View& whiteBar() const { return *whiteBar_; }
    GradientView& gradientView() const { return *gradientView_; }
    pf::ui::View& redBar() const { return *redBar_; }
    const pf::ui::View* trackingSlider() const { return trackingSlider_; }

    WindMinMaxSliderDelegate* delegate() const { return delegate_; }
    void setDelegate(WindMinMaxSliderDelegate* delegate) { delegate_ = delegate; }

    bool beginTrackingWithTouch(const pf::ui::Touch& touch, const pf::ui::Event* event) override;
    bool continueTrackingWithTouch(const pf::ui::Touch& touch, const pf::ui::Event* event) override;
    void endTrackingWithTouch(const pf::ui::Touch* touch, const pf::ui::Event* event) override;
    void cancelTrackingWithEvent(const pf::ui::Event* event) override;

private:
    void moveLower(double x);
    void moveUpper(double x);
    void finishTracking();

    double min_ = 0;
    double max_ = 0;
    double minimum_ = 0;
    double maximum_ = 90;
    bool drawBorder_ = true;
    std::shared_ptr<pf::ui::ImageView> minSlider_;
    std::shared_ptr<pf::ui::ImageView> maxSlider_;
    std::shared_ptr<pf::ui::View> whiteBar_;
    std::shared_ptr<GradientView> gradientView_;
    std::shared_ptr<pf::ui::View> redBar_;
    pf::ui::View* trackingSlider_ = nullptr;
    WindMinMaxSliderDelegate* delegate_ = nullptr;
};

}  // namespace app
