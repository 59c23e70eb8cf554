#pragma once

#include <string>
#include <vector>

#include "SkyglassWidgetExtension/presentation/provider/Provider.h"
#include "platform/widgetui/IntentConfiguration.h"

namespace widget {

using WidgetConfiguration = pf::IntentConfiguration<Provider, Entry>;

// The hourly widget.
struct SkyglassWidget {
    std::string kind = "SkyglassWidget";
    // A new store and provider each time the host asks.
    WidgetConfiguration configuration(const NetworkClient& client) const;
};

// The daily widget.
struct SkyglassDaily {
    std::string kind = "SkyglassWidgetDaily";
    WidgetConfiguration configuration(const NetworkClient& client) const;
};

// The extension's widgets, hourly first.
struct SkyglassBundle {
    std::vector<WidgetConfiguration> widgets(const NetworkClient& client) const;
};

}  // namespace widget
