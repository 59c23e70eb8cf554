/*
 * Builds the source that the running application uses. The five callables ask the shared stores
 * anew at each call, while the four page addresses are copied once, when standard() runs. A later
 * change of the settings therefore does not reach a source that is already made.
 */
#include "Veltrano/shell/menu/SideMenuSource.h"

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/share/WeatherTextToolsVeltrano.h"
#include "platform/services/RemoteConfig.h"

namespace app {

SideMenuSource SideMenuSource::standard() {
    SideMenuSource source;
    source.featuredConfig = [] { return pf::Value(DataStore::sharedManager().featuredConfig()); };
    source.unreadItemsForLink = [](const std::string& link) -> std::size_t {
        auto service = DataStore::sharedManager().addonService();
        // Without an add-on service the count is 0, which the menu shows as a row without a badge.
        return service ? service->unreadItemsForLink(link) : 0;
    };
    source.remoteText = [](const std::string& key) { return pf::RemoteConfig::remoteConfig().configValue(key).stringValue(); };
    source.currentLocationName = [] {
        auto city = DataStore::sharedManager().cityObject();
        // No current city and a city without a name both give an empty text.
        return city ? city->name().value_or("") : std::string();
    };
    source.shareTexts = [] {
        std::vector<std::variant<std::string, pf::URL>> texts;
        for (const auto& item : WeatherTextToolsVeltrano::weatherTextForSharingCurrentLocation()) texts.push_back(item);
        return texts;
    };
    const auto delegate = AppDelegate::shared();
    // Without a delegate the settings come from the bundle, so a source can be made either way.
    const AppSettings settings = delegate ? delegate->settings() : AppSettings::fromBundle();
    source.helpCentre = settings.helpCentre;
    source.supportForm = settings.supportForm;
    source.terms = settings.terms;
    source.privacyPolicy = settings.privacyPolicy;
    return source;
}

}  // namespace app
