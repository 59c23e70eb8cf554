#pragma once

#include <memory>

#include "Veltrano/wind/settings/WindMinMaxSliderDelegate.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class Label;
}

namespace app {

class WindMinMaxSlider;

// The wind range row: the two-thumb slider over a legend of speeds in the user's unit. The
// legend shows the scale, not the chosen range, so it is rebuilt only at layout.
class WindThresholdsSettingsCellView : public pf::ui::TableViewCell, public WindMinMaxSliderDelegate {
public:
    WindThresholdsSettingsCellView();

    static double cellHeight() { return 48; }

    WindMinMaxSlider& slider() const { return *slider_; }
    pf::ui::View& legendValuesView() const { return *legendValuesView_; }

    void awakeFromNib() override;
    void layoutSubviews() override;
    void doInit();
    void fillLegendValues();
    // A speed in knots as "15km/h" in the user's unit, sized to fit.
    static std::shared_ptr<pf::ui::Label> createLabelWithWind(double knots);

private:
    std::shared_ptr<WindMinMaxSlider> slider_;
    std::shared_ptr<pf::ui::View> legendValuesView_;
};

}  // namespace app
