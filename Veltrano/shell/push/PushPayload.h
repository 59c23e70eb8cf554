#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace pf::ui {
class Application;
}

namespace app {

class AppDelegate;

// What the application does with a push it is handed at launch or while running: the popup
// record it carries becomes an "Information" alert while the user is in the application, else
// its page. Its link opens only over https (http only to the application's own web site) and up
// to 2 KB; other links are logged and dropped.
class PushPayload {
public:
    static constexpr double kDelay = 1.5;
    static constexpr double kQuietAfterActivation = 10;
    static constexpr std::size_t kMaximumLinkLength = 2048;
    static constexpr const char* kPopupKey = "popup";
    static constexpr const char* kPayloadKey = "payload";
    static constexpr const char* kLinkKey = "link";
    static constexpr const char* kTitleKey = "title";

    PushPayload() = delete;

    static void handlePushWithContent(AppDelegate& delegate, pf::ui::Application& application,
                                      const pf::Dictionary& content);
    // The dictionary under `key`: as it is, or parsed from JSON text; none otherwise.
    static std::optional<pf::Dictionary> dictionaryForKey(const std::string& key, const pf::Dictionary& dict);
    // The popup's container: the content with a top-level popup, else its payload.
    static std::optional<pf::Dictionary> containerOf(const pf::Dictionary& content);
    static void analyzePushCustomUserInfo(AppDelegate& delegate, const pf::Dictionary& container, bool showAlert);
    static void presentPopup(AppDelegate& delegate, const pf::Dictionary& popup);
    static bool isAcceptableLink(const std::string& link, const std::string& webSite);
};

}  // namespace app
