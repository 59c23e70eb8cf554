/*
 * Keeps the favourites in one array and tells them apart by the number under "uid", not by
 * comparing whole entries. Adding, deleting and moving change the array first and announce
 * afterwards, so an observer that reads the list finds the new state. Calls that change nothing
 * post nothing; setting or cleaning the whole list is silent too.
 */
#include "Veltrano/shell/favorites/InMemoryFavorites.h"

#include <algorithm>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "platform/foundation/NotificationCenter.h"

namespace app {

namespace {

// An identifier of 0 counts as none, just like a missing or unreadable one.
std::optional<std::int64_t> uidOf(const pf::Value& favorite) {
    const auto* dict = favorite.dictionary();
    if (!dict) return std::nullopt;
    const auto found = dict->find("uid");
    if (found == dict->end()) return std::nullopt;
    const auto number = vbase::Number::fromValue(found->second);
    if (!number || number->integerValue() == 0) return std::nullopt;
    return number->integerValue();
}

bool hasText(const pf::Dictionary& dict, const char* key) {
    const auto found = dict.find(key);
    return found != dict.end() && found->second.string() && !found->second.string()->empty();
}

}  // namespace

// Stricter than having an identifier: the three names must be non-empty strings and the country a
// number.
bool InMemoryFavorites::isComplete(const pf::Value& favorite) {
    const auto* dict = favorite.dictionary();
    if (!dict || !uidOf(favorite)) return false;
    const auto country = dict->find("country");
    return hasText(*dict, "name") && hasText(*dict, "province-name") && hasText(*dict, "country-name") &&
           country != dict->end() && country->second.isNumber();
}

void InMemoryFavorites::announce(const char* action, const pf::Dictionary& favorite) {
    pf::NotificationCenter::defaultCenter().post(OVFavoritesUpdated, this,
                                                 {{OVFavoriteActionKey, action}, {OVFavoriteKey, favorite}});
}

void InMemoryFavorites::addFavorite(const pf::Dictionary& favorite) {
    if (indexOfFavorite(favorite)) return;
    favorites_.push_back(favorite);
    announce(OVFavoriteAdded, favorite);
}

void InMemoryFavorites::deleteFavorite(const pf::Dictionary& favorite) {
    if (const auto index = indexOfFavorite(favorite)) deleteFavoriteAtIndex(*index);
}

void InMemoryFavorites::deleteFavoriteAtIndex(std::size_t index) {
    if (index >= favorites_.size()) return;
    // Copied before the erase, because the announcement still needs the entry.
    const auto removed = favorites_[index];
    favorites_.erase(favorites_.begin() + static_cast<std::ptrdiff_t>(index));
    announce(OVFavoriteDeleted, removed.dictionary() ? *removed.dictionary() : pf::Dictionary{});
}

void InMemoryFavorites::moveFavoriteFromIndex(std::size_t from, std::size_t to) {
    if (from >= favorites_.size() || to >= favorites_.size() || from == to) return;
    auto moved = favorites_[from];
    favorites_.erase(favorites_.begin() + static_cast<std::ptrdiff_t>(from));
    // The target is the index in the finished list: moving 0 to 2 in A, B, C, D leaves B, C, D
    // after the erase and then gives B, C, A, D. As the target was below the old size, the insert
    // position is at most the end.
    favorites_.insert(favorites_.begin() + static_cast<std::ptrdiff_t>(to), moved);
    announce(OVFavoriteMoved, moved.dictionary() ? *moved.dictionary() : pf::Dictionary{});
}

std::optional<std::size_t> InMemoryFavorites::indexOfFavorite(const pf::Dictionary& favorite) const {
    const auto uid = uidOf(pf::Value(favorite));
    // Without this exit an entry lacking an identifier would match the first stored one that lacks
    // it too, since two empty optionals compare equal.
    if (!uid) return std::nullopt;
    for (std::size_t i = 0; i < favorites_.size(); ++i) {
        if (uidOf(favorites_[i]) == uid) return i;
    }
    return std::nullopt;
}

void InMemoryFavorites::cleanFavorites() {
    // Asks only for an identifier, so entries with missing names survive here.
    std::erase_if(favorites_, [](const pf::Value& favorite) { return !uidOf(favorite); });
}

// Filters the given list by isComplete, keeps its order and leaves the stored favourites alone.
pf::Array InMemoryFavorites::cleanedFavoritesForArray(const pf::Array& favorites) const {
    pf::Array cleaned;
    std::copy_if(favorites.begin(), favorites.end(), std::back_inserter(cleaned), isComplete);
    return cleaned;
}

}  // namespace app
