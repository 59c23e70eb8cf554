#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationToken.h"
#include "platform/ui/table/TableViewCell.h"

namespace vbase {
class LocationResult;
class WSDay;
}  // namespace vbase
namespace pf {
struct Notification;
}
namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui

namespace app {

class OVWindArrow;

// One forecast day in the weather page's list: weekday and short date, high and low, symbol,
// wind, sunshine, precipitation probability and amount, and a warning icon that the page fills.
// Weekends have their own background. It keeps the day and the location so that the screen
// reader's text can be rebuilt when the reader is switched on.
class WeatherDayCellView : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "dayCell";

    explicit WeatherDayCellView(const std::string& reuseIdentifier = kReuseIdentifier);

    static double cellHeight() { return 60; }

    // `day` 0 is today; it does not change what the row shows.
    void setData(std::shared_ptr<vbase::WSDay> dayData, int day, std::shared_ptr<vbase::LocationResult> location);
    void enableVoiceOver(const pf::Notification& notification);
    void awakeFromNib() override;

    pf::ui::Label& day() const { return *day_; }
    pf::ui::Label& shortdate() const { return *shortdate_; }
    pf::ui::Label& tx() const { return *tx_; }
    pf::ui::Label& tn() const { return *tn_; }
    pf::ui::ImageView& symbol() const { return *symbol_; }
    OVWindArrow& windView() const { return *windView_; }
    pf::ui::Label& sun() const { return *sun_; }
    pf::ui::Label& prrr() const { return *prrr_; }
    pf::ui::Label& rrr() const { return *rrr_; }
    pf::ui::ImageView& alertView() const { return *alertView_; }
    const std::shared_ptr<vbase::WSDay>& dayData() const { return dayData_; }

    void layoutSubviews() override;

private:
    void doInit();
    void buildAccessibility();

    std::shared_ptr<pf::ui::Label> day_;
    std::shared_ptr<pf::ui::Label> shortdate_;
    std::shared_ptr<pf::ui::Label> tx_;
    std::shared_ptr<pf::ui::Label> tn_;
    std::shared_ptr<pf::ui::ImageView> symbol_;
    std::shared_ptr<OVWindArrow> windView_;
    std::shared_ptr<pf::ui::Label> sun_;
    std::shared_ptr<pf::ui::Label> prrr_;
    std::shared_ptr<pf::ui::Label> rrr_;
    std::shared_ptr<pf::ui::ImageView> alertView_;
    std::shared_ptr<vbase::WSDay> dayData_;
    std::shared_ptr<vbase::LocationResult> location_;
    pf::NotificationToken voiceOverToken_;
};

}  // namespace app
