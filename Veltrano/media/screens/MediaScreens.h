#pragma once

#include <memory>

#include "Veltrano/shell/store/AppSettings.h"

namespace pf::ui {
class ViewController;
}
namespace vbase {
class LocationResult;
}

namespace app {

// The media screens as the application starts them: the storyboard of the More tab (its list and
// the news list), the news list in the menu's storyboard, and the webcam list's storyboard.
class MediaScreens {
public:
    static constexpr const char* kMoreStoryboard = "more";
    static constexpr const char* kMenuStoryboard = "MainStoryboard_iPhone";
    static constexpr const char* kWebcamStoryboard = "webcams";
    static constexpr const char* kNewsListIdentifier = "weatherNewsViewController";
    static constexpr const char* kWebcamListIdentifier = "webcamViewController";
    static constexpr const char* kNavigationIdentifier = "navigation";

    MediaScreens() = delete;
    static void registerInterface(const AppSettings& settings);
    // Presents the webcam list (in its navigation controller) over `from`; the list opened.
    static std::shared_ptr<pf::ui::ViewController> presentWebcams(pf::ui::ViewController& from);
    // Presents the photo tagger for `location` (none: the location-based favourite, when it is
    // on) in a navigation controller over `from`, animated; the navigation controller.
    static std::shared_ptr<pf::ui::ViewController> presentPhotoTagger(pf::ui::ViewController& from,
                                                                      std::shared_ptr<vbase::LocationResult> location);
};

}  // namespace app
