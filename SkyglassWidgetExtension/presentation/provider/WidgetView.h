#pragma once

#include <string>

#include "SkyglassWidgetExtension/presentation/provider/Entry.h"
#include "platform/widgetui/View.h"
#include "platform/widgetui/WidgetFamily.h"

namespace widget {

// The hourly widget's entry view; the layout is the same in every family.
struct WidgetView {
    Entry entry;
    std::string citySelected;
    pf::WidgetFamily family = pf::WidgetFamily::systemMedium;

    pf::ViewPtr body() const;
};

}  // namespace widget
