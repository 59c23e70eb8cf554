#pragma once

#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/ui/table/TableViewCell.h"

namespace pf {
struct Notification;
}
namespace pf::ui {
class ImageView;
class Label;
}  // namespace pf::ui
namespace vbase {
class LocationResult;
class WSObs;
}  // namespace vbase

namespace app {

class OVButton;

// A favourites row with an information button, of the same family as FavoriteCell: its day or
// night look is decided again at every update and fades in; while the table edits, only the
// place's name shows. No screen makes it by code yet.
class DashboardCell : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "DashboardCell";
    static constexpr double kLookDuration = 0.2;

    explicit DashboardCell(Style style = Style::Default, const std::string& reuseIdentifier = kReuseIdentifier);

    void setObs(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location);
    void setAlertLevelForAlertList(const pf::Array* alerts);
    // A store notice with a "uid": when it is this row's observation's, the row reads it afresh.
    void update(const pf::Notification& notification);
    void setTemperature(const vbase::Number& celsius, pf::Date date, const vbase::LocationResult& location);

    pf::ui::Label& cityNameProvinceName() const { return *cityNameProvinceName_; }
    pf::ui::Label& countryName() const { return *countryName_; }
    pf::ui::ImageView& symbolView() const { return *symbolView_; }
    pf::ui::Label& ttLabel() const { return *ttLabel_; }
    pf::ui::Label& updateLabel() const { return *updateLabel_; }
    OVButton& infoButton() const { return *infoButton_; }
    pf::ui::ImageView& alertImage() const { return *alertImage_; }
    pf::ui::View& highlightView() const { return *highlightView_; }
    const std::shared_ptr<vbase::WSObs>& obs() const { return obs_; }

    void setEditing(bool editing, bool animated = false) override;
    void layoutSubviews() override;

private:
    void doInit();
    void updateRow();

    std::shared_ptr<pf::ui::Label> cityNameProvinceName_, countryName_, ttLabel_, updateLabel_;
    std::shared_ptr<pf::ui::ImageView> symbolView_, alertImage_;
    std::shared_ptr<OVButton> infoButton_;
    std::shared_ptr<pf::ui::View> highlightView_;
    std::shared_ptr<vbase::WSObs> obs_;
    std::shared_ptr<vbase::LocationResult> location_;
};

}  // namespace app
