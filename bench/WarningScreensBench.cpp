// The warning screens as a phone draws them at scale 2, each beside a bare side doing the same
// work in the same iterations (the ratio is that of the medians, goal 1.5):
// - the warning list with 7 timeline rows (day and night gradients, level bars, title and time
//   labels) laid out and snapshot, against bare Cairo and Pango drawing the same gradients, bars
//   and labels onto a bitmap of the same size;
// - the warning settings with the 28 warn types (their choices file read, the table laid out and
//   snapshot), against a bare property-list read of the same file and Cairo and Pango drawing the
//   same 28 rows and 7 headers.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/forecast/page/AlertListTableController.h"
#include "Veltrano/forecast/warnings/AlertOverviewCellView.h"
#include "Veltrano/forecast/warnings/SettingsDVAlertsViewController.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/warnings/OVWarnInfoDescriptor.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/text/FontSet.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr double kGoal = 1.5;
constexpr int kTypes = 7;
constexpr int kLevels = 4;

struct World {
    std::shared_ptr<app::DataStore> store;
    std::shared_ptr<vbase::LocationResult> berlin;
    pf::Array alerts;
    fs::path config;
};

World& world() {
    static World made = [] {
        World w;
        const auto sandbox = fs::temp_directory_path() / ("veltrano-warning-screens-bench-" + std::to_string(::getpid()));
        fs::remove_all(sandbox);
        fs::create_directories(sandbox);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(sandbox);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        pf::RunLoop::main();
        fs::create_directories(pf::FileManager::defaultManager().documentsDirectory());
        // The warn types as the text source's archive, so nothing is downloaded.
        pf::Array types;
        for (int type = 1; type <= kTypes; ++type) {
            for (int level = 1; level <= kLevels; ++level) {
                auto text = std::make_shared<vbase::OVWarnInfoDescriptor>();
                text->setWarnId(type);
                text->setSeverity(level);
                text->setTitle("Warning type " + std::to_string(type));
                text->setExtendedTitle("Warning type " + std::to_string(type) + ", level " + std::to_string(level));
                text->setLongDescription("Mind the weather.");
                types.emplace_back(std::static_pointer_cast<pf::Object>(text));
            }
        }
        pf::KeyedArchiver::archiveRootObject(pf::Value(types), vbase::OVAlertInfoProxy::archivePath("en", "en_US"));
        w.store = app::DataStore::create({});
        vbase::OVAlertService::sharedManager().setInfoProxy(std::make_shared<vbase::OVAlertInfoProxy>("en", "en_US"));
        app::ForecastStoryboard::registerScenes();
        w.berlin = std::make_shared<vbase::LocationResult>();
        w.berlin->setUid(18228265);
        w.berlin->setName("Berlin");
        w.berlin->setLatitude(52.53);
        w.berlin->setLongitude(13.38);
        w.berlin->setTimezone(std::string("Europe/Berlin"));
        // Every warning within the list's three days whatever the hour the benchmark runs: they
        // are laid from the start of Berlin's day, not from now.
        pf::Calendar calendar(*pf::TimeZone::named("Europe/Berlin"));
        const double today = calendar.startOfDay(pf::Environment::current().clock().now()).timeIntervalSince1970();
        for (int type = 1; type <= kTypes; ++type) {
            for (int part = 0; part < 2; ++part) {
                auto alert = std::make_shared<vbase::OVAlertDescriptor>();
                alert->setType(type);
                alert->setSeverity(1 + (type + part) % 3);
                alert->setStartDTG(pf::Date(today + (1 + 5 * type + 24 * part) * 3600.0));
                alert->setEndDTG(pf::Date(today + (7 + 5 * type + 24 * part) * 3600.0));
                w.alerts.emplace_back(std::static_pointer_cast<pf::Object>(alert));
            }
        }
        // A stored choice for every warn type, as after a visit of the settings.
        pf::Array entries;
        for (const auto& value : types) {
            pf::Dictionary entry = value.objectAs<vbase::OVWarnInfoDescriptor>()->asDict();
            entry["active"] = pf::Value(std::int64_t{1});
            entries.emplace_back(std::move(entry));
        }
        w.config = pf::FileManager::defaultManager().documentsDirectory() / "AlertConfig.plist";
        pf::PropertyList::writeFile(w.config, pf::Value(entries), pf::PropertyList::Format::XML);
        return w;
    }();
    return made;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void setColour(cairo_t* cr, const pf::Color& colour) {
    cairo_set_source_rgba(cr, colour.red(), colour.green(), colour.blue(), colour.alpha());
}

void text(cairo_t* cr, PangoFontDescription* font, const std::string& shown, double x, double y, double width) {
    PangoLayout* layout = pango_layout_new(pf::FontSet::shared().contextForThisThread());
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, shown.c_str(), static_cast<int>(shown.size()));
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

struct Bitmap {
    pf::CairoSurface::Pointer surface =
        pf::CairoSurface::create(static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale), false);
    cairo_t* cr = cairo_create(surface.get());
    Bitmap() { cairo_scale(cr, kScale, kScale); }
    ~Bitmap() {
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
    }
};

