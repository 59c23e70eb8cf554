#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace vbase {
class LocationResult;
class WSHour;
}  // namespace vbase
namespace pf::ui {
class Button;
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

class OVWindArrow;

// One forecast step of a day as a table row: its time span, symbol, temperature, precipitation
// probability and amount, sunshine minutes, wind and a warning icon, on the day or night look.
// The screen that shows it fills the warning icon (a button) itself.
class WeatherHourCellView : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "hourCell";

    explicit WeatherHourCellView(const std::string& reuseIdentifier = kReuseIdentifier);

    static double cellHeight() { return 60; }

    void setData(const vbase::WSHour& hour, const vbase::LocationResult& location, bool daylight);

    pf::ui::Label& intervalStart() const { return *intervalStart_; }
    pf::ui::Label& intervalEnd() const { return *intervalEnd_; }
    pf::ui::ImageView& symbol() const { return *symbol_; }
    pf::ui::Label& tt() const { return *tt_; }
    pf::ui::Label& prrr() const { return *prrr_; }
    pf::ui::Label& rrr() const { return *rrr_; }
    pf::ui::Label& sun() const { return *sun_; }
    OVWindArrow& windView() const { return *windView_; }
    pf::ui::Button& alertView() const { return *alertView_; }

    void layoutSubviews() override;

private:
    void doInit();
    void buildAccessibility(const vbase::WSHour& hour, const vbase::LocationResult& location);

    std::shared_ptr<pf::ui::Label> intervalStart_;
    std::shared_ptr<pf::ui::Label> intervalEnd_;
    std::shared_ptr<pf::ui::ImageView> symbol_;
    std::shared_ptr<pf::ui::Label> tt_;
    std::shared_ptr<pf::ui::Label> prrr_;
    std::shared_ptr<pf::ui::Label> rrr_;
    std::shared_ptr<pf::ui::Label> sun_;
    std::shared_ptr<OVWindArrow> windView_;
    std::shared_ptr<pf::ui::Button> alertView_;
};

}  // namespace app
