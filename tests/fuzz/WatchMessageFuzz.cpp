// Feeds arbitrary bytes to the launched shell as the watch would send them: read as a property
// list, as a request message and as a handed-over user info; the text as a map request's size.
// Only a crash, a reply to an unknown action, a map size outside what a picture can have, or
// the current location turning into something that is no valid location, counts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ShellFuzzHost.h"
#include "Veltrano/shell/watch/WatchChannel.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/WatchSession.h"

namespace {

bool knownAction(const pf::Dictionary& message) {
    const pf::Value* action = pf::find(message, "action");
    auto name = action ? action->stringValue() : std::nullopt;
    return name && (*name == "getFavorites" || *name == "getCurrentLocation" || *name == "getMap");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& shell = shellfuzz::launchedShell("watch");
    auto& session = pf::WatchSession::defaultSession();
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto mapSize = app::WatchChannel::requestedMapSize({{"size", pf::Value(text)}});
    if (mapSize && !(mapSize->width > 0 && mapSize->width <= app::WatchChannel::kMaximumMapSide &&
                     mapSize->height > 0 && mapSize->height <= app::WatchChannel::kMaximumMapSide))
        std::abort();

    auto value = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    const auto* dict = value ? value->dictionary() : nullptr;
    if (!dict) return 0;
    const auto* before = shell.dataStore()->cityObject().get();
    const bool known = knownAction(*dict);
    shell.didReceiveMessage(session, *dict, [known](pf::Dictionary) {
        if (!known) std::abort();
    });
    pf::Dictionary mapRequest = *dict;
    mapRequest["action"] = pf::Value("getMap");
    shell.didReceiveMessage(session, mapRequest, [](pf::Dictionary) {});
    shell.didReceiveUserInfo(session, *dict);
    pf::RunLoop::main().runUntilIdle();
    shellfuzz::requireValidChange(*shell.dataStore(), before);
    return 0;
}
