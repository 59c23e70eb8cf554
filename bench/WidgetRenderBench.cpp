// Layout and rendering of both widgets' entries, against bare Cairo and Pango calls that draw the
// same gradient, bars, texts and images at the same frames.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>
#include <chrono>
#include <map>
#include <functional>

#include "SkyglassWidgetExtension/presentation/provider/WidgetDailyView.h"
#include "SkyglassWidgetExtension/presentation/provider/WidgetView.h"
#include "platform/graphics/text/FontSet.h"
#include "platform/widgetui/ViewLayout.h"
#include "platform/widgetui/ViewRenderer.h"
#include "platform/foundation/Environment.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/Image.h"

namespace {

constexpr double kWidth = pf::WidgetFamilySize::kMediumWidth;
constexpr double kHeight = pf::WidgetFamilySize::kMediumHeight;

widget::Entry sample() {
    return {pf::Date::now(), {}, "Sydney", widget::Now::placeholder(),
            {widget::Hourly::placeholder(), widget::Hourly::placeholder1(), widget::Hourly::placeholder3()},
            {widget::Daily::placeholder(), widget::Daily::placeholder1(), widget::Daily::placeholder2()}};
}

pf::ViewPtr body(bool daily) {
    // The extension's asset catalogue, as the build drew it.
    pf::Environment::current().setResourceRoot(VELTRANO_RESOURCE_ROOT);
    return daily ? widget::WidgetDailyView{sample()}.body() : widget::WidgetView{sample(), ""}.body();
}

// Wall nanoseconds per frame of the bare run, by widget, for the ratio ours reports.
std::array<double, 2> bareNanos{};

double nanosPer(std::chrono::steady_clock::duration elapsed, const benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
}

void visit(const pf::LaidOutView& v, const std::function<void(const pf::LaidOutView&)>& f) {
    f(v);
    for (const auto& c : v.children) visit(c, f);
}

void Ours(benchmark::State& state) {
    const bool daily = state.range(0) != 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto laid = pf::ViewLayout::layOut(body(daily), {kWidth, kHeight});
        auto image = pf::ViewRenderer::render(laid, 2);
        benchmark::DoNotOptimize(image);
    }
    const double ours = nanosPer(std::chrono::steady_clock::now() - start, state);
    if (bareNanos[daily] > 0) state.counters["ratio_to_bare"] = ours / bareNanos[daily];
}

// The same shapes, texts and images at the frames our layout found, drawn directly.
void Bare(benchmark::State& state) {
    const bool daily = state.range(0) != 0;
    const auto laid = pf::ViewLayout::layOut(body(daily), {kWidth, kHeight});
    std::vector<const pf::LaidOutView*> leaves;
    visit(laid, [&](const pf::LaidOutView& v) {
        const auto k = v.view->kind_;
        if (k == pf::View::Kind::text || k == pf::View::Kind::image || k == pf::View::Kind::roundedRectangle) leaves.push_back(&v);
    });
    // The bare side holds its pictures as Cairo surfaces already, as a program of its own would.
    std::map<const pf::LaidOutView*, pf::CairoSurface::Pointer> pictures;
    for (const auto* leaf : leaves) {
        if (leaf->view->picture_) pictures.emplace(leaf, pf::CairoSurface::fromImage(*leaf->view->picture_));
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * 2), static_cast<int>(kHeight * 2));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, kHeight);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.16, 0.45, 0.78);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.07, 0.22, 0.47);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);
        PangoLayout* layout = pango_layout_new(pf::FontSet::shared().contextForThisThread());
        for (const auto* leaf : leaves) {
            const pf::Rect& r = leaf->frame;
            if (leaf->view->kind_ == pf::View::Kind::text) {
                PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 12");
                pango_font_description_set_absolute_size(font, leaf->fontSize.value_or(12) * PANGO_SCALE);
                pango_layout_set_font_description(layout, font);
                pango_layout_set_text(layout, leaf->text.c_str(), -1);
                cairo_move_to(cr, r.x, r.y);
                cairo_set_source_rgb(cr, 1, 1, 1);
                pango_cairo_update_layout(cr, layout);
                pango_cairo_show_layout(cr, layout);
                pango_font_description_free(font);
            } else if (leaf->view->kind_ == pf::View::Kind::image) {
                const auto found = pictures.find(leaf);
                if (found == pictures.end() || !found->second || r.width <= 0 || r.height <= 0) continue;
                const auto& picture = *leaf->view->picture_;
                const double scale = std::min(r.width / picture.width(), r.height / picture.height());
                cairo_save(cr);
                cairo_translate(cr, r.x + (r.width - picture.width() * scale) / 2, r.y + (r.height - picture.height() * scale) / 2);
                cairo_scale(cr, scale, scale);
                cairo_set_source_surface(cr, found->second.get(), 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
            } else {
                cairo_push_group(cr);
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_fill(cr);
                cairo_pop_group_to_source(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_SOFT_LIGHT);
                cairo_paint_with_alpha(cr, 0.3);
                cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            }
        }
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }
    bareNanos[daily] = nanosPer(std::chrono::steady_clock::now() - start, state);
}

// The bare run goes first, so that ours can report the ratio.
BENCHMARK(Bare)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
