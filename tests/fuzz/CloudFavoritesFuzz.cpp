// Feeds arbitrary bytes, read as a property list, to the central store as the cloud store's
// changed-externally notice: the first half as its user info (reason, changed keys), the value
// under "favorites" as what the other device stored. Only crashes count; a list that replaces
// the favourites is never empty. The store makes the real favourites manager; its lookups go to
// a closed loopback port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "ClosedHosts.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/KeyValueStore.h"

namespace {

std::shared_ptr<app::DataStore> store() {
    static const std::shared_ptr<app::DataStore> instance = [] {
        auto folder = std::filesystem::temp_directory_path() / ("veltrano-cloud-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        return closedhosts::store();
    }();
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& shared = *store();
    auto& cloud = pf::KeyValueStore::defaultStore();
    const std::size_t half = size / 2;
    auto userInfo = pf::PropertyList::read(std::span<const std::uint8_t>(data, half));
    auto remote = pf::PropertyList::read(std::span<const std::uint8_t>(data + half, size - half));
    cloud.setObject(remote ? *remote : pf::Value(), "favorites");
    const auto* info = userInfo ? userInfo->dictionary() : nullptr;
    pf::NotificationCenter::defaultCenter().post(pf::KeyValueStore::kDidChangeExternallyNotification, &cloud,
                                                 info ? *info : pf::Dictionary{});
    pf::RunLoop::main().runUntilIdle();
    // Imports replace the list whole and never with nothing.
    if (shared.favoritesManager().favorites().empty()) std::abort();
    return 0;
}
