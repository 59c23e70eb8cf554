// Feeds arbitrary bytes to the launched shell as a push's content, on both paths: the
// application delegate's (the push arriving) and the notification delegate's (the user tapping
// it). The bytes are read as a property list, else as JSON. Only a crash, or a page opened for a
// link the shell must refuse, counts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ShellFuzzHost.h"
#include "Veltrano/shell/push/NotificationDelegate.h"
#include "Veltrano/shell/push/PushPayload.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/web/BrowserViewController.h"

namespace {

std::optional<pf::Value> contentOf(const std::uint8_t* data, std::size_t size) {
    if (auto plist = pf::PropertyList::read(std::span<const std::uint8_t>(data, size))) return plist;
    return pf::JSON::parse(std::string(reinterpret_cast<const char*>(data), size));
}

// A browser on screen shows only a link the shell lets through.
void requireSafePage(app::AppDelegate& shell) {
    auto* root = shell.rootViewController();
    for (auto* shown = root ? root->presentedViewController() : nullptr; shown; shown = shown->presentedViewController()) {
        auto* browser = dynamic_cast<pf::ui::BrowserViewController*>(shown);
        if (browser && !app::PushPayload::isAcceptableLink(browser->url(), shell.settings().webSite)) std::abort();
    }
    if (root && root->presentedViewController()) root->dismissViewController(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& shell = shellfuzz::launchedShell("push");
    auto content = contentOf(data, size);
    const auto* dict = content ? content->dictionary() : nullptr;
    if (!dict) return 0;
    app::PushPayload::handlePushWithContent(shell, pf::ui::Application::shared(), *dict);
    app::NotificationDelegate::popupDictionaryFromUserInfo(*dict);
    app::NotificationDelegate::handleNotificationUserInfo(*dict);
    pf::RunLoop::main().runUntilIdle();
    requireSafePage(shell);
    return 0;
}
