/*
 * Finds an observation again in a given context, matches it against merge notices and reloads it,
 * so that a view can keep one record current.
 */
#include "Veltrano/maps/badges/ObservationLookup.h"

#include <exception>

#include "Veltrano/shell/analytics/CrashReportLog.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Notification.h"
#include "platform/store/ManagedObjectContext.h"

namespace app {

std::shared_ptr<vbase::WSObs> ObservationLookup::inContext(const std::shared_ptr<vbase::WSObs>& obs,
                                                           const std::shared_ptr<pf::ManagedObjectContext>& context) {
    if (!obs || !context) return nullptr;
    try {
        return std::dynamic_pointer_cast<vbase::WSObs>(context->objectWithID(obs->objectID()));
    } catch (const std::exception& e) {
        // The failure is logged and turned into null, so callers need only a null check.
        crashReportLog(std::string("observation not found again: ") + e.what());
        return nullptr;
    }
}

bool ObservationLookup::isFor(const pf::Notification& merge, const vbase::WSObs& obs) {
    const auto told = merge.userInfo.find(vbase::WeatherService::kUIDKey);
    if (told == merge.userInfo.end()) return false;
    const auto merged = vbase::Number::fromValue(told->second);
    const auto own = obs.uid();
    // Both numbers must be present; two missing ones do not count as a match.
    return merged && own && *merged == *own;
}

void ObservationLookup::refresh(const std::shared_ptr<vbase::WSObs>& obs) {
    // A record that no longer belongs to a context is left as it is.
    if (auto context = obs->managedObjectContext()) context->refreshObject(obs, false);
}

}  // namespace app
