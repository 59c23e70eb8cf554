/*
 * Turns messages from the watch into replies and location changes. A request is checked for a
 * known action on the calling queue, then handled on the main queue, where the store provider is
 * asked for the store; the map request goes to the tile loader instead and is answered from its
 * callback. A handed-over location is validated first and then becomes the store's current city.
 * The helpers catch exceptions from converting locations, so a bad dictionary ends in a refusal or
 * an empty value and does not escape into the channel.
 */
#include "Veltrano/shell/watch/WatchChannel.h"

#include <cstdio>

#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace app {

namespace {

// The stricter of the two readers, used for a location that will become the current city; a map
// request needs just coordinates and uses placeOnTheGlobe.
std::shared_ptr<vbase::LocationResult> validLocation(const pf::Dictionary& dict) {
    try {
        auto location = vbase::LocationResult::locationResultWithDict(dict);
        if (location && location->checkValidity()) return location;
    } catch (const std::exception& e) {
        pf::Log::write(std::string("watch: location refused: ") + e.what());
    }
    return nullptr;
}

// No validity test (the watch may send a place without a name), but both coordinates on the globe.
std::shared_ptr<vbase::LocationResult> placeOnTheGlobe(const pf::Dictionary& dict) {
    // A missing coordinate would read as 0, a place in the ocean off Africa.
    for (const char* key : {"latitude", "longitude"}) {
        const pf::Value* value = pf::find(dict, key);
        if (!value || !value->numberValue()) return nullptr;
    }
    try {
        auto location = vbase::LocationResult::locationResultWithDict(dict);
        // Tested again after the conversion, because the pointers are dereferenced next.
        if (!location || !location->latitude() || !location->longitude()) return nullptr;
        const double latitude = location->latitude()->doubleValue();
        const double longitude = location->longitude()->doubleValue();
        // Written as a negated range so that NaN, which fails every comparison, is refused as
        // well. The limits themselves pass: latitude 90 is accepted, 90.5 is not.
        if (!(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180)) return nullptr;
        return location;
    } catch (const std::exception& e) {
        pf::Log::write(std::string("watch: map place refused: ") + e.what());
        return nullptr;
    }
}

// A failed conversion gives an empty value. favoritesReply leaves such an entry out, while
// currentLocationReply still sends it under "location".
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
    // One place more than the favourites, for the smart favourite that may go in front.
    list.reserve(favorites.size() + 1);
    // The smart favourite comes first in the list, and only when it is enabled, set and
    // convertible.
    if (store.smartFavoriteEnabled() && store.smartFavorite())
        if (auto smart = dictionaryOf(store.smartFavorite()); smart.dictionary()) list.push_back(smart);
    for (auto& favorite : favorites) list.push_back(std::move(favorite));
    return {{"favorites", pf::Value(std::move(list))}};
}

pf::Dictionary WatchChannel::currentLocationReply(DataStore& store) {
    // Without a current city the watch gets the framework's default place.
    auto location = store.cityObject() ? store.cityObject() : vbase::LocationResult::defaultSearchResult();
    return {{"location", dictionaryOf(location)}};
}

pf::Size WatchChannel::sizeFromString(const std::string& text) {
    double width = 0;
    double height = 0;
    int consumed = 0;
    // The count of 2 alone would accept a missing brace. "{156, 195}" sets consumed to 10, its
    // full length; "{156, 195" also converts two numbers but never reaches %n, so consumed stays 0
    // and differs from 9. Trailing text such as "{156, 195}x" fails the same way, with 10 against
    // 11.
    if (std::sscanf(text.c_str(), " { %lf , %lf } %n", &width, &height, &consumed) != 2 ||
        static_cast<std::size_t>(consumed) != text.size())
        return {};
    pf::Size size{width, height};
    // The %lf conversion also accepts "inf" and "nan", which are turned into the zero size here.
    return size.isFinite() ? size : pf::Size{};
}

