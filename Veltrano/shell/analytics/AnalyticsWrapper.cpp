/*
 * Flattens a category, an action and two optional extras into one dictionary and passes it to the
 * shared sink under a single fixed event name.
 */
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"

#include "platform/services/AnalyticsSink.h"

namespace app {

void AnalyticsWrapper::sendEventWithCategory(const std::string& category, const std::string& action,
                                             const std::optional<std::string>& label,
                                             std::optional<std::int64_t> value) {
    // Category "menu" with action "open" gets the item id "id-menu-open"; these four entries go
    // out with each event.
    pf::Dictionary parameters{
        {kItemIDKey, "id-" + category + "-" + action},
        {kItemCategoryKey, category},
        {kItemNameKey, action},
        {kContentTypeKey, kContentType},
    };
    if (label) {
        parameters[kLabelKey] = *label;
    }
    if (value) {
        parameters[kValueKey] = *value;
    }
    pf::AnalyticsSink::shared().logEvent(kEventName, std::move(parameters));
}

}  // namespace app
