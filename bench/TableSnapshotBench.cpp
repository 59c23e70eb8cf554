// The snapshot of a phone screen showing a table of 50 rows (each a title, a detail line and an
// icon) at scale 2, against bare Cairo and Pango drawing the same rows onto a bitmap of the same
// size, in the same iterations.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/FontSet.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewDataSource.h"

namespace {

constexpr int kRows = 50;
constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr double kIcon = 24;

std::string title(int row) { return "Hour " + std::to_string(row % 24) + ":00"; }
std::string detail(int row) { return std::to_string(row % 30 - 5) + " °C, light rain, wind 12 km/h"; }

// A blue square icon of kIcon points at the scale.
std::shared_ptr<const pf::Image> icon() {
    const int side = static_cast<int>(kIcon * kScale);
    pf::Data pixels(static_cast<std::size_t>(side * side * 4));
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 40;
        pixels[i + 1] = 120;
        pixels[i + 2] = 220;
        pixels[i + 3] = 255;
    }
    auto image = pf::Image::fromPixels(side, side, pf::Image::PixelLayout::RGBA8, static_cast<std::size_t>(side) * 4, pixels);
    image->setScale(kScale);
    return std::make_shared<const pf::Image>(*image);
}

class Hours : public pf::ui::TableViewDataSource {
public:
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return kRows; }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                const pf::ui::IndexPath& indexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Hour");
        if (!cell) cell = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Subtitle, "Hour");
        cell->textLabel().setText(title(indexPath.row));
        cell->detailTextLabel()->setText(detail(indexPath.row));
        cell->imageView().setImage(icon_);
        return cell;
    }

private:
    std::shared_ptr<const pf::Image> icon_ = icon();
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

// The rows in view, drawn straight: background, icon, two lines of text, separator.
void drawBare(cairo_surface_t* iconSurface, PangoFontDescription* titleFont, PangoFontDescription* detailFont) {
    pf::CairoSurface::Pointer surface =
        pf::CairoSurface::create(static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale), false);
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int row = 0; row * 44 < kHeight; ++row) {
        const double top = row * 44.0;
        cairo_save(cr);
        cairo_translate(cr, 15, top + 10);
        cairo_scale(cr, 1 / kScale, 1 / kScale);
        cairo_set_source_surface(cr, iconSurface, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        showText(cr, titleFont, title(row), 54, top + 3, kWidth - 69);
        showText(cr, detailFont, detail(row), 54, top + 24, kWidth - 69);
        cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
        cairo_rectangle(cr, 15, top + 44 - 0.5, kWidth - 15, 0.5);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
}

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

void BM_TableScreenSnapshot(benchmark::State& state) {
    Hours hours;
    auto table = std::make_shared<pf::ui::TableView>(pf::Rect{0, 0, kWidth, kHeight});
    table->setDataSource(&hours);
    table->layoutIfNeeded();
    const auto picture = icon();
    pf::CairoSurface::Pointer iconSurface = pf::CairoSurface::fromImage(*picture);
    PangoFontDescription* titleFont = pango_font_description_from_string("DejaVu Sans 17px");
    PangoFontDescription* detailFont = pango_font_description_from_string("DejaVu Sans 12px");

    std::chrono::steady_clock::duration ours{}, bare{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::optional<pf::Image> shot = pf::ui::snapshot(*table, kScale);
        if (!shot) state.SkipWithError("no snapshot");
        benchmark::DoNotOptimize(shot);
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        drawBare(iconSurface.get(), titleFont, detailFont);
        bare += std::chrono::steady_clock::now() - between;
        state.ResumeTiming();
        ours += between - start;
    }
    pango_font_description_free(titleFont);
    pango_font_description_free(detailFont);
    table->setDataSource(nullptr);
    state.counters["ratio_to_raw"] = nanosPerIteration(ours, state.iterations()) / nanosPerIteration(bare, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_TableScreenSnapshot)->Unit(benchmark::kMillisecond);
