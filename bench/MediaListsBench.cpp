// First renders of the media lists at scale 2, each against a bare side doing the same work to
// the same result: the webcam list (20 rows, pictures decoded) against a bare JSON parse of the
// same answer plus Cairo/Pango drawing of the same rows; the news list (20 cached items, a read
// list of 500 entries read per row) against bare reads of the read list plus the drawing; the More
// tab against a bare walk of the configuration plus the drawing. Goal: each at most 1.5 times its
// bare side.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Veltrano/media/more/MoreViewController.h"
#include "Veltrano/media/news/WeatherNewsViewController.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/media/webcams/WebCamsTravel.h"
#include "Veltrano/media/webcams/WebcamCell.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "bench/BareScreen.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "tools/feed-server/WebcamFeedGenerator.h"

namespace {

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

double nanos(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double, std::nano>(elapsed).count();
}

// Times `ours` and `bare` in turns and reports their ratio against the goal.
void compare(benchmark::State& state, const std::string& name, const std::function<std::optional<pf::Image>()>& ours,
             const std::function<std::optional<pf::Image>()>& bare) {
    std::chrono::steady_clock::duration oursTime{}, bareTime{};
    std::optional<pf::Image> shot, bareShot;
    for (auto _ : state) {
        // Each side's last picture goes before it draws again, so both find the allocator alike (the
        // side drawing second would otherwise take the memory the first just gave back).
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

std::string webcamAnswer() {
    std::string webcams;
    for (int i = 1; i <= kRows; ++i) {
        if (i > 1) webcams += ",";
        webcams += "{\"id\":" + std::to_string(i) + ",\"title\":\"Webcam " + std::to_string(i) +
                   "\",\"location\":{\"latitude\":52.5,\"longitude\":13.4},\"image\":{\"update\":1782037200}}";
    }
    return "{\"status\":\"OK\",\"result\":{\"webcams\":[" + webcams + "]}}";
}

// The webcam rows as the list shows them: title, last update and picture.
class WebcamRows : public pf::ui::TableViewDataSource {
public:
    std::vector<std::shared_ptr<app::WebCamWCT>> webcams;
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return static_cast<int>(webcams.size()); }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                 const pf::ui::IndexPath& indexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier(app::WebcamCell::kReuseIdentifier);
        if (!cell) cell = std::make_shared<app::WebcamCell>();
        auto& row = dynamic_cast<app::WebcamCell&>(*cell);
        auto& webcam = *webcams[static_cast<std::size_t>(indexPath.row)];
        row.titleLabel().setText(webcam.title().value_or(""));
        row.descriptionLabel().setText("21 Jun 2026, 12:20:00");
        row.myImageView().setImage(webcam.getPreviewImage());
        return cell;
    }
};

void BM_WebcamListFirstRender(benchmark::State& state) {
    prepareSandbox("webcam-list");
    const std::string answer = webcamAnswer();
    const pf::Data body(answer.begin(), answer.end());
    const auto toenail = std::make_shared<const pf::Image>(
        *pf::Image::decode(*tools::WebcamFeedGenerator::picture(18228265, "toenail")));
    const app::WebCamSettings settings{"https://api.example", "https://img.example", "https://www.example", "k", "Cams"};
    WebcamRows rows;
    const auto render = [&]() -> std::optional<pf::Image> {
        auto list = app::WebCamsTravel::parseAnswer(body, settings);
        if (!list) return std::nullopt;
        for (const auto& webcam : *list) webcam->setImageForType(app::WebCamWCT::kToenail, toenail);
        rows.webcams = std::move(*list);
        pf::ui::TableView table(pf::Rect{0, 0, kWidth, kHeight});
        table.setRowHeight(60);
        table.setDataSource(&rows);
        table.layoutIfNeeded();
        auto shot = pf::ui::snapshot(table, kScale);
        table.setDataSource(nullptr);
        return shot;
    };
    std::vector<barescreen::Item> items;
    {
        pf::ui::TableView table(pf::Rect{0, 0, kWidth, kHeight});
        render();
        table.setRowHeight(60);
        table.setDataSource(&rows);
        items = barescreen::gather(table);
        table.setDataSource(nullptr);
    }
    barescreen::Drawer drawer;
    compare(state, "webcam-list", render, [&] {
        auto parsed = nlohmann::json::parse(answer);
        benchmark::DoNotOptimize(parsed);
        return drawer.draw(items, {kWidth, kHeight}, kScale);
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
    std::vector<barescreen::Item> drawn;
    {
        auto list = pf::ui::Storyboard::named("more")->instantiate<app::WeatherNewsViewController>("weatherNewsViewController");
        list->didCompleteDownload(list->service(), pf::Value(items));
        list->view().setFrame({0, 0, kWidth, kHeight});
        drawn = barescreen::gather(list->view());
    }
    barescreen::Drawer drawer;
    compare(state, "news-list", render, [&] {
        for (int i = 0; i < kRows; ++i) {
            auto read = pf::PropertyList::readFile(readList);
            benchmark::DoNotOptimize(read);
        }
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
    std::vector<barescreen::Item> drawn;
    {
        auto more = pf::ui::Storyboard::named("more")->instantiate<app::MoreViewController>("moreViewController");
        more->view().setFrame({0, 0, kWidth, kHeight});
        drawn = barescreen::gather(more->view());
    }
    barescreen::Drawer drawer;
    compare(state, "more-tab", render, [&] {
        std::size_t rows = 0;
        for (const auto& section : *configuration.at("Sections").array())
            for (const auto& entry : *section["Feeds"].array()) rows += entry["type"] != pf::Value("video");
        benchmark::DoNotOptimize(rows);
        return drawer.draw(drawn, {kWidth, kHeight}, kScale);
    });
}

}  // namespace

BENCHMARK(BM_WebcamListFirstRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewsListFirstRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreTabFirstRender)->Unit(benchmark::kMillisecond);
