/*
 * Looks up a key in this screen's own strings table of the "Veltrano" bundle.
 */
#include "Veltrano/wind/settings/WindSettingsTexts.h"

#include "platform/foundation/Bundle.h"

namespace app {

std::string WindSettingsTexts::text(const std::string& key) {
    return pf::Bundle::forDeliverable("Veltrano").localizedString(key, kTable);
}

}  // namespace app
