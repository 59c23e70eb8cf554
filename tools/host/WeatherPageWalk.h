#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>

namespace vbase {
class LocationResult;
}
namespace pf::ui {
class NavigationController;
class Window;
}  // namespace pf::ui
namespace pf::ui::testing {
class Driver;
}
namespace app {
class WeatherDayViewController;
class WeatherPageViewController;
class WeatherViewController;
}  // namespace app

namespace host {

class PictureWriter;

// The weather tab on a phone, as a person uses it: the place made current and its page shown once
// its data has come, a tap on tomorrow's day row ("day.png"), a tap on its day column
// ("day-popup.png"), a tap on that day's first hour row ("hour.png"), the place's warning list
// with its first row opened ("alert-detail.png"), the wind look's screens (WindScreensWalk) and
// the favourites list its title opens ("favourites.png"), all in the output folder. The tab's own
// pictures come from the launched application (`LaunchReport`).
class WeatherPageWalk {
public:
    static constexpr const char* kDayFile = "day.png";
    static constexpr const char* kHourFile = "hour.png";
    static constexpr const char* kDayPopupFile = "day-popup.png";
    static constexpr const char* kAlertDetailFile = "alert-detail.png";
    static constexpr const char* kFavouritesFile = "favourites.png";

    WeatherPageWalk(std::shared_ptr<const vbase::LocationResult> location, std::filesystem::path folder,
                    PictureWriter& pictures);

    // False, with the reason on standard error, when a step could not be taken or written.
    bool print(std::ostream& out) const;

private:
    bool showDayPopup(app::WeatherDayViewController& day, pf::ui::testing::Driver& driver, pf::ui::Window& window,
                      std::ostream& out) const;
    bool showAlertDetail(app::WeatherViewController& page, pf::ui::NavigationController& navigation,
                         pf::ui::testing::Driver& driver, pf::ui::Window& window, std::ostream& out) const;
    bool showFavourites(app::WeatherPageViewController& pages, pf::ui::testing::Driver& driver, pf::ui::Window& window,
                        std::ostream& out) const;

    std::shared_ptr<const vbase::LocationResult> location_;
    std::filesystem::path folder_;
    PictureWriter& pictures_;
};

}  // namespace host
