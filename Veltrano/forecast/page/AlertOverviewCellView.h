#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table/TableViewCell.h"

namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class OVAlertDescriptor;
}  // namespace vbase

namespace app {

// One row of the warning list: the warnings of one type, under a band in the colour of their
// highest level, with the type's title and when each is valid on the location's clock.
class AlertOverviewCellView : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "alertOverviewCell";
    static constexpr double kHeight = 100;

    explicit AlertOverviewCellView(const std::string& reuseIdentifier = kReuseIdentifier);

    void setData(const std::vector<std::shared_ptr<vbase::OVAlertDescriptor>>& alerts,
                 const std::shared_ptr<vbase::LocationResult>& location);

    pf::ui::View& levelView() const { return *levelView_; }
    pf::ui::ImageView& icon() const { return *icon_; }
    pf::ui::Label& titleLabel() const { return *titleLabel_; }
    pf::ui::Label& timeLabel() const { return *timeLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<pf::ui::View> levelView_;
    std::shared_ptr<pf::ui::ImageView> icon_;
    std::shared_ptr<pf::ui::Label> titleLabel_;
    std::shared_ptr<pf::ui::Label> timeLabel_;
};

}  // namespace app
