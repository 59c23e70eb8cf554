/*
 * A text missing from the "Maps" table is recognised by the lookup handing back the key itself.
 */
#include "Veltrano/maps/tab/MapTabTexts.h"

#include "platform/foundation/Bundle.h"

namespace app {

std::string MapTabTexts::localized(const std::string& key) {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    std::string text = bundle.localizedString(key, "Maps");
    return text != key ? text : bundle.localizedString(key);
}

}  // namespace app
