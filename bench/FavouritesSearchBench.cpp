// First renders of the favourites' search, map and detail screens at scale 2, each against a bare
// side doing the same work to the same result: 20 cities and 20 points of interest shown by the
// add-city search against Cairo/Pango drawing of the same rows; 200 favourites shown as circles on
// the pin map, the map fitted to them, against a bare walk of the same favourites for their span
// plus Cairo drawing of the same map; the location detail from the feed's answer bytes to its
// snapshot against a bare expat read of the same bytes plus the drawing. Goal: each at most 1.5
// times its bare side.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/detail/OVCityInfoParser.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/favourites/map/MapViewController.h"
#include "Veltrano/favourites/search/AddCityViewController.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/search/GeoServiceKeys.h"
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr double kGoal = 1.5;
constexpr int kRows = 20;
constexpr int kCircles = 200;

void prepareSandbox() {
    auto& environment = pf::Environment::current();
    environment.setSandboxRoot(benchfolder::of("veltrano-favourites-bench"));
    environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
    environment.setMainBundleIdentifier("de.orvenna.veltrano");
    pf::RunLoop::main();
    app::FavouritesScreens::registerInterface(app::AppSettings{}, {app::WindThemeFavoriteCell::favouritesRow()});
}

double nanos(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double, std::nano>(elapsed).count();
}

// Times `ours` and `bare` in turns and reports their ratio against the goal.
void compare(benchmark::State& state, const std::string& name, const std::function<std::optional<pf::Image>()>& ours,
             const std::function<std::optional<pf::Image>()>& bare) {
    std::chrono::steady_clock::duration oursTime{}, bareTime{};
    std::optional<pf::Image> shot, bareShot;
    for (auto _ : state) {
        // Each side's last picture goes before it draws again, so both find the allocator alike.
        shot.reset();
        const auto start = std::chrono::steady_clock::now();
        shot = ours();
        if (!shot) state.SkipWithError("no snapshot");
        benchmark::DoNotOptimize(shot);
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        bareShot.reset();
        const auto bareStart = std::chrono::steady_clock::now();
        bareShot = bare();
        benchmark::DoNotOptimize(bareShot);
        bareTime += std::chrono::steady_clock::now() - bareStart;
        state.ResumeTiming();
        oursTime += between - start;
    }
    const double ratio = nanos(oursTime) / nanos(bareTime);
    state.counters["ratio_to_raw"] = ratio;
    barescreen::writePictures(name, shot, bareShot);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.SetLabel(ratio <= kGoal ? "goal: at most 1.5x; met" : "goal: at most 1.5x; MISSED");
}

pf::Dictionary searchResult() {
    pf::Array cities, pois;
    for (int i = 0; i < kRows; ++i) {
        auto city = std::make_shared<vbase::LocationResult>();
        city->setUid(1000 + i);
        city->setName("Bergstadt " + std::to_string(i));
        city->setProvinceName(i % 2 ? "Brandenburg" : "");
        city->setCountryName("Germany");
        cities.push_back(pf::Value(std::static_pointer_cast<pf::Object>(city)));
        auto poi = std::make_shared<vbase::LocationResult>();
        poi->setUid(5000 + i);
        poi->setName("Aussichtsturm " + std::to_string(i));
        poi->setCountryName("Germany");
        pois.push_back(pf::Value(std::static_pointer_cast<pf::Object>(poi)));
    }
    return {{vbase::GeoCityNode, pf::Value(cities)}, {vbase::GeoPOINode, pf::Value(pois)}};
}

std::shared_ptr<app::AddCityViewController> shownSearch(const pf::Dictionary& result) {
    auto screen = pf::ui::Storyboard::named(app::FavouritesScreens::kStoryboard)
                      ->instantiate<app::AddCityViewController>(app::FavouritesScreens::kAddCityIdentifier);
    screen->view().setFrame({0, 0, kWidth, kHeight});
    screen->processSearchResult(result);
    screen->view().layoutIfNeeded();
    return screen;
}

void BM_AddCityResultsFirstRender(benchmark::State& state) {
    prepareSandbox();
    const pf::Dictionary result = searchResult();
    const auto render = [&]() -> std::optional<pf::Image> {
        auto screen = shownSearch(result);
        return pf::ui::snapshot(screen->view(), kScale);
    };
    auto items = barescreen::gather(shownSearch(result)->view());
    barescreen::markSharedPictures(items, barescreen::gather(shownSearch(result)->view()));
    barescreen::Drawer drawer;
    compare(state, "add-city-results", render, [&] {
        drawer.forget();  // a new screen lays its texts out again
        return drawer.draw(items, {kWidth, kHeight}, kScale);
    });
}

// 200 favourites over Germany and its neighbours, in a grid of 20 by 10.
pf::Array favouriteCircles() {
    pf::Array favourites;
    for (int i = 0; i < kCircles; ++i) {
        vbase::LocationResult place;
        place.setUid(3000000 + i);
        place.setName("Ort " + std::to_string(i));
        place.setCountryName("Germany");
        place.setCountry(49);
        place.setTimezone(std::string("Europe/Berlin"));
        place.setLatitude(47.5 + (i / 20) * 0.8);
        place.setLongitude(6.0 + (i % 20) * 0.5);
        favourites.push_back(place.asDict());
    }
    return favourites;
}

