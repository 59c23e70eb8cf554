// Scrolling the day screen's 24 hour rows and a table of 15 day rows end to end and back in 100
// steps, each step laid out and snapshotted at scale 2 (cell reuse, filling, layout, drawing;
// the symbol cache warm), against bare Cairo and Pango drawing the same visible rows (background,
// texts, a pre-drawn symbol, separator) onto a bitmap of the same size, in the same iterations.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/forecast/day/WeatherDayCellView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/day/WeatherHourCellView.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/FontSet.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr int kSteps = 100;

// The texts and symbol of one row as the bare drawing shows them.
struct RowPicture {
    std::vector<std::string> texts;
    std::shared_ptr<const pf::Image> symbol;
};

class Days : public pf::ui::TableViewDataSource {
public:
    Days(std::vector<std::shared_ptr<vbase::WSDay>> days, std::shared_ptr<vbase::LocationResult> location)
        : days_(std::move(days)), location_(std::move(location)) {}
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return static_cast<int>(days_.size()); }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                const pf::ui::IndexPath& indexPath) override {
        auto cell = std::dynamic_pointer_cast<app::WeatherDayCellView>(
            table.dequeueReusableCellWithIdentifier(app::WeatherDayCellView::kReuseIdentifier, indexPath));
        cell->setData(days_[static_cast<std::size_t>(indexPath.row)], indexPath.row, location_);
        return cell;
    }

private:
    std::vector<std::shared_ptr<vbase::WSDay>> days_;
    std::shared_ptr<vbase::LocationResult> location_;
};

