/*
 * Relies on the bundle returning the key itself for an absent text, which sends the lookup to the
 * default table.
 */
#include "Veltrano/favourites/common/FavouritesTexts.h"

#include "platform/foundation/Bundle.h"

namespace app {

std::string FavouritesTexts::localized(const std::string& key) {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    std::string text = bundle.localizedString(key, "Favourites");
    return text != key ? text : bundle.localizedString(key);
}

}  // namespace app
