#pragma once

#include <optional>

#include "platform/foundation/Notification.h"
#include "platform/foundation/Value.h"

namespace pf {
class KeyValueStore;
}

namespace app {

class FavoritesManager;

// What another device's change of the cloud "favorites" means here: the remote list, cleaned,
// replaces the local one whole (no merge of entries).
class CloudFavoritesImport {
public:
    struct Outcome {
        bool announce = false;                  // post OVFavoritesUpdated
        std::optional<pf::Array> favorites;     // the new list, when it replaces the local one
    };

    CloudFavoritesImport() = delete;

    static Outcome evaluate(const pf::Notification& notification, const pf::KeyValueStore& store,
                            const FavoritesManager& favorites);

private:
    static bool isImportedReason(const pf::Dictionary& userInfo);
    static bool changedFavorites(const pf::Dictionary& userInfo);
};

}  // namespace app
