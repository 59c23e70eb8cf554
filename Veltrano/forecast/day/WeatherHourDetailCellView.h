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

// The day screen's taller row for the step the user selected: its time span, symbol,
// temperature, precipitation probability and amount, sunshine minutes, wind, weather text, a
// warning mark the screen configures, and two bars filled by the step's share of sunshine and
// its rain against the day's largest amount.
class WeatherHourDetailCellView : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "hourDetailCell";

    explicit WeatherHourDetailCellView(const std::string& reuseIdentifier = kReuseIdentifier);

    static double cellHeight() { return 150; }
    // The rain bar's full length in millimetres for the day's largest amount.
    static double rainScaleFor(double maxPrecipitation);

    // Fills every view from the step; `location` gives the zone of the times and the place of the
    // spoken summary, `daylight` the day or night wording of the weather text.
    void setData(std::shared_ptr<vbase::WSHour> hour, const std::shared_ptr<vbase::LocationResult>& location,
                 bool daylight);
    double maxPrecipitation() const { return maxPrecipitation_; }
    void setMaxPrecipitation(double millimetres);
    const std::shared_ptr<vbase::WSHour>& hour() const { return hour_; }

    // ---- Outlets ----
    pf::ui::Label& intervalStart() const { return *intervalStart_; }
    pf::ui::Label& intervalEnd() const { return *intervalEnd_; }
    pf::ui::ImageView& symbol() const { return *symbol_; }
    pf::ui::Label& tt() const { return *tt_; }
    pf::ui::Label& prrr() const { return *prrr_; }
    pf::ui::Label& rrr() const { return *rrr_; }
    pf::ui::Label& sun() const { return *sun_; }
    pf::ui::Label& sunUnit() const { return *sunUnit_; }
    OVWindArrow& windView() const { return *windView_; }
    pf::ui::Label& weatherText() const { return *weatherText_; }
    pf::ui::View& sunBar() const { return *sunBar_; }
    pf::ui::View& rainBar() const { return *rainBar_; }
    pf::ui::Button& alertView() const { return *alertView_; }
    // Each bar's top below the top of its frame.
    double sunBarTopConstraint() const { return sunBarTopConstraint_; }
    double rainBarTopConstraint() const { return rainBarTopConstraint_; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void setUp();
    void showTimes(const vbase::WSHour& hour, const vbase::LocationResult* location);
    void showBars();
    void layoutBars();
    void buildAccessibility(const vbase::WSHour& hour, const std::shared_ptr<vbase::LocationResult>& location);

    std::shared_ptr<vbase::WSHour> hour_;
    double maxPrecipitation_ = 0;
    double sunShare_ = 0;
    double rainShare_ = 0;
    double sunBarTopConstraint_ = 0;
    double rainBarTopConstraint_ = 0;

    std::shared_ptr<pf::ui::Label> intervalStart_;
    std::shared_ptr<pf::ui::Label> intervalEnd_;
    std::shared_ptr<pf::ui::ImageView> symbol_;
    std::shared_ptr<pf::ui::Label> tt_;
    std::shared_ptr<pf::ui::Label> prrr_;
    std::shared_ptr<pf::ui::Label> rrr_;
    std::shared_ptr<pf::ui::Label> sun_;
    std::shared_ptr<pf::ui::Label> sunUnit_;
    std::shared_ptr<OVWindArrow> windView_;
    std::shared_ptr<pf::ui::Label> weatherText_;
    std::shared_ptr<pf::ui::View> sunFrame_;
    std::shared_ptr<pf::ui::View> sunBar_;
    std::shared_ptr<pf::ui::View> rainFrame_;
    std::shared_ptr<pf::ui::View> rainBar_;
    std::shared_ptr<pf::ui::Button> alertView_;
};

}  // namespace app
