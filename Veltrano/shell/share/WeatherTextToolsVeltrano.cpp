/*
 * Collects what the framework's share text needs, which is an observation, the web site address,
 * the user defaults and the bundle, and leaves the wording to the framework. The public forms all
 * end in the one that takes a location and a promotion flag. A missing observation or an
 * unreadable address gives an empty list there.
 */
#include "Veltrano/shell/share/WeatherTextToolsVeltrano.h"

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace app {

namespace {

std::shared_ptr<vbase::WSObs> newestObservation(const std::shared_ptr<vbase::LocationResult>& location,
                                                DataStore& store) {
    // Without a uid there is nothing to look observations up by, so this counts as no observation
    // and not as an error.
    if (!location || !location->uid() || !store.weatherService()) return nullptr;
    try {
        const auto observations = store.weatherService()->weatherLastObsForLocation(location, true, false);
        // The front entry is taken as the newest. An empty list becomes null, which the caller
        // turns into an empty share list.
        return observations.empty() ? nullptr : observations.front();
    } catch (const pf::Exception& exception) {
        pf::Log::write(std::string("No observation to share: ") + exception.what());
        return nullptr;
    }
}

}  // namespace

std::vector<WeatherTextToolsVeltrano::ShareItem> WeatherTextToolsVeltrano::weatherTextForSharingLocation(
    const std::shared_ptr<vbase::LocationResult>& location, DataStore& store) {
    return weatherTextForSharingLocation(location, true, store);
}

std::vector<WeatherTextToolsVeltrano::ShareItem> WeatherTextToolsVeltrano::weatherTextForSharingLocation(
    const std::shared_ptr<vbase::LocationResult>& location, bool withPromoText, DataStore& store) {
    const auto observation = newestObservation(location, store);
    if (!observation) return {};
    // The address is a configured string and may be anything, so it is parsed before the framework
    // gets it; the optional is dereferenced below only after this check.
    const auto webSite = pf::URL::parse(store.context().settings.webSite);
    if (!webSite) {
        pf::Log::write("The web site setting is no address; nothing shared");
        return {};
    }
    return vui::WeatherTextTools::weatherTextForSharingLocation(location, observation,
                                                                &pf::UserDefaults::standardUserDefaults(),
                                                                &pf::Bundle::forDeliverable("Veltrano"), withPromoText,
                                                                *webSite);
}

std::vector<WeatherTextToolsVeltrano::ShareItem> WeatherTextToolsVeltrano::weatherTextForSharingCurrentLocationWithPromo(
    bool withPromoText, DataStore& store) {
    return weatherTextForSharingLocation(store.cityObject(), withPromoText, store);
}

std::vector<WeatherTextToolsVeltrano::ShareItem> WeatherTextToolsVeltrano::weatherTextForSharingCurrentLocation(
    DataStore& store) {
    return weatherTextForSharingLocation(store.cityObject(), store);
}

}  // namespace app
