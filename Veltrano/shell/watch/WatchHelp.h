#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"

namespace pf {
class UserDefaults;
}
namespace pf::ui {
class ViewController;
}

namespace app {

struct AppNeighbours;

// The help page of the watch extension, shown once per installation at the first activation
// after the group suite reports a watch in use.
class WatchHelp {
public:
    static constexpr const char* kShowedEvent = "Watch_Extension_Help_Showed";
    static constexpr const char* kCategory = "Menu";
    static constexpr const char* kAction = "Use Apple Watch extension";
    static constexpr const char* kNibName = "ModalWebViewController";
    static constexpr const char* kPathFormat = "/fileadmin/veltrano/pages.php?loadSection=iPhone_watch&langCode=%@";
    // The private-use character the platform draws as its logo, then " Watch".
    static constexpr const char* kTitleKey = "\uF8FF Watch";

    WatchHelp() = delete;

    static bool isDue(const pf::UserDefaults& suite, const pf::UserDefaults& defaults);
    // The help page on the maker's web host, in the first preferred localisation.
    static std::optional<pf::URL> pageURL(const std::string& webHost);
    // When due: the events, the flag and the page presented on `presenter`. Answers whether it
    // was due.
    static bool showIfDue(pf::UserDefaults& suite, pf::UserDefaults& defaults, const std::string& webHost,
                          const AppNeighbours& neighbours, pf::ui::ViewController* presenter);
};

}  // namespace app
