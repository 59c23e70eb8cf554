// First renders of the favourites' search and detail screens at scale 2, each against a bare side
// doing the same work to the same result: 20 cities and 20 points of interest shown by the
// add-city search against Cairo/Pango drawing of the same rows; the location detail from the
// feed's answer bytes to its snapshot against a bare expat read of the same bytes plus the
// drawing. Goal: each at most 1.5 times its bare side.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Veltrano/favourites/detail/FavoriteDetailViewController.h"
#include "Veltrano/favourites/detail/OVCityInfoParser.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/favourites/search/AddCityViewController.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/search/GeoServiceKeys.h"
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/map/MapView.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace {

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr double kGoal = 1.5;
constexpr int kRows = 20;

void prepareSandbox() {
    auto& environment = pf::Environment::current();
    environment.setSandboxRoot(benchfolder::of("veltrano-favourites-bench"));
    environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
    environment.setMainBundleIdentifier("de.orvenna.veltrano");
    pf::RunLoop::main();
    app::FavouritesScreens::registerInterface(app::AppSettings{});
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
        const auto start = std::chrono::steady_clock::now();
        shot = ours();
        if (!shot) state.SkipWithError("no snapshot");
        benchmark::DoNotOptimize(shot);
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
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
    auto probe = shownSearch(result);
    const auto items = barescreen::gather(probe->view());
    barescreen::Drawer drawer;
    compare(state, "add-city-results", render, [&] { return drawer.draw(items, {kWidth, kHeight}, kScale); });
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
    auto probe = shownDetail(answer);
    const auto items = barescreen::gather(probe->view());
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
        return drawer.draw(items, {kWidth, kHeight}, kScale);
    });
}

BENCHMARK(BM_AddCityResultsFirstRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocationDetailFromAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
