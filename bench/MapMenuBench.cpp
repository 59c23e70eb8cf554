// Looks layers up by id in a stored 500-layer menu through the map service, beside a bare walk
// of the same nested menu under a lock with the same freshness test, and pairs the frame times
// and entries of 45- and 1,000-frame lists beside a bare pairing that makes the same frames and
// time window; reports each ratio beside its goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/service/MapCacheEntry.h"
#include "bench/BenchFolder.h"
#include "VeltranoBaseFramework/maps/frames/MapFrameList.h"
#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "bench/Median.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {

using benchsupport::median;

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
    Sandbox() : root(benchfolder::of("veltrano-bench-maps") / "sandbox") {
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

constexpr double kGoal = 1.5;
double rawLookUpNanos = 0;

const vbase::MapParameterDescriptor* bareFind(const vbase::MapMenuItem* item, const std::string& id) {
    if (const auto* layer = dynamic_cast<const vbase::MapParameterDescriptor*>(item)) {
        return layer->paramID() == id ? layer : nullptr;
    }
    const auto* group = dynamic_cast<const vbase::MapGroupDescriptor*>(item);
    if (!group || !group->items()) return nullptr;
    for (const auto& inner : *group->items()) {
        if (const auto* found = bareFind(inner.get(), id)) return found;
    }
    return nullptr;
}

// The menu as the service keeps it (entries holding the items) walked as the service walks it:
// under a lock, once the menu's insertion time has passed the freshness test.
void BM_RawLayerScan(benchmark::State& state) {
    const pf::Array entries = menu();
    std::mutex mutex;
    const double inserted = pf::Environment::current().clock().now().timeIntervalSince1970();
    int i = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::string id = layerID(i++ % kLayers);
        std::lock_guard lock(mutex);
        const vbase::MapParameterDescriptor* found = nullptr;
        if (inserted > pf::Environment::current().clock().now().timeIntervalSince1970() - vbase::MapCacheEntry::kMenuLifetime) {
            for (const pf::Value& entry : entries) {
                const pf::ObjectPtr* object = entry.object();
                const auto* item = object ? dynamic_cast<const vbase::MapMenuItem*>(object->get()) : nullptr;
                if (item && (found = bareFind(item, id))) break;
            }
        }
        if (!found) state.SkipWithError("layer not found");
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
    state.counters["goal"] = kGoal;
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

// The same frames and window: the times sorted, each paired with the first entry of its time
// (a sorted list of the entries' times, searched), the entries copied out in time order, and the
// last 40 times but the newest.
void barePairing(const pf::Value& list) {
    std::vector<pf::Date> times;
    for (const pf::Value& t : *list[vbase::MapParserDTGKey].array()) {
        if (auto date = t.dateValue()) times.push_back(*date);
    }
    std::stable_sort(times.begin(), times.end());
    std::vector<std::pair<double, const pf::Value*>> entries;
    for (const pf::Value& entry : *list[vbase::MapParserMTimeKey].array()) {
        if (auto time = entry[vbase::MapDTGKey].dateValue()) entries.emplace_back(time->timeIntervalSince1970(), &entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    pf::Array frames;
    frames.reserve(times.size());
    for (const pf::Date& time : times) {
        const double key = time.timeIntervalSince1970();
        auto it = std::lower_bound(entries.begin(), entries.end(), key, [](const auto& e, double k) { return e.first < k; });
        if (it != entries.end() && it->first == key) frames.push_back(*it->second);
    }
    auto last = times.end();
    auto first = times.begin();
    if (times.size() > vbase::MapFrameList::kWindowLength) {
        last = times.end() - 1;
        first = last - vbase::MapFrameList::kWindowLength;
    }
    pf::Array window(first, last);
    benchmark::DoNotOptimize(frames);
    benchmark::DoNotOptimize(window);
}

void ourPairing(const pf::Value& list) {
    pf::Array frames = vbase::MapFrameList::frameDictionaries(list);
    pf::Array window = vbase::MapFrameList::frameTimeWindow(list);
    benchmark::DoNotOptimize(frames);
    benchmark::DoNotOptimize(window);
}

void BM_RawTimeSort(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const pf::Value list = frameList(count);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) barePairing(list);
    state.counters["ns_per_frame"] = nanosPer(std::chrono::steady_clock::now() - start, state, count);
}

// Ours and the bare pairing one after the other in each iteration, medians compared, so that a
// busy machine weighs on both alike and the odd preempted iteration moves neither.
void BM_FramePairing(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const pf::Value list = frameList(count);
    std::vector<double> ours, bare;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ourPairing(list);
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        barePairing(list);
        const auto end = std::chrono::steady_clock::now();
        state.ResumeTiming();
        ours.push_back(std::chrono::duration<double, std::nano>(between - start).count());
        bare.push_back(std::chrono::duration<double, std::nano>(end - between).count());
    }
    state.counters["ns_per_frame"] = median(ours) / count;
    if (median(bare) > 0) state.counters["ratio_to_raw"] = median(ours) / median(bare);
    state.counters["goal"] = kGoal;
}

}  // namespace

// The raw runs go first, so that ours can report the ratio.
BENCHMARK(BM_RawLayerScan);
BENCHMARK(BM_MenuLookUp);
BENCHMARK(BM_RawTimeSort)->Arg(45)->Arg(1000);
BENCHMARK(BM_FramePairing)->Arg(45)->Arg(1000);
