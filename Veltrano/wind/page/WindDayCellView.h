#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationToken.h"
#include "platform/ui/table/TableViewCell.h"

namespace vbase {
class LocationResult;
class WSDay;
class WSHour;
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
class WindBox;

// One day of the wind page: weekday and short date, symbol, high and low, sunshine,
// precipitation probability and amount, and the wind of the day's top hour as a wind box and as
// an arrow with its speed. The page sets the warning icon; weekends have their own background.
class WindDayCellView : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "dayCell";

    explicit WindDayCellView(const std::string& reuseIdentifier = kReuseIdentifier);

    static double cellHeight() { return 60; }

    // No top hour: an empty box and no arrow.
    void setData(std::shared_ptr<vbase::WSDay> day, std::shared_ptr<vbase::WSHour> topHour,
                 std::shared_ptr<vbase::LocationResult> location);
    void awakeFromNib() override;
    void enableVoiceOver(const pf::Notification& notification);
    // The shared weekday and date formatters follow the new locale at the next fill.
    static void localeDidChange(const pf::Notification& notification);
    void layoutSubviews() override;

    pf::ui::Label& day() const { return *day_; }
    pf::ui::Label& shortdate() const { return *shortdate_; }
    pf::ui::ImageView& symbol() const { return *symbol_; }
    pf::ui::Label& tx() const { return *tx_; }
    pf::ui::Label& tn() const { return *tn_; }
    pf::ui::Label& hourSun() const { return *hourSun_; }
    pf::ui::Label& hourPrecprob() const { return *hourPrecprob_; }
    pf::ui::Label& hourPrec() const { return *hourPrec_; }
    WindBox& windBox() const { return *windBox_; }
    OVWindArrow& windView() const { return *windView_; }
    pf::ui::ImageView& alertView() const { return *alertView_; }
    const std::shared_ptr<vbase::WSDay>& data() const { return data_; }

private:
    void doInit();
    void describe();

    std::shared_ptr<pf::ui::Label> day_;
    std::shared_ptr<pf::ui::Label> shortdate_;
    std::shared_ptr<pf::ui::ImageView> symbol_;
    std::shared_ptr<pf::ui::Label> tx_;
    std::shared_ptr<pf::ui::Label> tn_;
    std::shared_ptr<pf::ui::Label> hourSun_;
    std::shared_ptr<pf::ui::Label> hourPrecprob_;
    std::shared_ptr<pf::ui::Label> hourPrec_;
    std::shared_ptr<WindBox> windBox_;
    std::shared_ptr<OVWindArrow> windView_;
    std::shared_ptr<pf::ui::ImageView> alertView_;
    std::shared_ptr<vbase::WSDay> data_;
    std::shared_ptr<vbase::LocationResult> location_;
    pf::NotificationToken localeToken_;
    pf::NotificationToken voiceOverToken_;
};

}  // namespace app
