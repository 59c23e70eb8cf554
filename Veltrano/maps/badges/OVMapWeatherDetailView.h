#pragma once

#include <memory>

#include "platform/foundation/NotificationToken.h"
#include "platform/ui/view/View.h"

namespace pf {
class ManagedObjectContext;
struct Notification;
}
namespace pf::ui {
class ImageView;
class Label;
}
namespace vbase {
class Location;
class WSObs;
}

namespace app {

// The weather badge of a city on the tiled map: the symbol of the city's newest observation with
// its temperature in the user's unit below it. It keeps itself current: whenever the weather
// store has merged new data for its city it reads the observation again and redraws. Its creator
// sets the context, the location and the observation (in that order), and shows both sub-views
// once the badge is placed. Main thread only.
class OVMapWeatherDetailView : public pf::ui::View {
public:
    static constexpr pf::Rect kTemperatureFrame{0, 36, 40, 15};
    static constexpr double kTemperatureFontSize = 14;

    explicit OVMapWeatherDetailView(const pf::Rect& frame = {});
    ~OVMapWeatherDetailView() override;

    pf::ui::Label& tt() const { return *tt_; }
    pf::ui::ImageView& symbol() const { return *symbol_; }
    const std::shared_ptr<vbase::WSObs>& obs() const { return obs_; }
    // The observation as the badge's context holds it, then drawn; none keeps the one shown.
    void setObs(const std::shared_ptr<vbase::WSObs>& obs);
    std::shared_ptr<pf::ManagedObjectContext> moc() const { return moc_.lock(); }
    // Held weakly.
    void setMoc(const std::shared_ptr<pf::ManagedObjectContext>& moc) { moc_ = moc; }
    const std::shared_ptr<vbase::Location>& location() const { return location_; }
    void setLocation(std::shared_ptr<vbase::Location> location) { location_ = std::move(location); }

    // Redraws from the observation; a missing temperature or symbol keeps what is shown.
    void updateView();
    // The merge handler: picks the observation up when it had none, then redraws for a merge of
    // its own location.
    void update(const pf::Notification& notification);

private:
    std::shared_ptr<pf::ui::Label> tt_;
    std::shared_ptr<pf::ui::ImageView> symbol_;
    std::shared_ptr<vbase::WSObs> obs_;
    std::weak_ptr<pf::ManagedObjectContext> moc_;
    std::shared_ptr<vbase::Location> location_;
    pf::NotificationToken observer_;
};

}  // namespace app
