#pragma once

#include "SkyglassWidgetExtension/presentation/provider/Entry.h"
#include "platform/widgetui/View.h"

namespace widget {

// The daily widget's entry view.
struct WidgetDailyView {
    Entry entry;

    pf::ViewPtr body() const;
};

}  // namespace widget
