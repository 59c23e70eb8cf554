// The application's launch against the feed server, beside the work it wraps:
// - cold: launch, then the current location's update, until its first merge notice — against a
//   bare weather-service download and import of the same generated feed;
// - warm: launch on a store that holds the location's weather, until its first answered days
//   query — against that query alone on the same store.
// Each iteration launches a new delegate on a new store; the cold one takes a location the store
// has not seen, so it downloads. Both report the ratio of the medians. The warm one also prints the
// most saves and fsyncs of the user defaults' files (the standard suite and the group suite) that
// one launch made: before its first query, and in all, with the save of what the delay had not
// saved yet that a move to the background makes.

#include <benchmark/benchmark.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/Median.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "tests/support/FileSaves.h"
#include "tools/feed-server/FeedServer.h"

namespace {

using benchsupport::median;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kTimeout = 30;

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The fsyncs of the user defaults' files, counted where the program hands them to the kernel.
// `fsync` below stands in for the C library's in this program: it counts the calls on a watched
// folder (which a save syncs after its rename) and on the files in it (a save's temporary file,
// before), and passes every call on. Each suite has a folder of its own; the folders are set once,
// before any thread can sync.
class FolderFsyncs {
public:
    static constexpr std::size_t kFolders = 2;

    static void watch(const std::array<fs::path, kFolders>& watched) {
        for (std::size_t i = 0; i < kFolders; ++i) folders()[i] = watched[i];
        armed().store(true, std::memory_order_release);
    }
    static int count(std::size_t i) { return counts()[i].load(); }
    static void note(int fd) {
        if (!armed().load(std::memory_order_acquire)) return;
        char target[4096];
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
        if (length <= 0) return;
        const fs::path path(std::string(target, static_cast<std::size_t>(length)));
        for (std::size_t i = 0; i < kFolders; ++i)
            if (path == folders()[i] || path.parent_path() == folders()[i]) counts()[i].fetch_add(1);
    }

private:
    static std::array<fs::path, kFolders>& folders() {
        static std::array<fs::path, kFolders> made;
        return made;
    }
    static std::array<std::atomic<int>, kFolders>& counts() {
        static std::array<std::atomic<int>, kFolders> made{};
        return made;
    }
    static std::atomic<bool>& armed() {
        static std::atomic<bool> made{false};
        return made;
    }
};

// What a launch did to the two suites' files.
struct SuiteWrites {
    std::array<int, FolderFsyncs::kFolders> saves{}, fsyncs{};
};

// The saves and fsyncs of the standard suite (0) and the group suite (1) from one point on.
class SuiteWriteCount {
public:
    SuiteWriteCount()
        : files_{pf::UserDefaults::standardUserDefaults().file(),
                 pf::UserDefaults::suite(app::keys::kGroupSuite).file()},
          saves_{std::make_unique<testsupport::FileSaves>(files_[0]), std::make_unique<testsupport::FileSaves>(files_[1])} {
        FolderFsyncs::watch({files_[0].parent_path(), files_[1].parent_path()});
    }
    bool watching() const { return saves_[0]->watching() && saves_[1]->watching(); }
    void restart() {
        for (std::size_t i = 0; i < FolderFsyncs::kFolders; ++i) {
            saves_[i]->take();
            counted_.saves[i] = 0;
            fsyncsAtStart_[i] = FolderFsyncs::count(i);
        }
    }
    // Since the last restart.
    SuiteWrites sinceStart() {
        for (std::size_t i = 0; i < FolderFsyncs::kFolders; ++i) {
            counted_.saves[i] += saves_[i]->take();
            counted_.fsyncs[i] = FolderFsyncs::count(i) - fsyncsAtStart_[i];
        }
        return counted_;
    }

private:
    std::array<fs::path, FolderFsyncs::kFolders> files_;
    std::array<std::unique_ptr<testsupport::FileSaves>, FolderFsyncs::kFolders> saves_;
    std::array<int, FolderFsyncs::kFolders> fsyncsAtStart_{};
    SuiteWrites counted_;
};

struct Setup {
    std::unique_ptr<tools::FeedServer> server;
    app::AppSettings settings;
    std::int64_t nextUid = weatherbench::firstLocationID() + 1000;
    // Answers the weather service's host questions on the bare path, where no launch made a store.
    std::shared_ptr<app::DataStore> anchor;

