// The image loader's two paths beside the bare work they wrap: a memory-cache hit (through the
// loader's main-queue callbacks) against a bare pf::MemoryCache lookup and main-queue hop, and a
// cold load of a map tile from a loopback HTTP server against a bare URL session task and
// pf::Image::decode of the same answer. Each reports the ratio to its bare counterpart, measured in the same run.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bench/BenchFolder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/MemoryCache.h"
#include "platform/net/URLSession.h"
#include "platform/services/ImageLoader.h"
#include "tools/feed-server/MapTileGenerator.h"

namespace {

namespace fs = std::filesystem;

// A loopback server answering one 512 × 512 PNG map tile.
class TileServer {
public:
    TileServer() {
        const pf::Data tile = *tools::MapTileGenerator::backgroundTile(5, 34, 6);
        body_.assign(tile.begin(), tile.end());
        server_.Get("/tile.png", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(body_, "image/png");
        });
        server_.set_keep_alive_timeout(1);  // a session's idle connection holds the stop back no longer
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TileServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tile.png"; }

private:
    httplib::Server server_;
    std::string body_;
    int port_ = 0;
    std::thread thread_;
};

struct Fixture {
    TileServer server;
    pf::ImageLoader* loader = nullptr;
};

Fixture& fixture() {
    static Fixture made = [] {
        pf::RunLoop::main();
        pf::Environment::current().setSandboxRoot(benchfolder::of("veltrano-image-loader-bench"));
        return Fixture{};
    }();
    if (!made.loader) {
        made.loader = &pf::ImageLoader::sharedLoader();
        made.loader->setUsesMemoryCache(true);
        made.loader->setLogsCacheMisses(false);
    }
    return made;
}

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

// One load through the loader, waited for on the main loop where its callbacks come.
bool loadOnce(pf::ImageLoader& loader, const std::string& url) {
    bool done = false;
    bool loaded = false;
    loader.load(url, {{}, {}, [&](pf::Error error, std::shared_ptr<const pf::Image> image, pf::ImageLoader::Source) {
                          loaded = !error && image;
                          done = true;
                      }});
    pf::RunLoop::main().runUntil([&] { return done; }, 15);
    return loaded;
}

void BM_ImageLoaderMemoryHit(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string url = f.server.url();
    if (!loadOnce(*f.loader, url)) return state.SkipWithError("the tile did not load");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!loadOnce(*f.loader, url)) state.SkipWithError("no hit");
    }
    const double ours = nanosPerIteration(std::chrono::steady_clock::now() - start, state.iterations());

    // The bare side does what a hit must: a locked cache lookup and one hop to the main queue,
    // where the callbacks are due, waited for on the main loop.
    pf::MemoryCache<std::shared_ptr<const pf::Image>> bare;
    bare.setObject(url, *f.loader->memoryCache().object(url));
    std::mutex mutex;
    const auto bareStart = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < state.iterations(); ++i) {
        bool done = false;
        std::shared_ptr<const pf::Image> image;
        {
            std::lock_guard lock(mutex);
            image = *bare.object(url);
        }
        pf::DispatchQueue::main().async([&done, image] {
            benchmark::DoNotOptimize(image);
            done = true;
        });
        pf::RunLoop::main().runUntil([&] { return done; }, 15);
    }
    state.counters["ratio_to_raw"] = ours / nanosPerIteration(std::chrono::steady_clock::now() - bareStart, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

std::size_t bareTaskAndDecode(pf::URLSession& session, const std::string& url) {
    std::promise<pf::Data> answer;
    auto task = session.dataTaskWithRequest(pf::URLRequest(url),
                                            [&](pf::Data data, std::optional<pf::HTTPURLResponse>, pf::Error) {
                                                answer.set_value(std::move(data));
                                            });
    task->resume();
    const auto image = pf::Image::decode(answer.get_future().get());
    return image ? image->bytes().size() : 0;
}

void BM_ImageLoaderColdLoad(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string url = f.server.url();
    double ours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.loader->memoryCache().removeAllObjects();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!loadOnce(*f.loader, url)) state.SkipWithError("the tile did not load");
        ours += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    ours /= static_cast<double>(state.iterations());

    auto session = pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::defaultSessionConfiguration());
    const auto bareStart = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < state.iterations(); ++i) benchmark::DoNotOptimize(bareTaskAndDecode(*session, url));
    state.counters["ratio_to_raw"] = ours / nanosPerIteration(std::chrono::steady_clock::now() - bareStart, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_ImageLoaderMemoryHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImageLoaderColdLoad)->Unit(benchmark::kMicrosecond);
