/*
 * Looks a text up in the "Player" table; getting the key itself back means missing and leads to
 * the application's texts.
 */
#include "Veltrano/maps/player/PlayerTexts.h"

#include "platform/foundation/Bundle.h"

namespace app {

std::string PlayerTexts::localized(const std::string& key) {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    std::string text = bundle.localizedString(key, "Player");
    return text != key ? text : bundle.localizedString(key);
}

}  // namespace app