    Setup() {
        const fs::path folder = fs::temp_directory_path() / ("veltrano-bench-launch-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        pf::RunLoop::main();
        server = std::make_unique<tools::FeedServer>();
        for (auto* host : {&settings.contentHost, &settings.warningHost, &settings.weatherHost, &settings.locationIDHost})
            *host = server->baseURL();
        app::ShellContext context;
        context.settings = settings;
        anchor = app::DataStore::create(context);
        if (anchor->timer()) anchor->timer()->invalidate();
        for (const char* name : {"weather", "graphs", "maps", "more"}) {
            pf::ui::Storyboard::registerScene<pf::ui::ViewController>(name, "root");
            pf::ui::Storyboard::setInitialScene(name, "root");
        }
    }
    // The bare path's service, asking the anchor store (each launch's store takes it over).
    vbase::WeatherService& service() {
        auto& shared = vbase::WeatherService::sharedManager();
        shared.setServiceDelegate(anchor);
        return shared;
    }
    // A location no store of this run has seen.
    std::shared_ptr<vbase::LocationResult> freshLocation() { return weatherbench::locationOf(nextUid++); }
};

Setup& setup() {
    static Setup made;
    return made;
}

// One launch of a new delegate on a new store whose current location is `location`.
class Launch {
public:
    Launch(Setup& s, std::shared_ptr<vbase::LocationResult> location) {
        app::AppNeighbours neighbours;
        neighbours.store = [&s, location, this] {
            app::ShellContext context;
            context.settings = s.settings;
            store_ = app::DataStore::create(context);
            store_->setCityObject(location);
            return store_;
        };
        // The launch starts the station sync as the application's does; the other neighbours stay
        // empty as they always were here.
        app::AppNeighbours root;
        app::AppComposition::fillNeighbours(root);
        neighbours.synchronizeStations = root.synchronizeStations;
        delegate_ = std::make_shared<app::AppDelegate>(s.settings, neighbours);
        application_.setDelegate(delegate_);
    }
    ~Launch() {
        if (store_ && store_->timer()) store_->timer()->invalidate();
        application_.setDelegate(nullptr);
        pf::RunLoop::main().runUntilIdle();
    }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    void launch() { application_.launch({"Veltrano", app::AppDelegate::kUITestingArgument}); }
    app::DataStore& store() { return *store_; }

private:
    pf::ui::Application application_;
    std::shared_ptr<app::AppDelegate> delegate_;
    std::shared_ptr<app::DataStore> store_;
};

bool waitForMerge(bool& merged) { return pf::RunLoop::main().runUntil([&] { return merged; }, kTimeout); }

// The bare path: the shared weather service downloads and imports the location's feed.
// Downloads and imports the location's feed; false when it did not succeed in time.
bool download(Setup& s, const std::shared_ptr<vbase::LocationResult>& location) {
    bool done = false;
    bool succeeded = false;
    s.service().updateWeatherFromServerForLocation(location, [&](bool success, const pf::Error& error) {
        succeeded = success && !error;
        done = true;
    });
    return waitForMerge(done) && succeeded;
}

double bareDownload(Setup& s) {
    auto location = s.freshLocation();
    const auto start = Clock::now();
    if (!download(s, location)) return -1;
    return seconds(start, Clock::now());
}

double launchToFirstMerge(Setup& s) {
    Launch run(s, s.freshLocation());
    bool merged = false;
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        vbase::OVMeteoContextDidMergeNotification, nullptr, [&merged](const pf::Notification&) { merged = true; });
    const auto start = Clock::now();
    run.launch();
    // The weather page asks for the update as it appears; no page here, so the launch's caller does.
    run.store().update();
    if (!waitForMerge(merged)) return -1;
    return seconds(start, Clock::now());
}

void BM_LaunchToFirstMerge(benchmark::State& state) {
    Setup& s = setup();
    std::vector<double> bare, ours;
    for (auto _ : state) {
        const double plain = bareDownload(s);
        const double launched = launchToFirstMerge(s);
        if (plain < 0 || launched < 0) {
            state.SkipWithError("no merge notice from the feed server's feed");
            return;
        }
        bare.push_back(plain);
        ours.push_back(launched);
        state.SetIterationTime(launched);
    }
    state.counters["bare_median_ms"] = 1e3 * median(bare);
    state.counters["median_ms"] = 1e3 * median(ours);
    if (median(bare) > 0) state.counters["ratio_to_raw"] = median(ours) / median(bare);
}

void BM_WarmLaunchToFirstQuery(benchmark::State& state) {
    Setup& s = setup();
    // In the form a store reads it back from the group suite, as a warm launch finds the place it
    // mirrored there: a place of fewer fields would be mirrored anew, durably, at every launch.
    auto location = std::make_shared<vbase::LocationResult>(s.freshLocation()->asDict());
    if (!download(s, location)) {
        state.SkipWithError("the location's weather was not stored");
        return;
    }
    const auto days = vbase::OVTimeRange::utcTimeRangeFromDay(0, 15);
    auto& service = s.service();
    SuiteWriteCount writes;
    if (!writes.watching()) {
        state.SkipWithError("the user defaults' folders cannot be watched");
        return;
    }
    std::vector<double> bare, ours;
    SuiteWrites mostToQuery, mostInAll;
    const auto keepMost = [](SuiteWrites& most, const SuiteWrites& launch) {
        for (std::size_t i = 0; i < FolderFsyncs::kFolders; ++i) {
            most.saves[i] = std::max(most.saves[i], launch.saves[i]);
            most.fsyncs[i] = std::max(most.fsyncs[i], launch.fsyncs[i]);
        }
    };
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto queryStart = Clock::now();
        benchmark::DoNotOptimize(service.daysFromCoreDataForRange(days, location).size());
        bare.push_back(seconds(queryStart, Clock::now()));

        writes.restart();
        {
            Launch run(s, location);
            const auto start = Clock::now();
            run.launch();
            rows = service.daysFromCoreDataForRange(days, run.store().cityObject()).size();
            ours.push_back(seconds(start, Clock::now()));
            keepMost(mostToQuery, writes.sinceStart());
        }
        pf::UserDefaults::synchronizeAll();
        keepMost(mostInAll, writes.sinceStart());
        state.SetIterationTime(ours.back());
    }
    if (rows == 0) state.SkipWithError("the warm store answered no days");
    state.counters["days"] = static_cast<double>(rows);
    state.counters["bare_median_us"] = 1e6 * median(bare);
    state.counters["median_us"] = 1e6 * median(ours);
    if (median(bare) > 0) state.counters["ratio_to_raw"] = median(ours) / median(bare);
    // The most of any one launch: before its first query, and in all.
    for (std::size_t i = 0; i < FolderFsyncs::kFolders; ++i) {
        const std::string suite = i == 0 ? "standard" : "group";
        state.counters[suite + "_saves_to_query"] = mostToQuery.saves[i];
        state.counters[suite + "_fsyncs_to_query"] = mostToQuery.fsyncs[i];
        state.counters[suite + "_saves"] = mostInAll.saves[i];
        state.counters[suite + "_fsyncs"] = mostInAll.fsyncs[i];
    }
}

}  // namespace

// Stands in for the C library's fsync in this program (FolderFsyncs says why).
extern "C" int fsync(int fd) {
    FolderFsyncs::note(fd);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

BENCHMARK(BM_LaunchToFirstMerge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WarmLaunchToFirstQuery)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);
