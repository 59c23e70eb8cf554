// Feeds arbitrary bytes, read as a property list, to the favourites manager as a list of
// favourites, then runs every list operation on what remains. Crashes count, and so does a
// broken rule: a cleaned list holds only usable entries, a cleaned copy only complete ones,
// every listed entry is found again, adding a new place grows the list by one, a move keeps the
// length, a delete never grows it. Lookups of incomplete entries go to a closed loopback port.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "ClosedHosts.h"
#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/watch/WatchChannel.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

namespace {

app::DataStore& store() {
    static const std::shared_ptr<app::DataStore> instance = [] {
        auto folder = std::filesystem::temp_directory_path() / ("veltrano-favorites-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        return closedhosts::store();
    }();
    return *instance;
}

void check(bool rule) {
    if (!rule) std::abort();
}

pf::Array listOf(const std::optional<pf::Value>& value) {
    if (!value) return {};
    if (const auto* array = value->array()) return *array;
    if (const auto* dict = value->dictionary()) {
        const pf::Value* favorites = pf::find(*dict, "favorites");
        if (favorites && favorites->array()) return *favorites->array();
    }
    return {pf::Value(*value)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& manager = store().favoritesManager();
    const pf::Array input = listOf(pf::PropertyList::read(std::span<const std::uint8_t>(data, size)));

    for (const auto& entry : manager.cleanedFavoritesForArray(input)) check(app::FavoritesManager::isComplete(entry));
    manager.setFavorites(input);
    const pf::Array listed = manager.favorites();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        check(app::FavoritesManager::usableUid(listed[i]).has_value());
        const auto found = manager.indexOfFavorite(*listed[i].dictionary());
        check(found && *found <= i);
        (void)app::FavoritesManager::searchableItemForFavorite(*listed[i].dictionary());
    }
    (void)app::WatchChannel::favoritesReply(store());

    for (const auto& entry : input) {
        const auto* dict = entry.dictionary();
        if (!dict) continue;
        const std::size_t before = manager.favorites().size();
        const bool known = manager.indexOfFavorite(*dict).has_value();
        manager.addFavorite(*dict);
        check(manager.favorites().size() == before + (known ? 0 : 1));
        if (app::FavoritesManager::usableUid(entry)) check(manager.indexOfFavorite(*dict).has_value());
    }
    const std::size_t length = manager.favorites().size();
    if (length > 0) {
        manager.moveFavoriteFromIndex(size % length, (size / 2) % length);
        check(manager.favorites().size() == length);
        manager.deleteFavoriteAtIndex(size % length);
        check(manager.favorites().size() < length);
    }
    manager.moveFavoriteFromIndex(length + 1, 0);
    manager.deleteFavoriteAtIndex(length + 1);
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
