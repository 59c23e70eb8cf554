/*
 * Decides what a change in the cloud key-value store means for the local favourites, without
 * changing either list itself. evaluate checks the reason and the changed keys, reads the stored
 * list, drops entries of the wrong type and has the favourites manager clean the rest. The caller
 * gets two separate answers: whether to announce, and which list, if any, to take over.
 */
#include "Veltrano/shell/favorites/CloudFavoritesImport.h"

#include <algorithm>

#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/Log.h"
#include "platform/services/KeyValueStore.h"

namespace app {

bool CloudFavoritesImport::isImportedReason(const pf::Dictionary& userInfo) {
    const auto found = userInfo.find(pf::KeyValueStore::kChangeReasonKey);
    const auto reason = found == userInfo.end() ? std::nullopt : found->second.integerValue();
    if (!reason) {
        pf::Log::write("Cloud change without a readable reason; ignored");
        return false;
    }
    // Only these three reasons count as incoming data; an unknown one is refused without a log
    // line.
    switch (*reason) {
        case pf::KeyValueStore::kQuotaViolationChange:
            pf::Log::write("Quota vioation");
            return false;
        case pf::KeyValueStore::kServerChange:
        case pf::KeyValueStore::kInitialSyncChange:
        case pf::KeyValueStore::kAccountChange:
            return true;
        default:
            return false;
    }
}

bool CloudFavoritesImport::changedFavorites(const pf::Dictionary& userInfo) {
    const auto found = userInfo.find(pf::KeyValueStore::kChangedKeysKey);
    const auto* changed = found == userInfo.end() ? nullptr : found->second.array();
    if (!changed) return false;
    // A key that is not a string is passed over, as string() is tested before it is dereferenced.
    return std::any_of(changed->begin(), changed->end(), [](const pf::Value& key) {
        return key.string() && *key.string() == keys::kCloudFavorites;
    });
}

CloudFavoritesImport::Outcome CloudFavoritesImport::evaluate(const pf::Notification& notification,
                                                             const pf::KeyValueStore& store,
                                                             const FavoritesManager& favorites) {
    if (!isImportedReason(notification.userInfo) || !changedFavorites(notification.userInfo)) return {};
    const auto remote = store.objectForKey(keys::kCloudFavorites);
    const auto* list = remote.array();
    if (!remote.isNull() && !list) pf::Log::write("Cloud \"favorites\" is no list; ignored");
    // A missing or empty cloud list gives the default outcome, so it never wipes the local
    // favourites.
    if (!list || list->empty()) return {};
    pf::Array entries;
    for (const auto& entry : *list) {
        if (entry.dictionary()) {
            entries.push_back(entry);
        } else {
            pf::Log::write("Cloud favourite that is no dictionary skipped");
        }
    }
    // From here the change is announced even if cleaning leaves nothing. With two entries that
    // both fail cleaning, announce is true and favorites stays unset, so the local list is kept.
    Outcome outcome{true, std::nullopt};
    auto cleaned = entries.empty() ? pf::Array{} : favorites.cleanedFavoritesForArray(entries);
    if (!cleaned.empty()) outcome.favorites = std::move(cleaned);
    return outcome;
}

}  // namespace app
