// Looks layers up by id in a stored 500-layer menu through the map service, beside a bare scan
// of the same layers, and pairs the frame times and entries of 45- and 1,000-frame lists beside
// a bare sort of the same times; reports the ratios.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/service/MapCacheEntry.h"
#include "VeltranoBaseFramework/maps/frames/MapFrameList.h"
#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {

constexpr int kGroups = 25;
constexpr int kLayersPerGroup = 20;
constexpr int kLayers = kGroups * kLayersPerGroup;

std::string layerID(int i) { return "layer" + std::to_string(i % kLayersPerGroup) + "_" + std::to_string(i); }

// 25 groups of 20 layers, every fifth group holding its layers in a nested group.
pf::Array menu() {
    pf::Array entries;
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_shared<vbase::MapGroupDescriptor>();
        auto holder = group;
        if (g % 5 == 0) {
            holder = std::make_shared<vbase::MapGroupDescriptor>();
            group->items()->push_back(holder);
        }
        for (int l = 0; l < kLayersPerGroup; ++l) {
            auto layer = std::make_shared<vbase::MapParameterDescriptor>();
            layer->setParamID(layerID(g * kLayersPerGroup + l));
            holder->items()->push_back(layer);
        }
        entries.emplace_back(group);
    }
    return entries;
}

// A host that names the stored menu's file, so the service starts from it.
class Host : public vbase::MapServiceDelegate {
public:
    explicit Host(std::filesystem::path file) : file_(std::move(file)) {}
    std::optional<std::string> serverForService(const pf::Object&) override { return "http://127.0.0.1:9"; }
    std::optional<std::string> pathForService(const pf::Object&) override { return ""; }
    void didFinishDownloadWithResult(const pf::Object&, const pf::Array&) override {}
    std::optional<std::filesystem::path> urlForMenuCacheOfService(const pf::Object&) override { return file_; }

private:
    std::filesystem::path file_;
};

struct Sandbox {
    Sandbox() : root(std::filesystem::temp_directory_path() / "veltrano-bench-maps") {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        pf::Environment::current().setSandboxRoot(root);
        pf::Environment::current().setMainBundleIdentifier("de.orvenna.veltrano");
    }
    ~Sandbox() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

double nanosPer(std::chrono::steady_clock::duration elapsed, benchmark::State& state, double items) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / (static_cast<double>(state.iterations()) * items);
}

double rawLookUpNanos = 0;
std::map<int, double> rawPairingNanos;

void BM_RawLayerScan(benchmark::State& state) {
    const auto layers = vbase::MapMenuUtilities::ungroupParameterList(menu());
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::string id = layerID(i++ % kLayers);
        auto found = std::find_if(layers.begin(), layers.end(), [&](const auto& l) { return l->paramID() == id; });
        benchmark::DoNotOptimize(found);
    }
    rawLookUpNanos = nanosPer(std::chrono::steady_clock::now() - start, state, 1);
}

void BM_MenuLookUp(benchmark::State& state) {
    Sandbox sandbox;
    const auto file = sandbox.root / "menu.archive";
    pf::KeyedArchiver::archiveRootObject(pf::Value(vbase::MapCacheEntry::make(pf::Value(menu()))), file);
    auto host = std::make_shared<Host>(file);
    auto service = std::make_shared<vbase::MapService>();
    service->setServiceDelegate(host);
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto layer = service->parameterDescriptorForParameterID(layerID(i++ % kLayers));
        if (!layer) state.SkipWithError("layer not found");
        benchmark::DoNotOptimize(layer);
    }
    const double ours = nanosPer(std::chrono::steady_clock::now() - start, state, 1);
    state.counters["ns_per_look_up"] = ours;
    if (rawLookUpNanos > 0) state.counters["ratio_to_raw"] = ours / rawLookUpNanos;
}

// `count` frames five minutes apart, listed newest first.
pf::Value frameList(int count) {
    pf::Array times;
    pf::Array entries;
    for (int i = count; i-- > 0;) {
        const pf::Date time(1767225600.0 + 300.0 * i);
        times.emplace_back(time);
        entries.emplace_back(pf::Dictionary{{vbase::MapDTGKey, time}, {vbase::MapMTimeKey, time}});
    }
    return pf::Dictionary{{vbase::MapParameterKey, "rad_eu"},
                          {vbase::MapParserDTGKey, std::move(times)},
                          {vbase::MapParserMTimeKey, std::move(entries)}};
}

void BM_RawTimeSort(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const pf::Value list = frameList(count);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<pf::Date> times;
        for (const pf::Value& t : *list[vbase::MapParserDTGKey].array()) times.push_back(*t.dateValue());
        std::sort(times.begin(), times.end());
        benchmark::DoNotOptimize(times);
    }
    rawPairingNanos[count] = nanosPer(std::chrono::steady_clock::now() - start, state, count);
}

void BM_FramePairing(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const pf::Value list = frameList(count);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        pf::Array frames = vbase::MapFrameList::frameDictionaries(list);
        pf::Array window = vbase::MapFrameList::frameTimeWindow(list);
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(window);
    }
    const double ours = nanosPer(std::chrono::steady_clock::now() - start, state, count);
    state.counters["ns_per_frame"] = ours;
    if (rawPairingNanos[count] > 0) state.counters["ratio_to_raw"] = ours / rawPairingNanos[count];
}

}  // namespace

// The raw runs go first, so that ours can report the ratio.
BENCHMARK(BM_RawLayerScan);
BENCHMARK(BM_MenuLookUp);
BENCHMARK(BM_RawTimeSort)->Arg(45)->Arg(1000);
BENCHMARK(BM_FramePairing)->Arg(45)->Arg(1000);
