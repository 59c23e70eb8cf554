/*
 * Files the mode under one fixed key of the shared crash reporter.
 */
#include "Veltrano/shell/analytics/RunMode.h"

#include "platform/foundation/CrashReporter.h"

namespace app {

void RunMode::set(const std::string& mode) { pf::CrashReporter::shared().setCustomValue(OVRunmodeMode, mode); }

}  // namespace app
