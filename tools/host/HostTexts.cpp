/*
 * Looks up the report's words in the host's own string table.
 */
#include "tools/host/HostTexts.h"

#include "platform/foundation/Bundle.h"

namespace host {

std::string HostTexts::text(const std::string& english) {
    return pf::Bundle::forDeliverable(kDeliverable).localizedString(english, kTable);
}

}  // namespace host
