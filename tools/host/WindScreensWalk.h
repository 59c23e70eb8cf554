#pragma once

#include <filesystem>
#include <iosfwd>

namespace pf::ui {
class NavigationController;
class Window;
}  // namespace pf::ui
namespace pf::ui::testing {
class Driver;
}
namespace app {
class WeatherPageViewController;
}

namespace host {

class PictureWriter;

// The wind look as a person turns it on: the wind settings opened from the weather tab, their
// switch tapped ("wind-settings.png"), the lower thumb of the range dragged (the stored range
// printed), the page in the wind look ("wind.png"), tomorrow's wind day ("wind-day.png") with its
// daytime popup ("wind-day-popup.png") and the favourites list in the look ("favourites-wind.png").
// The walk starts from the standard look and puts it back at its end, the range at its defaults.
class WindScreensWalk {
public:
    static constexpr const char* kSettingsFile = "wind-settings.png";
    static constexpr const char* kPageFile = "wind.png";
    static constexpr const char* kDayFile = "wind-day.png";
    static constexpr const char* kPopupFile = "wind-day-popup.png";
    static constexpr const char* kFavouritesFile = "favourites-wind.png";

    WindScreensWalk(pf::ui::NavigationController& navigation, app::WeatherPageViewController& pages,
                    pf::ui::testing::Driver& driver, pf::ui::Window& window, std::filesystem::path folder,
                    PictureWriter& pictures)
        : navigation_(navigation),
          pages_(pages),
          driver_(driver),
          window_(window),
          folder_(std::move(folder)),
          pictures_(pictures) {}

    // False, with the reason on standard error, when a step could not be taken or written.
    bool print(std::ostream& out) const;

private:
    bool switchOnAndDrag(std::ostream& out) const;
    bool showDay(std::ostream& out) const;
    bool showFavourites(std::ostream& out) const;
    bool write(const char* file, const char* what, std::ostream& out) const;
    void settle() const;
    void lookChanged() const;

    pf::ui::NavigationController& navigation_;
    app::WeatherPageViewController& pages_;
    pf::ui::testing::Driver& driver_;
    pf::ui::Window& window_;
    std::filesystem::path folder_;
    PictureWriter& pictures_;
};

}  // namespace host
