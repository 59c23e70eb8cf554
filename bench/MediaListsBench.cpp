// First renders of the media lists at scale 2, each against a bare side doing the same work to
// the same result: the webcam list (20 rows, pictures decoded) against a bare JSON parse of the
// same answer plus Cairo/Pango drawing of the same rows; the news list (20 cached items, a read
// list of 500 entries read per row shown) against bare reads of the read list, as many as a render
// of ours opens it, plus the drawing; the More tab against a bare walk of the configuration plus
// the drawing. Goal: each at most 1.5 times its bare side, as the ratio of the medians of both
// sides timed in the same iterations.
//
// Every iteration makes a new screen, which lays all its texts out and converts its pictures
// anew; so the bare side forgets its layouts and converted pictures at every iteration, keeping
// only the pictures a second screen shows with the same pixels (see BareScreen.h).
//
// The webcam list is the real screen with its own provider, fed by a webcam service on the
// loopback address outside the timing: the list grown to 20 rows by the closing row's asks, and
// every row's picture downloaded and decoded by the provider. The provider parses the answer on
// the session's queue, out of sight of the timing, so the timed side parses the same body itself
// beside the first layout and snapshot.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Veltrano/media/more/MoreViewController.h"
#include "Veltrano/media/news/WeatherNewsViewController.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/media/webcams/WebCamsTravel.h"
#include "Veltrano/media/webcams/WebcamViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "bench/BareScreen.h"
#include "bench/Median.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "tools/feed-server/WebcamFeedGenerator.h"

namespace {

using benchsupport::median;

namespace fs = std::filesystem;
constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr double kGoal = 1.5;
constexpr int kRows = 20;

void prepareSandbox(const std::string& name) {
    const auto sandbox = fs::temp_directory_path() / ("veltrano-" + name + "-bench-" + std::to_string(::getpid()));
    fs::remove_all(sandbox);
    fs::create_directories(sandbox);
    auto& environment = pf::Environment::current();
    environment.setSandboxRoot(sandbox);
    environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
    environment.setMainBundleIdentifier("de.orvenna.veltrano");
    pf::RunLoop::main();
}

double seconds(std::chrono::steady_clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

// Times `ours` and `bare` in turns, after `prepare` (untimed) at every iteration, and reports the
// ratio of their medians against the goal. The benchmark's own time is ours.
void compare(benchmark::State& state, const std::string& name, const std::function<void()>& prepare,
             const std::function<std::optional<pf::Image>()>& ours, const std::function<std::optional<pf::Image>()>& bare) {
    std::vector<double> oursTimes, bareTimes;
    std::optional<pf::Image> shot, bareShot;
    for (auto _ : state) {
        if (prepare) {
            state.PauseTiming();
            prepare();
            state.ResumeTiming();
        }
        // Each side's last picture goes just before it draws again, so both find the allocator alike
        // (the side drawing second would otherwise take the memory the first just gave back, and
        // both freed at once hand the heap's top back to the system, to be faulted in anew).
        shot.reset();
        const auto start = std::chrono::steady_clock::now();
        shot = ours();
        benchmark::DoNotOptimize(shot);
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (!shot) state.SkipWithError("no snapshot");
        bareShot.reset();
        const auto bareStart = std::chrono::steady_clock::now();
        bareShot = bare();
        benchmark::DoNotOptimize(bareShot);
        bareTimes.push_back(seconds(std::chrono::steady_clock::now() - bareStart));
        oursTimes.push_back(seconds(between - start));
        state.ResumeTiming();
    }
    const double ratio = median(oursTimes) / median(bareTimes);
    state.counters["ratio_to_raw"] = ratio;
    state.counters["ours_ms"] = median(oursTimes) * 1e3;
    state.counters["bare_ms"] = median(bareTimes) * 1e3;
    barescreen::writePictures(name, shot, bareShot);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.SetLabel(ratio <= kGoal ? "goal: at most 1.5x; met" : "goal: at most 1.5x; MISSED");
}

// How many times `work` opens `file`, as the kernel saw it. Opens and closes alternate, so no two
// events in a row are alike and none is folded into the one before.
int opensOf(const fs::path& file, const std::function<void()>& work) {
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0) return -1;
    if (inotify_add_watch(watcher, file.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        ::close(watcher);
        return -1;
    }
    work();
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watcher, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            opens += (event->mask & IN_OPEN) != 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watcher);
    return opens;
}

// The webcam service on the loopback address, answering as the fixture generator does, but from
// the whole gazetteer (nearest first): the list screen asks within 50 km, where the demo
// gazetteer has fewer than 20 places. It keeps the last list it sent and every picture it drew.
class WebcamService {
public:
    static constexpr double kWholeEarth = 21000;

