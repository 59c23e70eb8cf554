// The first picture of the weather page from a stored forecast: the page reads the observation,
// the outlook and the fifteen days from the store, lays out its rows and is drawn as a phone
// screen at scale 2. Beside it, in the same iterations: bare SQLite reading the same rows and
// bare Cairo and Pango drawing the same texts onto a bitmap of the same size. Reports the ratio.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/forecast/page/WeatherPageStoryboard.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/text/FontSet.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;

struct World {
    fs::path sandbox = fs::temp_directory_path() / ("veltrano-page-bench-" + std::to_string(::getpid()));
    fs::path storePath = sandbox / "page.sqlite";
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<app::DataStore> store;
    std::shared_ptr<vbase::LocationResult> location = weatherbench::locationOf(weatherbench::firstLocationID());

    World() {
        pf::RunLoop::main();
        fs::remove_all(sandbox);
        fs::create_directories(sandbox);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(sandbox);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        service = vbase::WeatherService::initWithCustomStorePath(storePath);
        const std::string text = weatherbench::feedText(weatherbench::firstLocationID());
        weatherbench::importAndWait(*service, pf::Data(text.begin(), text.end()), location);
        pf::RunLoop::main().runUntilIdle();
        store = app::DataStore::create({});
        app::WeatherPageStoryboard::registerScenes();
    }
    ~World() { fs::remove_all(sandbox); }
};

World& world() {
    static World made;
    return made;
}

// The page's reads as plain queries: the newest observations, the outlook and the days.
class BareQueries {
public:
    explicit BareQueries(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSObs WHERE uid = ? ORDER BY date DESC LIMIT 5", -1, &obs_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSRange WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY insertDtg DESC LIMIT 15", -1,
                           &ranges_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSDay WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY insertDtg DESC LIMIT 15", -1,
                           &days_, nullptr);
    }
    ~BareQueries() {
        for (sqlite3_stmt* statement : {obs_, ranges_, days_}) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    BareQueries(const BareQueries&) = delete;
    BareQueries& operator=(const BareQueries&) = delete;

    // The texts of the rows read, as the bare drawing shows them.
    std::vector<std::string> run(std::int64_t uid, double now) {
        std::vector<std::string> texts;
        read(obs_, uid, std::nullopt, texts);
        read(ranges_, uid, std::pair{now, now + 18 * 3600.0}, texts);
        read(days_, uid, std::pair{now - 86400, now + 15 * 86400.0}, texts);
        return texts;
    }

private:
    static void read(sqlite3_stmt* statement, std::int64_t uid, std::optional<std::pair<double, double>> range,
                     std::vector<std::string>& texts) {
        sqlite3_bind_int64(statement, 1, uid);
        if (range) {
            sqlite3_bind_double(statement, 2, range->first);
            sqlite3_bind_double(statement, 3, range->second);
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string line;
            for (int i = 0; i < std::min(6, sqlite3_column_count(statement)); ++i) {
                char number[32];
                std::snprintf(number, sizeof number, "%.0f ", sqlite3_column_double(statement, i));
                line += number;
            }
            texts.push_back(std::move(line));
        }
        sqlite3_reset(statement);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* obs_ = nullptr;
    sqlite3_stmt* ranges_ = nullptr;
    sqlite3_stmt* days_ = nullptr;
};

// The rows read drawn straight: a background, then one line of text per 60 points.
void drawBare(const std::vector<std::string>& texts, PangoFontDescription* font) {
    pf::CairoSurface::Pointer surface =
        pf::CairoSurface::create(static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale), false);
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 0, 0.4, 0.75);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    double top = 64;
    for (const auto& text : texts) {
        if (top > kHeight) break;
        PangoLayout* layout = pango_layout_new(pf::FontSet::shared().contextForThisThread());
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        pango_layout_set_width(layout, static_cast<int>((kWidth - 24) * PANGO_SCALE));
        cairo_move_to(cr, 12, top);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        top += 60;
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Each iteration makes a new page (so every read and every cell is the first), shows it in a
// phone window and takes the snapshot; the bare reading and drawing run in the same iteration,
// and the ratio is that of the medians.
void BM_WeatherPageFirstRender(benchmark::State& state) {
    World& w = world();
    BareQueries bare(w.storePath);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 17px");
    auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, kHeight}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    const double now = pf::Date::now().timeIntervalSince1970();
    std::vector<double> ours, raw;
    int rows = 0;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        drawBare(bare.run(w.location->uid()->integerValue(), now), font);
        const auto start = Clock::now();
        auto page = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                        ->instantiate<app::WeatherViewController>(app::WeatherViewController::kStoryboardIdentifier);
        page->setLocation(w.location);
        page->setStore(w.store);
        page->setWs(w.service);
        auto window = std::make_shared<pf::ui::Window>(screen);
        window->setRootViewController(page);
        page->loadData();
        window->layoutIfNeeded();
        auto shot = pf::ui::snapshot(*window, kScale);
        benchmark::DoNotOptimize(shot);
        const auto end = Clock::now();
        rows = page->tableView().numberOfRowsInSection(app::WeatherViewController::DaySection);
        window->setRootViewController(nullptr);
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ours.back());
    }
    pango_font_description_free(font);
    if (rows == 0) state.SkipWithError("the page read no days");
    state.counters["day_rows"] = rows;
    state.counters["ratio_to_raw"] = median(ours) / median(raw);
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_WeatherPageFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
