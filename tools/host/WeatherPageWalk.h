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

// The weather tab on a phone, as a person uses it: the place made current and its page shown once
// its data has come ("weather.png"), a tap on tomorrow's day row ("day.png"), a tap on its day
// column ("day-popup.png"), a tap on that day's first hour row ("hour.png"), the place's warning
// list with its first row opened ("alert-detail.png"), back on the tab its warnings overlay
// ("weather-warnings.png") and a swipe to another place ("weather-next.png"), all in the output
// folder.
class WeatherPageWalk {
public:
    static constexpr const char* kPageFile = "weather.png";
    static constexpr const char* kDayFile = "day.png";
    static constexpr const char* kHourFile = "hour.png";
    static constexpr const char* kDayPopupFile = "day-popup.png";
    static constexpr const char* kAlertDetailFile = "alert-detail.png";
    static constexpr const char* kWarningsFile = "weather-warnings.png";
    static constexpr const char* kNextFile = "weather-next.png";
    static constexpr const char* kFavouritesFile = "favourites.png";
    static constexpr const char* kWindFile = "wind.png";

    WeatherPageWalk(std::shared_ptr<const vbase::LocationResult> location, std::filesystem::path folder);

    // False, with the reason on standard error, when a step could not be taken or written.
    bool print(std::ostream& out) const;

private:
    bool showDayPopup(app::WeatherDayViewController& day, pf::ui::testing::Driver& driver, pf::ui::Window& window,
                      std::ostream& out) const;
    bool showAlertDetail(app::WeatherViewController& page, pf::ui::NavigationController& navigation,
                         pf::ui::testing::Driver& driver, pf::ui::Window& window, std::ostream& out) const;
    bool showTabOverlayAndSwipe(app::WeatherPageViewController& pages, pf::ui::Window& window, std::ostream& out) const;
    bool showFavourites(app::WeatherPageViewController& pages, pf::ui::testing::Driver& driver, pf::ui::Window& window,
                        std::ostream& out) const;
    // The same place in the wind look, its arrows settled; the look is put back afterwards.
    bool showWindLook(app::WeatherPageViewController& pages, pf::ui::Window& window, std::ostream& out) const;

    std::shared_ptr<const vbase::LocationResult> location_;
    std::filesystem::path folder_;
};

}  // namespace host