    WebcamService() {
        server_.Get(R"(/webcams/list/nearby=([-0-9.]+),([-0-9.]+),([0-9.]+)/orderby=distance/limit=(\d+))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        const std::string body = tools::WebcamFeedGenerator::listAnswer(
                            std::stod(req.matches[1].str()), std::stod(req.matches[2].str()), kWholeEarth,
                            std::stoi(req.matches[4].str()), pf::Date::now());
                        {
                            const std::lock_guard lock(mutex_);
                            lastList_ = pf::Data(body.begin(), body.end());
                        }
                        res.set_content(body, "application/json");
                    });
        server_.Get(R"(/(toenail|preview)/(\d+)\.jpg)", [this](const httplib::Request& req, httplib::Response& res) {
            const auto bytes = picture(std::stoll(req.matches[2].str()), req.matches[1].str());
            if (!bytes) {
                res.status = 404;
                return;
            }
            res.set_content(std::string(bytes->begin(), bytes->end()), "image/jpeg");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Bound and listening: a request before the loop accepts waits in the backlog.
    }
    ~WebcamService() {
        server_.stop();
        thread_.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    pf::Data lastList() const {
        const std::lock_guard lock(mutex_);
        return lastList_;
    }

private:
    std::optional<pf::Data> picture(std::int64_t id, const std::string& size) {
        const std::lock_guard lock(mutex_);
        auto& drawn = pictures_[{id, size}];
        if (!drawn) drawn = tools::WebcamFeedGenerator::picture(id, size);
        return drawn;
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    pf::Data lastList_;
    std::map<std::pair<std::int64_t, std::string>, std::optional<pf::Data>> pictures_;
};

// A new webcam list on Berlin, grown to 20 rows as the closing row grows it, every row's picture
// downloaded as the rows ask for them, not yet laid out.
std::shared_ptr<app::WebcamViewController> webcamList() {
    auto list = pf::ui::Storyboard::named(app::MediaScreens::kWebcamStoryboard)
                    ->instantiate<app::WebcamViewController>(app::MediaScreens::kWebcamListIdentifier);
    list->view().setFrame({0, 0, kWidth, kHeight});  // loads: the first five are asked for
    auto* provider = dynamic_cast<app::WebCamsTravel*>(list->webcamProviders().front().get());
    const auto answered = [provider] { return !provider->isRequestRunning() && !provider->isLoading(); };
    pf::RunLoop::main().runUntil(answered);
    while (provider->webCams().size() < static_cast<std::size_t>(kRows)) {
        const std::size_t held = provider->webCams().size();
        list->loadWebcamsFor(*provider);
        if (!pf::RunLoop::main().runUntil(answered) || provider->webCams().size() == held) return nullptr;
    }
    for (const auto& webcam : provider->webCams()) (void)webcam->getPreviewImage();
    const auto allIn = [provider] {
        return std::all_of(provider->webCams().begin(), provider->webCams().end(),
                           [](const auto& webcam) { return webcam->getPreviewImage() != nullptr; });
    };
    for (int round = 0; round < kRows && !allIn(); ++round) {
        provider->downloadWebCamImages();
        pf::RunLoop::main().runUntil([provider] { return provider->downloadsInFlight() == 0; });
    }
    return allIn() ? list : nullptr;
}

void BM_WebcamListFirstRender(benchmark::State& state) {
    prepareSandbox("webcam-list");
    WebcamService service;
    app::ShellContext context;
    context.settings.webcamAPIHost = context.settings.webcamImageHost = context.settings.webcamPageHost = service.base();
    context.settings.webcamAPIKey = "BenchWebcamKey";
    context.settings.webcamServiceName = "Webcam Service";
    auto store = app::DataStore::create(context);
    if (auto timer = store->timer()) timer->invalidate();
    auto berlin = std::make_shared<vbase::LocationResult>();
    berlin->setUid(18228265);
    berlin->setName("Berlin");
    berlin->setLatitude(52.52);
    berlin->setLongitude(13.405);
    berlin->setTimezone(std::string("Europe/Berlin"));
    store->setCityObject(berlin);
    app::MediaScreens::registerInterface(context.settings);
    const app::WebCamSettings settings = app::WebCamSettings::fromAppSettings(context.settings);

    const auto gathered = [] {
        auto list = webcamList();
        return list ? barescreen::gather(list->view()) : std::vector<barescreen::Item>{};
    };
    const std::vector<barescreen::Item> drawn = barescreen::gatherScreen(gathered);
    if (drawn.empty()) {
        state.SkipWithError("no webcam list");
        return;
    }
    std::shared_ptr<app::WebcamViewController> list;
    pf::Data body;
    barescreen::Drawer drawer;
    compare(
        state, "webcam-list",
        [&] {
            list.reset();
            list = webcamList();
            body = service.lastList();
        },
        [&]() -> std::optional<pf::Image> {
            if (!list) return std::nullopt;
            auto parsed = app::WebCamsTravel::parseAnswer(body, settings);
            benchmark::DoNotOptimize(parsed);
            list->view().layoutIfNeeded();
            return pf::ui::snapshot(list->view(), kScale);
        },
        [&] {
            auto parsed = nlohmann::json::parse(body.begin(), body.end());
            benchmark::DoNotOptimize(parsed);
            drawer.forget();  // a new screen lays its texts out and converts its pictures again
            return drawer.draw(drawn, {kWidth, kHeight}, kScale);
        });
}

void BM_NewsListFirstRender(benchmark::State& state) {
    prepareSandbox("news-list");
    app::MediaScreens::registerInterface(app::AppSettings{});
    auto probe = pf::ui::Storyboard::named("more")->instantiate<app::WeatherNewsViewController>("weatherNewsViewController");
    const auto readList = *probe->storageURL();
    pf::Array entries;
    for (int i = 0; i < 500; ++i)
        entries.push_back(pf::Dictionary{{"guid", "read-" + std::to_string(i)}, {"insertDTG", pf::Date(1782000000)}});
    (void)pf::PropertyList::writeFile(readList, pf::Value(entries), pf::PropertyList::Format::XML);
    pf::Array items;
    for (int i = 0; i < kRows; ++i) {
        auto item = std::make_shared<vbase::RSSItem>();
        item->setTitle("Storm front reaches the coast " + std::to_string(i));
        item->setDesc("Gusts of up to 100 km/h are expected along the coast tonight.");
        item->setGuidUrl(i % 3 == 0 ? "read-" + std::to_string(i) : "new-" + std::to_string(i));
        item->setPubDate(pf::Date(1782037200 - 3600.0 * i));
        items.push_back(pf::Value(item));
    }
    const auto render = [&]() -> std::optional<pf::Image> {
        auto list = pf::ui::Storyboard::named("more")->instantiate<app::WeatherNewsViewController>("weatherNewsViewController");
        list->didCompleteDownload(list->service(), pf::Value(items));
        list->view().setFrame({0, 0, kWidth, kHeight});
        list->view().layoutIfNeeded();
        return pf::ui::snapshot(list->view(), kScale);
    };
    const auto gathered = [&] {
        auto list = pf::ui::Storyboard::named("more")->instantiate<app::WeatherNewsViewController>("weatherNewsViewController");
        list->didCompleteDownload(list->service(), pf::Value(items));
        list->view().setFrame({0, 0, kWidth, kHeight});
        return barescreen::gather(list->view());
    };
    const std::vector<barescreen::Item> drawn = barescreen::gatherScreen(gathered);
    // The bare side reads the read list as often as a render of ours does.
    const int reads = opensOf(readList, [&] { benchmark::DoNotOptimize(render()); });
    if (reads <= 0) state.SkipWithError("a render never read the read list");
    state.counters["read_list_reads"] = reads;
    barescreen::Drawer drawer;
    compare(state, "news-list", nullptr, render, [&] {
        for (int i = 0; i < reads; ++i) {
            auto read = pf::PropertyList::readFile(readList);
            benchmark::DoNotOptimize(read);
        }
        drawer.forget();  // a new screen lays its texts out again
        return drawer.draw(drawn, {kWidth, kHeight}, kScale);
    });
}

void BM_MoreTabFirstRender(benchmark::State& state) {
    prepareSandbox("more-tab");
    app::MediaScreens::registerInterface(app::AppSettings{});
    auto store = app::DataStore::create(app::ShellContext{});
    pf::Array sections;
    for (int s = 0; s < 4; ++s) {
        pf::Array feeds;
        for (int e = 0; e < 4; ++e) {
            feeds.push_back(pf::Dictionary{{"type", e == 0 ? "feed" : e == 1 ? "video" : "web"},
                                           {"title", "Entry " + std::to_string(s) + "." + std::to_string(e)},
                                           {"description", "What this entry is about"},
                                           {"link", "https://www.veltrano.example/" + std::to_string(e)}});
        }
        sections.push_back(pf::Dictionary{{"title", "Section " + std::to_string(s)}, {"Feeds", feeds}});
    }
    const pf::Dictionary configuration{{"Sections", sections}};
    store->didCompleteDownload(*store->addonService(), pf::Value(configuration));
    pf::RunLoop::main().runUntilIdle();
    const auto render = [&]() -> std::optional<pf::Image> {
        auto more = pf::ui::Storyboard::named("more")->instantiate<app::MoreViewController>("moreViewController");
        more->view().setFrame({0, 0, kWidth, kHeight});
        more->view().layoutIfNeeded();
        return pf::ui::snapshot(more->view(), kScale);
    };
    const auto gathered = [&] {
        auto more = pf::ui::Storyboard::named("more")->instantiate<app::MoreViewController>("moreViewController");
        more->view().setFrame({0, 0, kWidth, kHeight});
        return barescreen::gather(more->view());
    };
    const std::vector<barescreen::Item> drawn = barescreen::gatherScreen(gathered);
    barescreen::Drawer drawer;
    compare(state, "more-tab", nullptr, render, [&] {
        std::size_t rows = 0;
        for (const auto& section : *configuration.at("Sections").array())
            for (const auto& entry : *section["Feeds"].array()) rows += entry["type"] != pf::Value("video");
        benchmark::DoNotOptimize(rows);
        drawer.forget();  // a new screen lays its texts out again
        return drawer.draw(drawn, {kWidth, kHeight}, kScale);
    });
}

}  // namespace

// Each iteration's set-up talks to the loopback service for some tenths of a second (four list
// requests, twenty pictures): a fixed count keeps a run short and its median steady.
BENCHMARK(BM_WebcamListFirstRender)->Unit(benchmark::kMillisecond)->Iterations(80);
BENCHMARK(BM_NewsListFirstRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreTabFirstRender)->Unit(benchmark::kMillisecond);
