// The central store's settings round trip with 100 favourites — `loadSettings` (copies checked,
// defaults, suite mirror, file read, favourites handed over, suite location) then `writeSettings`
// (favourites cleaned, a fresh dictionary, atomic write) — beside a bare property-list read and
// atomic write of the same file. Reports the ratio to the bare pair, measured in the same run;
// the time column covers both sides.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFavorites = 100;

pf::Dictionary placeForm(int index) {
    vbase::LocationResult location;
    location.setUid(1000 + index);
    location.setName("Place " + std::to_string(index));
    location.setProvinceName("Province");
    location.setCountryName("Germany");
    location.setCountry(49);
    location.setLatitude(47.0 + index * 0.05);
    location.setLongitude(6.0 + index * 0.08);
    location.setTimezone(std::string("Europe/Berlin"));
    return location.asDict();
}

// A sandbox whose settings file holds 100 favourites, the first one current.
fs::path prepareSandbox() {
    const auto sandbox = fs::temp_directory_path() / ("veltrano-settings-bench-" + std::to_string(::getpid()));
    fs::remove_all(sandbox);
    fs::create_directories(sandbox);
    auto& environment = pf::Environment::current();
    environment.setSandboxRoot(sandbox);
    environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
    environment.setMainBundleIdentifier("de.orvenna.veltrano");
    pf::RunLoop::main();

    pf::Array favorites;
    for (int i = 0; i < kFavorites; ++i) favorites.push_back(pf::Value(placeForm(i)));
    pf::Dictionary settings{{app::keys::kFavorites, favorites}, {app::keys::kLastCity, placeForm(0)}};
    const auto documents = pf::FileManager::defaultManager().documentsDirectory();
    fs::create_directories(documents);
    const auto file = documents / app::keys::kSettingsFileName;
    pf::PropertyList::writeFile(file, pf::Value(settings), pf::PropertyList::Format::XML);
    return file;
}

double nanosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadAndWriteSettings(benchmark::State& state) {
    const auto file = prepareSandbox();
    const auto store = app::DataStore::create({});
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        store->loadSettings();
        store->writeSettings();
        ours += nanosSince(start);

        start = std::chrono::steady_clock::now();
        const auto value = pf::PropertyList::readFile(file);
        if (!value || !pf::PropertyList::writeFile(file, *value, pf::PropertyList::Format::XML)) {
            state.SkipWithError("the bare read and write failed");
        }
        bare += nanosSince(start);
    }
    // Both sides must have carried the whole list.
    const auto written = pf::PropertyList::readFile(file);
    const auto* dict = written ? written->dictionary() : nullptr;
    const auto found = dict ? dict->find(app::keys::kFavorites) : pf::Dictionary::const_iterator{};
    if (!dict || found == dict->end() || !found->second.array() ||
        found->second.array()->size() != static_cast<std::size_t>(kFavorites)) {
        state.SkipWithError("the written settings lost favourites");
    }
    state.counters["favorites"] = kFavorites;
    state.counters["ratio_to_raw"] = bare > 0 ? ours / bare : 0;
}

}  // namespace

BENCHMARK(BM_LoadAndWriteSettings)->Unit(benchmark::kMillisecond);
