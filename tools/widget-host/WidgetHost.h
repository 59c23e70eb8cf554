#pragma once

#include <filesystem>
#include <string>

#include "tools/widget-host/WidgetHostOptions.h"

namespace widgethost {

// Runs both widgets as the widget host does: placeholder, snapshot and timeline requests, the
// timeline asked again by its reload policy on a virtual clock, each entry written as PNG and
// JSON. The exit status is 0 when every timeline request was answered. Its start removes the
// pictures and view trees a killed run left half-written in the gallery, once an hour old.
class WidgetHost {
public:
    static constexpr const char* kHourlyKind = "SkyglassWidget";
    static constexpr const char* kDailyKind = "SkyglassWidgetDaily";
    // The host asks again at most this often.
    static constexpr double kMinimumReloadSeconds = 15 * 60;

    static int run(const WidgetHostOptions& options);
};

}  // namespace widgethost
