#pragma once

#include <string>

namespace pf::ui {
class RatingPrompt;
}

namespace app {

struct AppSettings;

// The rating prompt as the application configures it at launch: asked after five days and
// fifteen uses, reminded after a day, in the application's own words.
class RatingPromptSetup {
public:
    static constexpr double kDaysUntilPrompt = 5;
    static constexpr int kUsesUntilPrompt = 15;
    static constexpr int kSignificantEventsUntilPrompt = -1;
    static constexpr double kTimeBeforeReminding = 1;

    RatingPromptSetup() = delete;

    static void apply(pf::ui::RatingPrompt& prompt, const AppSettings& settings);
    // The localised display name, else the display name, else the bundle name of the
    // application's information dictionary.
    static std::string applicationName();
};

}  // namespace app
