#pragma once

#include <memory>
#include <string>

#include "platform/ui/table/TableViewCell.h"

namespace vbase {
class LocationResult;
class WSHour;
}  // namespace vbase
namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

class WindBox;

// One forecast step of the wind day screen's hour list: its span, symbol, temperature,
// precipitation probability and amount, sunshine, a wind box and a warning icon that the day
// screen sets. The background tells day from night.
class WindHourCellView : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "hourCell";

    explicit WindHourCellView(const std::string& reuseIdentifier = kReuseIdentifier);

    static double cellHeight() { return 60; }

    // No hour leaves the row as it is.
    void setData(std::shared_ptr<vbase::WSHour> hour, const vbase::LocationResult& location, bool daylight);
    void layoutSubviews() override;

    pf::ui::Label& intervalStart() const { return *intervalStart_; }
    pf::ui::Label& intervalEnd() const { return *intervalEnd_; }
    pf::ui::ImageView& symbol() const { return *symbol_; }
    pf::ui::Label& tt() const { return *tt_; }
    pf::ui::Label& prrr() const { return *prrr_; }
    pf::ui::Label& rrr() const { return *rrr_; }
    pf::ui::Label& hourSun() const { return *hourSun_; }
    WindBox& windBox() const { return *windBox_; }
    pf::ui::ImageView& alertView() const { return *alertView_; }
    const std::shared_ptr<vbase::WSHour>& data() const { return data_; }

private:
    void doInit();
    void describe(const vbase::WSHour& hour, const vbase::LocationResult& location);

    std::shared_ptr<pf::ui::Label> intervalStart_;
    std::shared_ptr<pf::ui::Label> intervalEnd_;
    std::shared_ptr<pf::ui::ImageView> symbol_;
    std::shared_ptr<pf::ui::Label> tt_;
    std::shared_ptr<pf::ui::Label> prrr_;
    std::shared_ptr<pf::ui::Label> rrr_;
    std::shared_ptr<pf::ui::Label> hourSun_;
    std::shared_ptr<WindBox> windBox_;
    std::shared_ptr<pf::ui::ImageView> alertView_;
    std::shared_ptr<vbase::WSHour> data_;
};

}  // namespace app
