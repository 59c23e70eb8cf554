#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Value.h"
#include "platform/ui/controller/ViewController.h"

namespace vbase {
class LocationResult;
class WSHour;
}  // namespace vbase
namespace pf::ui {
class Button;
class ImageView;
class Label;
}  // namespace pf::ui
namespace vui {
class OVCompoundSymbol;
}

namespace app {

class OVTitleView;
class OVWindArrow;

// One forecast step in detail: temperature and felt temperature, symbol, wind, pressure and
// humidity with their pointers, precipitation, cloud cover, sunshine with a sunshine bar and a
// rain bar, the weather text, and a warning button while a warning overlaps the step. It shows
// only what its opener handed over; a vertical swipe moves through the opener's steps.
class WeatherHourDetailViewController : public pf::ui::ViewController {
public:
    static constexpr const char* kStoryboardIdentifier = "WeatherHourDetailViewController";
    static constexpr double kPreferredHeight = 480;

    WeatherHourDetailViewController();
    ~WeatherHourDetailViewController() override;

    void setHourDataArray(std::vector<std::shared_ptr<vbase::WSHour>> steps) { hourDataArray_ = std::move(steps); }
    const std::vector<std::shared_ptr<vbase::WSHour>>& hourDataArray() const { return hourDataArray_; }
    void setSelectedHour(std::size_t index) { selectedHour_ = index; }
    std::size_t selectedHour() const { return selectedHour_; }
    void setLocation(std::shared_ptr<vbase::LocationResult> location) { location_ = std::move(location); }
    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    void setAlerts(pf::Array alerts) { alerts_ = std::move(alerts); }
    const pf::Array& alerts() const { return alerts_; }
    void setMaxPrecipitation(double mm) { maxPrecipitation_ = mm; }
    double maxPrecipitation() const { return maxPrecipitation_; }
    void setSunrise(std::optional<pf::Date> date) { sunrise_ = date; }
    const std::optional<pf::Date>& sunrise() const { return sunrise_; }
    void setSunset(std::optional<pf::Date> date) { sunset_ = date; }
    const std::optional<pf::Date>& sunset() const { return sunset_; }
    void setSunNullPhenomenon(std::optional<std::string> reason) { sunNullPhenomenon_ = std::move(reason); }
    const std::optional<std::string>& sunNullPhenomenon() const { return sunNullPhenomenon_; }
    void setShouldAnimate(bool animate) { shouldAnimate_ = animate; }
    bool shouldAnimate() const { return shouldAnimate_; }

    // The step shown; null for an empty list or an index outside it.
    vbase::WSHour* hourData() const;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;

    void reload();
    void didSwipeUp();
    void didSwipeDown();
    void alertButtonAction();

    // The rain bar's scale in mm for the day's largest amount.
    static double rainScaleFor(double maxPrecipitation);

    // What the last reload showed, for the screen's tests.
    bool isDaylight() const { return daylight_; }
    double pressureAngle() const { return pressureAngle_; }
    double humidityAngle() const { return humidityAngle_; }
    double sunFill() const { return sunFill_; }
    double rainFill() const { return rainFill_; }
    const pf::Array& activeAlerts() const { return activeAlerts_; }
    pf::ui::Button& alertButton() const { return *alertButton_; }

    // The storyboard's views.
    struct Outlets {
        std::shared_ptr<OVTitleView> titleView;
        pf::ui::Label *tt = nullptr, *wc = nullptr, *ppp = nullptr, *prrr = nullptr, *rrr = nullptr, *rh = nullptr,
                      *sun = nullptr, *cloud = nullptr;
        pf::ui::Label *ttLabel = nullptr, *wcLabel = nullptr, *cloudLabel = nullptr, *sunLabel = nullptr,
                      *prrrLabel = nullptr, *pppLabel = nullptr, *rhLabel = nullptr, *windLabel = nullptr;
        pf::ui::ImageView* symbol = nullptr;
        OVWindArrow* windView = nullptr;
        pf::ui::ImageView *pressureArrow = nullptr, *humidityArrow = nullptr;
        pf::ui::View *sunBar = nullptr, *rainBar = nullptr;
        pf::ui::Label *sunScale = nullptr, *rainScale = nullptr, *rrrLabel = nullptr, *weatherDescription = nullptr;
    };
    Outlets& outlets() { return o_; }
    // The storyboard's layout of the outlets within the view's bounds.
    std::function<void(WeatherHourDetailViewController&)> layout;

    double sunBarTopConstraint = 0;
    double rainBarTopConstraint = 0;

private:
    void animate(double duration, const std::function<void()>& changes) const;
    void showTitle(const vbase::WSHour& step, double length);
    void showValues(const vbase::WSHour& step);
    void showWind(const vbase::WSHour& step);
    void showBars(const vbase::WSHour& step, double length);
    void showWarnings(const vbase::WSHour& step);
    void showNothing();
    bool daylightFor(const vbase::WSHour& step) const;
    void sendSwipeEvent() const;

    std::vector<std::shared_ptr<vbase::WSHour>> hourDataArray_;
    std::size_t selectedHour_ = 0;
    std::shared_ptr<vbase::LocationResult> location_;
    pf::Array alerts_;
    double maxPrecipitation_ = 0;
    std::optional<pf::Date> sunrise_;
    std::optional<pf::Date> sunset_;
    std::optional<std::string> sunNullPhenomenon_;
    bool shouldAnimate_ = true;

    std::unique_ptr<vui::OVCompoundSymbol> cs_;
    pf::Array activeAlerts_;
    std::shared_ptr<pf::ui::Button> alertButton_;
    pf::NotificationToken defaultsToken_;
    Outlets o_;
    bool daylight_ = true;
    double pressureAngle_ = 0;
    double humidityAngle_ = 0;
    double sunFill_ = 0;
    double rainFill_ = 0;
};

}  // namespace app
