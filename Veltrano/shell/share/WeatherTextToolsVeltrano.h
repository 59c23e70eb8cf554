#pragma once

#include <memory>
#include <vector>

#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoUIFramework/share/WeatherTextTools.h"

namespace vbase {
class LocationResult;
}

namespace app {

// The application's share text: it finds the location's newest stored observation itself (never
// starting a download) and shares the application's web site with it. The current-location forms
// take the store's current location.
class WeatherTextToolsVeltrano {
public:
    using ShareItem = vui::WeatherTextTools::ShareItem;

    WeatherTextToolsVeltrano() = delete;

    // With the promotion text.
    static std::vector<ShareItem> weatherTextForSharingLocation(const std::shared_ptr<vbase::LocationResult>& location,
                                                                DataStore& store = DataStore::sharedManager());
    // Empty when the location has no stored observation.
    static std::vector<ShareItem> weatherTextForSharingLocation(const std::shared_ptr<vbase::LocationResult>& location,
                                                                bool withPromoText,
                                                                DataStore& store = DataStore::sharedManager());
    static std::vector<ShareItem> weatherTextForSharingCurrentLocationWithPromo(
        bool withPromoText, DataStore& store = DataStore::sharedManager());
    static std::vector<ShareItem> weatherTextForSharingCurrentLocation(DataStore& store = DataStore::sharedManager());
};

}  // namespace app
