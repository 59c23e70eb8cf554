#pragma once

#include "platform/foundation/Bundle.h"
#include "platform/widgetui/AssetCatalog.h"

namespace widget {

// The extension's own bundle: its string tables and its asset catalogue.
class WidgetResources {
public:
    static constexpr const char* kDeliverable = "SkyglassWidgetExtension";

    WidgetResources() = delete;

    static const pf::Bundle& bundle() { return pf::Bundle::forDeliverable(kDeliverable); }
    // The weather symbol layers and the colours "Blue3" and "Blue4", drawn when the extension is built.
    static const pf::AssetCatalog& assets() { return pf::AssetCatalog::of(bundle()); }
};

}  // namespace widget
