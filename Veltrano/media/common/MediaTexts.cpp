/*
 * Looks a key up in the Media table, then, if only the key comes back, in the bundle's default
 * table.
 */
#include "Veltrano/media/common/MediaTexts.h"

#include "platform/foundation/Bundle.h"

namespace app {

std::string MediaTexts::localized(const std::string& key) {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    std::string text = bundle.localizedString(key, "Media");
    return text != key ? text : bundle.localizedString(key);
}

}  // namespace app
