// Feeds arbitrary bytes to the launched shell as links and handed-over activities: the text as
// a link of any form, as a web page's address and as a search result's identifier; the bytes,
// read as a property list, as an activity's user info. Only a crash, or the current location
// turning into something that is no valid location, counts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ShellFuzzHost.h"
#include "Veltrano/shell/links/LinkRouter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "platform/ui/controller/UserActivity.h"

namespace {

constexpr const char* kTypes[] = {app::LinkRouter::kObservationActivityType, app::LinkRouter::kFavoritesActivityType,
                                  app::LinkRouter::kBrowsingWebActivityType,
                                  app::LinkRouter::kSearchableItemActionType, "other"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& shell = shellfuzz::launchedShell("link");
    auto& application = pf::ui::Application::shared();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto* before = shell.dataStore()->cityObject().get();

    if (auto url = pf::URL::parse(text)) shell.openURL(application, *url, {});
    for (const std::string prefix : {"veltrano://?location=", "veltranofree://?locationid=", "https://x.example/?city="})
        if (auto url = pf::URL::parse(prefix + text)) shell.openURL(application, *url, {});

    auto info = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    for (const char* type : kTypes) {
        pf::ui::UserActivity activity(type);
        if (info && info->dictionary()) activity.setUserInfo(*info->dictionary());
        activity.addUserInfoEntries({{app::LinkRouter::kSearchableItemActivityIdentifier, pf::Value(text)}});
        activity.setWebpageURL(pf::URL::parse(text));
        shell.willContinueUserActivityWithType(application, type);
        shell.continueUserActivity(application, activity, {});
    }
    pf::RunLoop::main().runUntilIdle();
    shellfuzz::requireValidChange(*shell.dataStore(), before);
    return 0;
}
