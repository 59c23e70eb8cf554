// Feeds arbitrary bytes, read as a property list as the featured-content answer is, to what reads
// that configuration: the feed entries over its sections, the server time of the clock check and
// the side menu's news row. Only crashes count; a news row always names a feed address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Veltrano/shell/lifecycle/DeviceClockCheck.h"
#include "Veltrano/shell/menu/SideViewModel.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/PropertyList.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

bool prepared() {
    static const bool done = [] {
        pf::Environment::current().setResourceRoot(VELTRANO_RESOURCE_ROOT);
        return true;
    }();
    return done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    prepared();
    const auto configuration = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    if (!configuration) return 0;
    for (const pf::Value& feed : vbase::AddOnService::searchForFeedItems(*configuration)) {
        check(feed[vbase::AddOnServiceItemTypeKey].string() != nullptr);
    }
    if (const pf::Dictionary* dict = configuration->dictionary()) {
        if (const auto deviation = app::DeviceClockCheck::deviation(*dict)) (void)app::DeviceClockCheck::isSignificant(*deviation);
    }
    app::SideMenuSource source;
    source.featuredConfig = [&] { return *configuration; };
    source.unreadItemsForLink = [](const std::string& link) { return link.size(); };
    const app::SideViewModel menu(source);
    for (const auto& section : menu.sections()) {
        for (const auto& row : section) {
            if (const pf::Value* link = pf::find(row, "rss")) check(link->string() && !link->string()->empty());
        }
    }
    return 0;
}
