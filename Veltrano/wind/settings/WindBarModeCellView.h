#pragma once

#include <memory>

#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class Label;
class SegmentedControl;
}  // namespace pf::ui

namespace app {

// The colour-bar row: "Both", "Wind" or "Gusts" bars in the wind views, stored as
// "DEFAULTS_KEY_COLORBAR_MODE" and announced with "WindThemeSettingsUpdated".
class WindBarModeCellView : public pf::ui::TableViewCell {
public:
    WindBarModeCellView();

    static double cellHeight() { return 48; }

    pf::ui::SegmentedControl& segmentedControl() const { return *segmentedControl_; }
    pf::ui::Label& colorBarInfoLabel() const { return *colorBarInfoLabel_; }

    void awakeFromNib() override;
    void layoutSubviews() override;
    void doInit();
    void segmentedControlValueChanged();

private:
    std::shared_ptr<pf::ui::SegmentedControl> segmentedControl_;
    std::shared_ptr<pf::ui::Label> colorBarInfoLabel_;
};

}  // namespace app
