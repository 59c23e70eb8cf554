#pragma once

#include "platform/widgetui/WidgetFamily.h"

namespace pf {

// What the host tells a provider of the widget it asks for.
struct TimelineProviderContext {
    WidgetFamily family = WidgetFamily::systemMedium;
    double displayWidth = WidgetFamilySize::kMediumWidth;
    double displayHeight = WidgetFamilySize::kMediumHeight;
    bool isPreview = false;
};

}  // namespace pf
