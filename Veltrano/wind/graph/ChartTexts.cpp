/*
 * Looks a text up in the "Charts" table and asks `ForecastTexts` when the key itself comes back.
 */
#include "Veltrano/wind/graph/ChartTexts.h"

#include "Veltrano/shell/interface/ForecastTexts.h"
#include "platform/foundation/Bundle.h"

namespace app {

std::string ChartTexts::localized(const std::string& key) {
    const std::string text = pf::Bundle::forDeliverable("Veltrano").localizedString(key, "Charts");
    return text != key ? text : ForecastTexts::localized(key);
}

}  // namespace app
