/*
 * Negates the stored opt-out flag on each call and caches nothing.
 */
#include "Veltrano/shell/analytics/AnalyticsGate.h"

namespace app {

bool AnalyticsGate::isOpen(const pf::UserDefaults& defaults) { return !defaults.boolForKey(kAnalyticsDisabledKey); }

}  // namespace app