std::optional<pf::Size> WatchChannel::requestedMapSize(const pf::Dictionary& message) {
    const pf::Value* value = pf::find(message, "size");
    auto text = value ? value->stringValue() : std::nullopt;
    pf::Size size = text ? sizeFromString(*text) : pf::Size{};
    // Missing or unreadable text arrives here as zero and gets the default, as does "{0, 0}". One
    // zero side is refused instead: "{0, 200}" gives none. "{512, 512}" is still allowed, "{513,
    // 200}" is not.
    if (size.width == 0 && size.height == 0) return pf::Size{kDefaultMapSide, kDefaultMapSide};
    const auto usable = [](double side) { return side > 0 && side <= kMaximumMapSide; };
    if (!usable(size.width) || !usable(size.height)) return std::nullopt;
    return size;
}

std::optional<std::string> WatchChannel::layerDisplayName(const MapParameterImage& picture) {
    if (!picture.descriptor) return std::nullopt;
    // A descriptor without a parameter identifier matches neither prefix and falls through to its
    // own name.
    const std::string id = picture.descriptor->paramID().value_or("");
    const auto& bundle = pf::Bundle::forDeliverable("Veltrano");
    if (id.starts_with("rad")) return bundle.localizedString("Radar");
    if (id.starts_with("sat")) return bundle.localizedString("Satellite");
    return picture.descriptor->name();
}

// All or nothing: without picture, time, name or JPEG data the reply is empty, so the watch never
// gets a map lacking one of its three entries.
pf::Dictionary WatchChannel::mapReplyFor(const MapParameterImage* picture) {
    if (!picture || !picture->image || !picture->dtg) return {};
    auto name = layerDisplayName(*picture);
    auto jpeg = picture->image->jpegData(kMapJPEGQuality);
    if (!jpeg || !name) return {};
    return {{"map", pf::Value(std::move(*jpeg))}, {"dtg", pf::Value(*picture->dtg)}, {"name", pf::Value(*name)}};
}

void WatchChannel::mapReply(const std::shared_ptr<WeatherMapTileLoader>& loader, const pf::Dictionary& message,
                            Reply reply) {
    const pf::Value* value = pf::find(message, "location");
    auto location = value && value->dictionary() ? placeOnTheGlobe(*value->dictionary()) : nullptr;
    auto size = requestedMapSize(message);
    if (!loader || !location || !size) {
        pf::Log::write("watch: map request refused (no loader, no place on the globe or an unusable size)");
        return reply({});
    }
    // The callback keeps its own copy of reply, since this method may have returned by the time
    // the picture arrives.
    loader->loadMapTileForLocation(location, *size, [reply](std::optional<MapParameterImage> picture) {
        reply(mapReplyFor(picture ? &*picture : nullptr));
    });
}

void WatchChannel::didReceiveMessage(StoreProvider provider, std::shared_ptr<WeatherMapTileLoader> loader,
                                     const pf::Dictionary& message, Reply reply) {
    const pf::Value* action = pf::find(message, "action");
    auto name = action ? action->stringValue() : std::nullopt;
    // An unknown action returns without calling reply at all, unlike a known request that cannot
    // be met, which gets an empty dictionary.
    if (!name || (*name != "getFavorites" && *name != "getCurrentLocation" && *name != "getMap")) {
        pf::Log::write("watch: message without a known action, not answered");
        return;
    }
    // The store is made and read on the main queue only.
    pf::DispatchQueue::main().async([provider, loader, message, name = *name, reply] {
        // Handled before the provider is asked, so a map can be answered without a store. The
        // message was captured by copy because the caller's reference may be gone by now.
        if (name == "getMap") return mapReply(loader, message, reply);
        auto store = provider ? provider() : nullptr;
        if (!store) return reply({});
        if (name == "getFavorites") return reply(favoritesReply(*store));
        reply(currentLocationReply(*store));
    });
}

void WatchChannel::didReceiveUserInfo(StoreProvider provider, const pf::Dictionary& userInfo) {
    const pf::Value* value = pf::find(userInfo, "location");
    // Checked before the main queue is involved, so a refused location never touches the store.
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
        // Set on every hand-over, to false too: a place with another identifier, or one without
        // any, switches the smart favourite off. Equal identifiers, say 42 and 42, switch it on.
        store->setSmartFavoriteActive(smart && smart->uid() && location->uid() &&
                                      smart->uid()->integerValue() == location->uid()->integerValue());
        store->setCityObject(location);
    });
}

}  // namespace app
