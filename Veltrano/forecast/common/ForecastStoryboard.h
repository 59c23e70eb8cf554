#pragma once

#include <string>

#include "Veltrano/shell/screens/ShellScreens.h"

namespace app {

// The forecast screens' scenes as the storyboards hold them: the day screen with its popup and
// the segue of its hour rows, the hour detail, the hourly list, the observation screen and its
// help popover, and the "alerts" storyboard with the warning detail and the warning list.
class ForecastStoryboard {
public:
    // The weather tab's storyboard: the page view finds its pages and the side menu there, a
    // page its day screen.
    static constexpr const char* kName = ShellScreens::kMenuStoryboard;
    static constexpr const char* kAlerts = "alerts";
    static constexpr const char* kDayPopup = "weatherDayDetailController";
    static constexpr const char* kAlertDetail = "alertDetailViewController";
    static constexpr const char* kAlertList = "alertList";

    ForecastStoryboard() = delete;

    // Registers (or registers again) every scene under `storyboard`, and the "alerts" storyboard.
    static void registerScenes(const std::string& storyboard = kName);
    // The hourly list with its hour detail alone, for another storyboard that opens a day's hours.
    static void registerHourScenes(const std::string& storyboard);
    // The "alerts" storyboard alone: the warning list (its initial screen) and the warning detail.
    static void registerAlerts();
};

}  // namespace app