// The list's rows drawn straight: per row three gradient columns of the same stops, the bars, the
// title and the five time labels.
void drawBareList(const World& w, PangoFontDescription* title, PangoFontDescription* small) {
    Bitmap bitmap;
    cairo_t* cr = bitmap.cr;
    setColour(cr, app::Colors::background());
    cairo_paint(cr);
    const pf::Date now = pf::Environment::current().clock().now();
    const pf::Date start = app::AlertOverviewCellView::gradientDayStart(now, *w.berlin);
    const auto stops = app::SunlightGradient::forDrawing(
        app::AlertOverviewCellView::gradientStops(start, start.dateByAddingTimeInterval(86400), *w.berlin));
    const pf::Date origin = app::AlertOverviewCellView::timelineStart(now, *w.berlin);
    const double column = kWidth / 3;
    for (int row = 0; row < kTypes; ++row) {
        const double top = 108 + row * 100.0;
        for (int i = 0; i < 3; ++i) {
            cairo_pattern_t* gradient = cairo_pattern_create_linear(i * column, 0, (i + 1) * column, 0);
            for (std::size_t s = 0; s < stops.colors.size(); ++s) {
                const pf::Color& c = stops.colors[s];
                cairo_pattern_add_color_stop_rgba(gradient, stops.locations[s], c.red(), c.green(), c.blue(), c.alpha());
            }
            cairo_set_source(cr, gradient);
            cairo_rectangle(cr, i * column, top, column, 100);
            cairo_fill(cr);
            cairo_pattern_destroy(gradient);
        }
        cairo_save(cr);
        cairo_rectangle(cr, 0, top, kWidth, 100);
        cairo_clip(cr);
        for (int part = 0; part < 2; ++part) {
            const auto alert = w.alerts[static_cast<std::size_t>(row * 2 + part)].objectAs<vbase::OVAlertDescriptor>();
            const auto frame = app::AlertOverviewCellView::barFrame(*alert, origin, *w.berlin, kWidth, 100);
            if (!frame) continue;
            setColour(cr, app::Colors::alertLevel2());
            cairo_rectangle(cr, frame->x, top, frame->width, frame->height);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        text(cr, title, "Warning type " + std::to_string(row + 1), 12, top + 8, kWidth - 24);
        for (int label = 1; label <= 5; ++label) text(cr, small, label % 2 ? "12:00" : "00:00", kWidth * label / 6 - 30, top + 78, 60);
    }
}

// The settings' rows drawn straight: a header per type and a row per level with its tick.
void drawBareSettings(const pf::Array& entries, PangoFontDescription* header, PangoFontDescription* row) {
    Bitmap bitmap;
    cairo_t* cr = bitmap.cr;
    setColour(cr, app::Colors::background());
    cairo_paint(cr);
    double top = 120;
    std::int64_t type = -1;
    for (const auto& entry : entries) {
        if (top > kHeight) break;
        if (entry["type"].integerValue() != type) {
            type = entry["type"].integerValue().value_or(0);
            setColour(cr, app::Colors::header());
            cairo_rectangle(cr, 0, top, kWidth, 22);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            text(cr, header, entry["title"].stringValue().value_or(""), 15, top + 3, kWidth - 30);
            top += 22;
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, top, kWidth, 44);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        text(cr, row, entry["extendedTitle"].stringValue().value_or(""), 15, top + 12, kWidth - 60);
        setColour(cr, app::Colors::background());
        cairo_move_to(cr, kWidth - 36, top + 22), cairo_line_to(cr, kWidth - 31, top + 27), cairo_line_to(cr, kWidth - 22, top + 16);
        cairo_stroke(cr);
        top += 44;
    }
}

std::shared_ptr<pf::ui::Window> phone() {
    static auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, kHeight}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    return std::make_shared<pf::ui::Window>(screen);
}

void report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& raw) {
    const double ratio = median(ours) / median(raw);
    state.counters["ratio_to_raw"] = ratio;
    state.counters["goal"] = kGoal;
    state.SetLabel(ratio <= kGoal ? "within the goal of 1.5" : "above the goal of 1.5");
}

void BM_WarningListTimelines(benchmark::State& state) {
    World& w = world();
    PangoFontDescription* title = pango_font_description_from_string("DejaVu Sans Bold 16px");
    PangoFontDescription* small = pango_font_description_from_string("DejaVu Sans 11px");
    std::vector<double> ours, raw;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        drawBareList(w, title, small);
        const auto start = Clock::now();
        auto list = pf::ui::Storyboard::named(app::ForecastStoryboard::kAlerts)
                        ->instantiate<app::AlertListTableController>(app::ForecastStoryboard::kAlertList);
        list->setLocation(w.berlin);
        list->setAlerts(w.alerts);
        auto window = phone();
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(list));
        window->layoutIfNeeded();
        auto shot = pf::ui::snapshot(*window, kScale);
        benchmark::DoNotOptimize(shot);
        const auto end = Clock::now();
        if (list->tableView().numberOfRowsInSection(0) != kTypes) state.SkipWithError("not 7 rows");
        window->setRootViewController(nullptr);
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ours.back());
    }
    pango_font_description_free(title);
    pango_font_description_free(small);
    report(state, ours, raw);
}

void BM_WarningSettings(benchmark::State& state) {
    World& w = world();
    PangoFontDescription* header = pango_font_description_from_string("DejaVu Sans Bold 14px");
    PangoFontDescription* row = pango_font_description_from_string("DejaVu Sans 17px");
    std::vector<double> ours, raw;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        const auto file = pf::PropertyList::readFile(w.config);
        drawBareSettings(file && file->array() ? *file->array() : pf::Array{}, header, row);
        const auto start = Clock::now();
        auto settings = std::make_shared<app::SettingsDVAlertsViewController>();
        auto window = phone();
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(settings));
        window->layoutIfNeeded();
        auto shot = pf::ui::snapshot(*window, kScale);
        benchmark::DoNotOptimize(shot);
        const auto end = Clock::now();
        if (settings->descriptorConfig().size() != kTypes * kLevels) state.SkipWithError("not 28 choices");
        window->setRootViewController(nullptr);
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ours.back());
    }
    pango_font_description_free(header);
    pango_font_description_free(row);
    report(state, ours, raw);
}

}  // namespace

BENCHMARK(BM_WarningListTimelines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WarningSettings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
