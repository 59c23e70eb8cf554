#pragma once

#include <memory>

#include "platform/ui/view/View.h"

namespace pf::ui {
class Label;
}

namespace app {

class OVWindArrow;

// The wind overview of one chart day: the top hour's gust and mean wind, the sector and the
// arrow under a fixed "max" caption; 80 points high. Made from the nib "WindThemeChartDayItem".
class WindThemeChartDayItem : public pf::ui::View {
public:
    static constexpr const char* kNibName = "WindThemeChartDayItem";
    static constexpr double kHeight = 80;

    WindThemeChartDayItem();
    // Registers the nib (once; later calls change nothing).
    static void registerNib();
    // A new item from the nib; none when it cannot be loaded.
    static std::shared_ptr<WindThemeChartDayItem> create();

    void layoutSubviews() override;

    pf::ui::Label* maxLabel() const { return maxLabel_.get(); }
    pf::ui::Label* ffgLabel() const { return ffgLabel_.get(); }
    pf::ui::Label* ffLabel() const { return ffLabel_.get(); }
    pf::ui::Label* dirLabel() const { return dirLabel_.get(); }
    OVWindArrow* windpfeil() const { return windpfeil_.get(); }

private:
    std::shared_ptr<pf::ui::Label> maxLabel_;
    std::shared_ptr<pf::ui::Label> ffgLabel_;
    std::shared_ptr<pf::ui::Label> ffLabel_;
    std::shared_ptr<pf::ui::Label> dirLabel_;
    std::shared_ptr<OVWindArrow> windpfeil_;
};

}  // namespace app
