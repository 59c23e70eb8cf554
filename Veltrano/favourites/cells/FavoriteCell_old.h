#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationToken.h"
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

// The older favourites row, kept as the base of the wind look's row: that row keeps the
// initialisers, the locale observation, the badge and its operation, and replaces the rest.
// The badge always shows the picture of the highest level (level 0 too); whether it shows at
// all is the subclass's or the nib's business. A reused row forgets its observation.
class FavoriteCell_old : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "FavoriteCell_old";

    explicit FavoriteCell_old(Style style = Style::Default, const std::string& reuseIdentifier = kReuseIdentifier);

    virtual void setObs(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location);
    void setAlertLevelWithAlertList(const pf::Array* alerts);
    void localeDidChange(const pf::Notification& notification);

    pf::ui::Label& cityLabel() const { return *cityLabel_; }
    pf::ui::Label& updateLabel() const { return *updateLabel_; }
    pf::ui::Label& regionLabel() const { return *regionLabel_; }
    pf::ui::Label& ttLabel() const { return *ttLabel_; }
    pf::ui::ImageView& symbolView() const { return *symbolView_; }
    pf::ui::ImageView& alertImage() const { return *alertImage_; }
    OVButton& pseudoAccessory() const { return *pseudoAccessory_; }
    const std::shared_ptr<vbase::WSObs>& obs() const { return obs_; }
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }

    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    // The row's set-up; a locale change runs it again. A subclass's replaces it at locale
    // changes, and runs its own once it is made (a constructor reaches only this one).
    virtual void doInit();
    virtual void update();

private:
    std::shared_ptr<pf::ui::Label> cityLabel_, updateLabel_, regionLabel_, ttLabel_;
    std::shared_ptr<pf::ui::ImageView> symbolView_, alertImage_;
    std::shared_ptr<OVButton> pseudoAccessory_;
    std::shared_ptr<vbase::WSObs> obs_;
    std::shared_ptr<vbase::LocationResult> location_;
    pf::NotificationToken localeObserver_;
};

}  // namespace app
