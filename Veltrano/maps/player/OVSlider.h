#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/controls/Slider.h"

namespace app {

class OVSliderAnnotations;

// The frame-time slider of the player and the map screen: its value is the index of the picture
// shown. A yellow bar marks the forecast part of the track, from `xstart` (a fraction of the
// width; 1 means no forecast) to the right end, and the annotation layer writes the times of the
// pictures above the track. A touch anywhere on the track jumps to the nearest index: touches do
// not go through the standard thumb tracking, value-changed goes out whenever the index changes
// and touch-up inside once when the finger lifts. Main thread only.
class OVSlider : public pf::ui::Slider {
public:
    explicit OVSlider(const pf::Rect& frame = {});
    ~OVSlider() override;

    void awakeFromNib() override;

    double xstart() const { return xstart_; }
    // Negative (or no number) is kept as 0: the whole track is forecast.
    void setXstart(double xstart);
    void setDtgs(std::vector<pf::Date> dtgs);
    OVSliderAnnotations& annotationsView() const { return *annotationsView_; }

    // The index a touch at `x` (in the slider's coordinates) stands for: the thumb's centre
    // travels from half its width to the width less that, and the value is rounded to the nearest
    // index within minimum and maximum; 0 with a maximum of 0, the minimum on a track without room.
    double convertTouchXPositionToValue(double x) const;

    void touchesBegan(const pf::ui::Touches& touches, const pf::ui::Event* event) override;
    void touchesMoved(const pf::ui::Touches& touches, const pf::ui::Event* event) override;
    void touchesEnded(const pf::ui::Touches& touches, const pf::ui::Event* event) override;
    void layoutSubviews() override;
    void drawRect(const pf::Rect& rect) override;

private:
    void doInit();
    // Half the width of the thumb as it is drawn now; 0 when it has no width.
    double halfThumbWidth() const;
    void jumpTo(const pf::ui::Touches& touches, const pf::ui::Event* event, bool animated);
    void drawForecastBar();

    std::shared_ptr<OVSliderAnnotations> annotationsView_;
    double xstart_ = 0;
};

}  // namespace app