// The pin map shown in a phone's window, its favourites read, shown as circles and fitted.
struct ShownPinMap {
    std::shared_ptr<app::MapViewController> map;
    std::shared_ptr<pf::ui::Window> window;

    explicit ShownPinMap(const std::shared_ptr<pf::ui::Screen>& screen)
        : map(pf::ui::Storyboard::named(app::FavouritesScreens::kStoryboard)
                  ->instantiate<app::MapViewController>(app::FavouritesScreens::kMapIdentifier)),
          window(std::make_shared<pf::ui::Window>(screen)) {
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(map));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    ~ShownPinMap() { window->setRootViewController(nullptr); }
    ShownPinMap(const ShownPinMap&) = delete;
    ShownPinMap& operator=(const ShownPinMap&) = delete;
};

void BM_PinMapFavouriteCircles(benchmark::State& state) {
    prepareSandbox();
    auto store = app::DataStore::create({});
    const pf::Array favourites = favouriteCircles();
    store->favoritesManager().setFavorites(favourites);
    pf::RunLoop::main().runUntilIdle();
    auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, kHeight}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    std::size_t circles = 0;
    const auto render = [&]() -> std::optional<pf::Image> {
        const ShownPinMap shown(screen);
        circles = shown.map->mapview()->annotations().size();
        return pf::ui::snapshot(*shown.window, kScale);
    };
    const auto gathered = [&] {
        const ShownPinMap shown(screen);
        return barescreen::gather(*shown.window);
    };
    auto items = gathered();
    barescreen::markSharedPictures(items, gathered());
    barescreen::Drawer drawer;
    compare(state, "pin-map-favourites", render, [&] {
        // The bare walk: each favourite's coordinate read, the span of them all found.
        double south = 90, north = -90, west = 180, east = -180;
        for (const pf::Value& entry : favourites) {
            const pf::Dictionary& favourite = *entry.dictionary();
            const double latitude = favourite.at("latitude").numberValue().value_or(0);
            const double longitude = favourite.at("longitude").numberValue().value_or(0);
            south = std::min(south, latitude), north = std::max(north, latitude);
            west = std::min(west, longitude), east = std::max(east, longitude);
        }
        benchmark::DoNotOptimize(north - south + east - west);
        drawer.forget();  // a new screen lays its texts out again
        return drawer.draw(items, {kWidth, kHeight}, kScale);
    });
    if (circles < kCircles) state.SkipWithError("not every favourite was shown");
    state.counters["circles"] = static_cast<double>(circles);
}

const std::string kAnswer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><locationinfo><city name=\"Berlin\" lat=\"52.5200\" lon=\"13.4050\" "
    "elev=\"34\"/><obs name=\"Potsdam\" lat=\"52.3906\" lon=\"13.0645\" elev=\"35\"/><mos name=\"Brandenburg\" "
    "lat=\"52.4125\" lon=\"12.5316\" elev=\"31\"/></locationinfo>";

std::shared_ptr<app::FavoriteDetailViewController> shownDetail(const pf::Data& answer) {
    auto screen = app::FavoriteDetailViewController::fromNib();
    screen->setIsModal(false);
    screen->view().setFrame({0, 0, kWidth, kHeight});
    app::OVCityInfoParser parser(pf::LocationCoordinate2D{52.52, 13.405});
    parser.parseData(answer);
    screen->updateContents(parser.cityInfo());
    screen->outlets().mapview->setAlpha(1);  // as the fade ends
    screen->view().layoutIfNeeded();
    return screen;
}

void BM_LocationDetailFromAnswer(benchmark::State& state) {
    prepareSandbox();
    const pf::Data answer(kAnswer.begin(), kAnswer.end());
    const auto render = [&]() -> std::optional<pf::Image> {
        auto screen = shownDetail(answer);
        return pf::ui::snapshot(screen->view(), kScale);
    };
    auto items = barescreen::gather(shownDetail(answer)->view());
    barescreen::markSharedPictures(items, barescreen::gather(shownDetail(answer)->view()));
    barescreen::Drawer drawer;
    compare(state, "location-detail", render, [&] {
        // The bare read: expat over the same bytes, counting the attributes of every element.
        XML_Parser parser = XML_ParserCreate(nullptr);
        int attributes = 0;
        XML_SetUserData(parser, &attributes);
        XML_SetStartElementHandler(parser, [](void* data, const XML_Char*, const XML_Char** atts) {
            for (; *atts; atts += 2) ++*static_cast<int*>(data);
        });
        XML_Parse(parser, kAnswer.data(), static_cast<int>(kAnswer.size()), 1);
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(attributes);
        drawer.forget();  // a new screen lays its texts out again
        return drawer.draw(items, {kWidth, kHeight}, kScale);
    });
}

BENCHMARK(BM_AddCityResultsFirstRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinMapFavouriteCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocationDetailFromAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