void showText(cairo_t* cr, PangoFontDescription* font, const std::string& text, double x, double y, double width) {
    PangoLayout* layout = pango_layout_new(pf::FontSet::shared().contextForThisThread());
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// The rows in view at `offset` below `top`, drawn straight.
void drawBare(const std::vector<RowPicture>& rows, const std::vector<pf::CairoSurface::Pointer>& symbols, double top,
              double offset, PangoFontDescription* font) {
    pf::CairoSurface::Pointer surface =
        pf::CairoSurface::create(static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale), false);
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 0, 0.4, 0.75);
    cairo_paint(cr);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const double y = top + static_cast<double>(row) * 60 - offset;
        if (y + 60 < top || y > kHeight) continue;
        cairo_set_source_rgb(cr, 0, 0.31, 0.63);
        cairo_rectangle(cr, 0, y, kWidth, 60);
        cairo_fill(cr);
        if (symbols[row]) {
            cairo_save(cr);
            cairo_translate(cr, 80, y + 8);
            cairo_scale(cr, 1 / kScale, 1 / kScale);
            cairo_set_source_surface(cr, symbols[row].get(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        double x = 8;
        for (const std::string& text : rows[row].texts) {
            showText(cr, font, text, x, y + 20, 50);
            x += 52;
        }
        cairo_set_source_rgb(cr, 0, 0.27, 0.5);
        cairo_rectangle(cr, 0, y + 59.5, kWidth, 0.5);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
}

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

struct Fixture {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "forecast-scroll-bench";
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<vbase::LocationResult> location = weatherbench::locationOf(weatherbench::firstLocationID());

    Fixture() {
        pf::RunLoop::main();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        service = vbase::WeatherService::initWithCustomStorePath(folder / "CDmeteo4.sqlite");
        const std::string feed = weatherbench::feedText(weatherbench::firstLocationID());
        weatherbench::importAndWait(*service, pf::Data(feed.begin(), feed.end()), location);
        pf::RunLoop::main().runUntilIdle();
        app::ForecastStoryboard::registerScenes();
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

std::vector<RowPicture> picturesOf(pf::ui::TableView& table, int rows) {
    std::vector<RowPicture> pictures;
    for (int row = 0; row < rows; ++row) {
        table.scrollToRowAtIndexPath(pf::ui::IndexPath::forRow(row, 0), pf::ui::TableView::ScrollPosition::Middle, false);
        table.layoutIfNeeded();
        RowPicture picture;
        if (auto cell = table.cellForRowAtIndexPath(pf::ui::IndexPath::forRow(row, 0))) {
            for (const auto& view : cell->contentView().subviews()) {
                if (auto* label = dynamic_cast<pf::ui::Label*>(view.get())) picture.texts.push_back(label->text());
                if (auto* image = dynamic_cast<pf::ui::ImageView*>(view.get()); image && image->image() && !picture.symbol) {
                    picture.symbol = image->image();
                }
            }
        }
        pictures.push_back(picture);
    }
    table.setContentOffset({0, 0});
    return pictures;
}

// Scrolls `table` down and back in kSteps steps, snapshotting `root` at each; the bare drawing of
// the same rows runs in the same iterations and is timed apart.
void scrollAndCompare(benchmark::State& state, pf::ui::View& root, pf::ui::TableView& table, int rows, double top) {
    root.layoutIfNeeded();
    const double range = std::max(0.0, rows * 60.0 - table.bounds().height);
    const auto pictures = picturesOf(table, rows);
    std::vector<pf::CairoSurface::Pointer> symbols;
    for (const auto& picture : pictures) symbols.push_back(picture.symbol ? pf::CairoSurface::fromImage(*picture.symbol) : nullptr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 14px");
    std::chrono::steady_clock::duration ours{}, bare{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step) {
            const double along = step < kSteps / 2 ? step : kSteps - step;
            table.setContentOffset({0, range * along / (kSteps / 2)});
            root.layoutIfNeeded();
            std::optional<pf::Image> shot = pf::ui::snapshot(root, kScale);
            benchmark::DoNotOptimize(shot);
        }
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        for (int step = 0; step < kSteps; ++step) {
            const double along = step < kSteps / 2 ? step : kSteps - step;
            drawBare(pictures, symbols, top, range * along / (kSteps / 2), font);
        }
        bare += std::chrono::steady_clock::now() - between;
        state.ResumeTiming();
        ours += between - start;
    }
    pango_font_description_free(font);
    table.setContentOffset({0, 0});
    state.counters["ratio_to_raw"] = nanosPerIteration(ours, state.iterations()) / nanosPerIteration(bare, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

void BM_DayScreenScroll(benchmark::State& state) {
    Fixture fixture;
    auto screen = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                      ->instantiate<app::WeatherDayViewController>(app::WeatherDayViewController::kStoryboardIdentifier);
    screen->setLocation(fixture.location);
    screen->setSelectedDay(1);
    screen->setWs(fixture.service);
    auto window = std::make_shared<pf::ui::Window>(
        std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, kHeight}, kScale, pf::EdgeInsets{20, 0, 0, 0}));
    window->setRootViewController(std::make_shared<pf::ui::NavigationController>(screen));
    window->makeKeyAndVisible();
    pf::RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    const int rows = static_cast<int>(screen->hourData().size());
    scrollAndCompare(state, *window, *screen->tableView, rows, screen->tableView->frame().y);
    state.counters["rows"] = rows;
    window->setRootViewController(nullptr);
}

void BM_DayRowsScroll(benchmark::State& state) {
    Fixture fixture;
    const auto days = fixture.service->weatherDataDaysForRange(
        vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, 15, *pf::TimeZone::named("Europe/Berlin")),
        fixture.location);
    Days source(days, fixture.location);
    auto table = std::make_shared<pf::ui::TableView>(pf::Rect{0, 0, kWidth, kHeight});
    table->setRowHeight(app::WeatherDayCellView::cellHeight());
    table->registerCell(app::WeatherDayCellView::kReuseIdentifier,
                        [](const std::string& identifier) { return std::make_shared<app::WeatherDayCellView>(identifier); });
    table->setDataSource(&source);
    scrollAndCompare(state, *table, *table, static_cast<int>(days.size()), 0);
    state.counters["rows"] = static_cast<double>(days.size());
    table->setDataSource(nullptr);
}

}  // namespace

BENCHMARK(BM_DayScreenScroll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DayRowsScroll)->Unit(benchmark::kMillisecond)->Iterations(3);
