// Feeds arbitrary bytes, read as a property list in the settings file's shape ("favorites",
// "netatmoStations", "lastCity"), to the weather tab: the favourites, the stations and the current
// place it lists pages of. Then it builds the page list, looks the current place up, makes the
// page of every position and finishes a swipe onto each. Crashes count, and so does a broken
// rule: the index of the current place is a position of the list or not found, every position
// yields a page and a swipe always ends the paging.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "ClosedHosts.h"
#include "Veltrano/app/AppComposition.h"
#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/storyboard/Storyboard.h"

namespace {

std::shared_ptr<app::DataStore> store() {
    static const std::shared_ptr<app::DataStore> instance = [] {
        auto folder = std::filesystem::temp_directory_path() / ("veltrano-page-list-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        auto made = closedhosts::store();
        app::AppComposition::registerWeatherTab();
        return made;
    }();
    return instance;
}

void check(bool rule) {
    if (!rule) std::abort();
}

pf::Array arrayAt(const pf::Dictionary& dict, const char* key) {
    const pf::Value* found = pf::find(dict, key);
    if (!found) return {};
    if (const auto* array = found->array()) return *array;
    return {*found};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto shared = store();
    app::DataStore& ds = *shared;
    const auto input = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    pf::Dictionary settings;
    if (input && input->dictionary()) settings = *input->dictionary();
    else if (input && input->array()) settings["favorites"] = *input;

    ds.favoritesManager().setFavorites(arrayAt(settings, "favorites"));
    ds.replaceNetatmoStations(arrayAt(settings, "netatmoStations"));
    if (const pf::Value* city = pf::find(settings, "lastCity"); city && city->dictionary())
        ds.setCityObject(std::make_shared<vbase::LocationResult>(*city->dictionary()));

    auto pages = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                     ->instantiate<app::WeatherPageViewController>(app::WeatherPageViewController::kStoryboardIdentifier);
    check(pages != nullptr);
    pages->setStore(shared);
    pages->setNeighbours({});
    pages->loadViewIfNeeded();
    const auto count = static_cast<std::int64_t>(pages->locations().size());
    const std::int64_t index = pages->indexOfCurrentLocation();
    check(index == app::WeatherPageViewController::kNotFound || (index >= 0 && index < count));
    for (std::int64_t position = 0; position < count; ++position) {
        auto page = pages->pageAtIndex(position);
        check(page != nullptr && page->index() == position);
        pages->setViewControllers({page}, pf::ui::PageViewController::NavigationDirection::Forward, false);
        pages->willTransitionTo(*pages, {page});
        pages->didFinishAnimating(*pages, true, {}, true);
        check(!pages->isPaging());
    }
    check(!pages->pageAtIndex(count));
    pf::RunLoop::main().runUntilIdle();
    return 0;
}
