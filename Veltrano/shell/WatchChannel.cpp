/*
 * Answers the watch's requests and takes over the location it sends. Both entry points check the
 * message on the calling queue, then hop to the main queue, where the store is fetched and used.
 * Locations pass through two helpers that turn exceptions into a null result and a log line, so a
 * bad location does not throw out of the channel.
 */
#include "Veltrano/shell/WatchChannel.h"

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "Veltrano/shell/DataStore.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

namespace app {

namespace {

// Null both for a dictionary that throws while being read and for a location that fails its own
// check; only the first is logged here.
std::shared_ptr<vbase::LocationResult> validLocation(const pf::Dictionary& dict) {
    try {
        auto location = vbase::LocationResult::locationResultWithDict(dict);
        if (location && location->checkValidity()) return location;
    } catch (const std::exception& e) {
        pf::Log::write(std::string("watch: location refused: ") + e.what());
    }
    return nullptr;
}

// On failure gives a value that is no dictionary: the favourites leave such an entry out, while
// the current-location reply still carries it under "location".
pf::Value dictionaryOf(const std::shared_ptr<vbase::LocationResult>& location) {
    try {
        return pf::Value(location->asDict());
    } catch (const std::exception& e) {
        pf::Log::write(std::string("watch: location not sent: ") + e.what());
        return pf::Value();
    }
}

}  // namespace

pf::Dictionary WatchChannel::favoritesReply(DataStore& store) {
    pf::Array list;
    auto favorites = store.favoritesManager().favorites();
    // One place more than the favourites, for the smart favourite. When enabled, present and
    // convertible it comes first, so 3 favourites give a list of 4.
    list.reserve(favorites.size() + 1);
    if (store.smartFavoriteEnabled() && store.smartFavorite())
        if (auto smart = dictionaryOf(store.smartFavorite()); smart.dictionary()) list.push_back(smart);
    for (auto& favorite : favorites) list.push_back(std::move(favorite));
    return {{"favorites", pf::Value(std::move(list))}};
}

pf::Dictionary WatchChannel::currentLocationReply(DataStore& store) {
    // Without a chosen city the watch gets the default location.
    auto location = store.cityObject() ? store.cityObject() : vbase::LocationResult::defaultSearchResult();
    return {{"location", dictionaryOf(location)}};
}

void WatchChannel::didReceiveMessage(StoreProvider provider, const pf::Dictionary& message, Reply reply) {
    const pf::Value* action = pf::find(message, "action");
    auto name = action ? action->stringValue() : std::nullopt;
    // An unknown action is dropped without calling the reply, whereas a known one is answered even
    // if there is no store.
    if (!name || (*name != "getFavorites" && *name != "getCurrentLocation" && *name != "getMap")) {
        pf::Log::write("watch: message without a known action, not answered");
        return;
    }
    // The store is made and read on the main queue only.
    pf::DispatchQueue::main().async([provider, name = *name, reply] {
        auto store = provider ? provider() : nullptr;
        if (!store) return reply({});
        if (name == "getFavorites") return reply(favoritesReply(*store));
        if (name == "getCurrentLocation") return reply(currentLocationReply(*store));
        // No map-picture loader is wired into the shell yet: the watch gets the empty reply it
        // also gets while a picture is being composed.
        pf::Log::write("watch: no map picture to send");
        // Only "getMap" gets this far, as the other two names have returned above.
        reply({});
    });
}

void WatchChannel::didReceiveUserInfo(StoreProvider provider, const pf::Dictionary& userInfo) {
    const pf::Value* value = pf::find(userInfo, "location");
    // Checked before the hop, so a refused location never touches the store.
    auto location = value && value->dictionary() ? validLocation(*value->dictionary()) : nullptr;
    if (!location) {
        pf::Log::write("watch: handed-over location refused");
        return;
    }
    pf::DispatchQueue::main().async([provider, location] {
        auto store = provider ? provider() : nullptr;
        if (!store) return;
        // The same place by identifier: the dictionary the watch sends back is a copy.
        auto smart = store->smartFavorite();
        // Both identifiers must exist and be equal as integers; otherwise the smart favourite is
        // switched off. The flag is set before the city object, so code run by that change finds
        // it already updated.
        store->setSmartFavoriteActive(smart && smart->uid() && location->uid() &&
                                      smart->uid()->integerValue() == location->uid()->integerValue());
        store->setCityObject(location);
    });
}

}  // namespace app
