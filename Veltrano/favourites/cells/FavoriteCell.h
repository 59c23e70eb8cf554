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

// A row of the favourites list: place and region (filled by the list), the newest observed
// temperature, its time in the place's zone, the weather symbol, a day or night background and
// the warning badge. Main thread only.
class FavoriteCell : public pf::ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "FavoriteCell";
    static constexpr double kRowHeight = 64;

    explicit FavoriteCell(Style style = Style::Default, const std::string& reuseIdentifier = kReuseIdentifier);

    void setObs(std::shared_ptr<vbase::WSObs> obs, std::shared_ptr<vbase::LocationResult> location);
    void setAlertLevelWithAlertList(const pf::Array* alerts);
    void localeDidChange(const pf::Notification& notification);

    pf::ui::Label& ttLabel() const { return *ttLabel_; }
    pf::ui::ImageView& symbolView() const { return *symbolView_; }
    pf::ui::ImageView& alertImage() const { return *alertImage_; }
    pf::ui::Label& cityLabel() const { return *cityLabel_; }
    pf::ui::Label& updateLabel() const { return *updateLabel_; }
    pf::ui::Label& regionLabel() const { return *regionLabel_; }
    const std::shared_ptr<vbase::WSObs>& obs() const { return obs_; }
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }

    void layoutSubviews() override;

private:
    void setUp();
    void update();

    std::shared_ptr<pf::ui::Label> ttLabel_, cityLabel_, updateLabel_, regionLabel_;
    std::shared_ptr<pf::ui::ImageView> symbolView_, alertImage_;
    std::shared_ptr<vbase::WSObs> obs_;
    std::shared_ptr<vbase::LocationResult> location_;
    pf::NotificationToken localeObserver_;
};

}  // namespace app
