// Both widgets' entries built as a view tree, laid out and rendered at scale 2, against a bare
// Cairo and Pango program drawing the same picture: the same gradient, rounded bars (soft light),
// texts (laid out and measured by Pango at every frame, as placing them needs), pictures and
// symbols at the frames our layout found, with groups where a view is translucent, flattened or
// blended, into a picture of the same size and layout handed over as a pf::Image. Each side keeps
// a picture's converted pixels from one frame to the next (ours with the picture). The bare
// program's symbols are its own vector drawing, recorded once from the same shapes and replayed.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "SkyglassWidgetExtension/presentation/provider/WidgetDailyView.h"
#include "SkyglassWidgetExtension/presentation/provider/WidgetView.h"
#include "bench/BareScreen.h"
#include "platform/foundation/Environment.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/text/Font.h"
#include "platform/graphics/text/FontSet.h"
#include "platform/widgetui/SystemSymbols.h"
#include "platform/widgetui/ViewLayout.h"
#include "platform/widgetui/ViewRenderer.h"

namespace {

constexpr double kWidth = pf::WidgetFamilySize::kMediumWidth;
constexpr double kHeight = pf::WidgetFamilySize::kMediumHeight;
// Pixels per point: layout works in points, and both sides scale by this when they render.
constexpr double kScale = 2;

widget::Entry sample() {
    return {pf::Date::now(), {}, "Sydney", widget::Now::placeholder(),
            {widget::Hourly::placeholder(), widget::Hourly::placeholder1(), widget::Hourly::placeholder3()},
            {widget::Daily::placeholder(), widget::Daily::placeholder1(), widget::Daily::placeholder2()}};
}

// Ours calls this inside its timed loop, so making the entry and its view tree counts in each
// frame; Bare calls it once, before its clock starts.
pf::ViewPtr body(bool daily) {
    // The extension's asset catalogue, as the build drew it.
    pf::Environment::current().setResourceRoot(VELTRANO_RESOURCE_ROOT);
    return daily ? widget::WidgetDailyView{sample()}.body() : widget::WidgetView{sample(), ""}.body();
}

// Wall nanoseconds per frame of the bare run, by widget, for the ratio ours reports; and its last
// picture, for the comparison.
std::array<double, 2> bareNanos{};
// Processor seconds per frame of the bare run, not nanoseconds like the wall times above. A 0
// means that the bare run has not happened.
std::array<double, 2> bareCpu{};
std::array<std::optional<pf::Image>, 2> barePictures;

// Spreads the time of the whole run over its frames, so it has to be called after the loop, when
// the count of iterations is complete.
double nanosPer(std::chrono::steady_clock::duration elapsed, const benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
}

void Ours(benchmark::State& state) {
    // The argument picks the widget, 0 for hourly and 1 for daily, and the bool then serves as the
    // index into the arrays of the bare run.
    const bool daily = state.range(0) != 0;
    std::optional<pf::Image> image;
    const double cpuStart = barescreen::processSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto laid = pf::ViewLayout::layOut(body(daily), {kWidth, kHeight});
        image = pf::ViewRenderer::render(laid, kScale);
        benchmark::DoNotOptimize(image);
    }
    const double ours = nanosPer(std::chrono::steady_clock::now() - start, state);
    const double oursCpu = barescreen::processSeconds() - cpuStart;
    // When a filter leaves out the bare run its figures are still 0, and the ratios are dropped
    // instead of dividing by 0.
    if (bareNanos[daily] > 0) state.counters["ratio_to_bare"] = ours / bareNanos[daily];
    // The processor time covers the whole loop and is first brought down to one frame, to match
    // the bare figure.
    if (bareCpu[daily] > 0) state.counters["cpu_ratio"] = oursCpu / static_cast<double>(state.iterations()) / bareCpu[daily];
    if (image && barePictures[daily]) state.counters["same_pixels"] = barescreen::sameShare(*image, *barePictures[daily]);
    // Comes after both clock readings, so writing the pictures does not count in the time.
    barescreen::writePictures(daily ? "widget-daily" : "widget-hourly", image, barePictures[daily]);
}

// The bare program: what it draws, where, in which colour; fonts and symbol shapes made once.
struct Node {
    // A node holds all that a frame needs, copied or shared from the laid-out view, so the bare
    // drawing never goes back to the view tree.
    pf::View::Kind kind = pf::View::Kind::empty;
    pf::Rect frame;
    pf::Color color{0, 0, 0, 1};
    bool group = false;
    double opacity = 1;
    // Left empty for ordinary painting; when set, it applies to the finished group and not to the
    // single shapes in it.
    std::optional<cairo_operator_t> blend;
    std::string text;
    // Pango's description is a C object, so the pointer carries Pango's own free function and
    // copies of a node can share it.
    std::shared_ptr<PangoFontDescription> font;
    std::shared_ptr<const pf::Image> picture;
    bool tinted = false;
    bool fit = false;
    double cornerWidth = 0, cornerHeight = 0;
    std::vector<pf::Color> gradient;
    std::shared_ptr<cairo_surface_t> symbol;
    // A vector may hold the type that is still being defined, which lets the nodes form a tree
    // without pointers.
    std::vector<Node> background, children;
};

// A mode without a case of its own is painted as plain over, so a new blend in a view needs a line
// here for the pictures to match.
cairo_operator_t operatorOf(pf::GraphicsContext::BlendMode mode) {
    using B = pf::GraphicsContext::BlendMode;
    switch (mode) {
        case B::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
        case B::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case B::Screen: return CAIRO_OPERATOR_SCREEN;
        case B::Overlay: return CAIRO_OPERATOR_OVERLAY;
        case B::PlusLighter: return CAIRO_OPERATOR_ADD;
        default: return CAIRO_OPERATOR_OVER;
    }
}

// Copies the laid-out tree recursively. A view without a colour of its own takes the inherited
// one, and passes the result on to its background and children.
Node nodeOf(const pf::LaidOutView& laid, const pf::Color& inherited) {
    const pf::View& v = *laid.view;
    Node node;
    node.kind = v.kind_;
    node.frame = laid.frame;
    node.color = v.foreground_.value_or(inherited);
    node.opacity = v.opacity_;
    // These views must be drawn apart and laid down as one picture. Fading each part by itself
    // would let overlapping parts show through one another.
    node.group = v.opacity_ < 1 || v.flattened_ || v.blend_.has_value();
    if (v.blend_) node.blend = operatorOf(*v.blend_);
    node.text = laid.text;
    if (v.kind_ == pf::View::Kind::text) {
        const bool semibold = v.font_ && v.font_->semibold;
        // Takes the size the layout settled on, which may differ from the one the view asked for,
        // and falls back to the default only when there is none.
        const pf::Font font = pf::Font::systemFontOfSize(laid.fontSize.value_or(pf::ViewMetrics::kDefaultTextSize),
                                                         semibold ? pf::Font::Weight::Semibold : pf::Font::Weight::Regular);
        node.font = std::shared_ptr<PangoFontDescription>(font.makeDescription(), pango_font_description_free);
    }
    node.picture = v.picture_;
    node.tinted = v.template_ || (v.picture_ && v.picture_->renderingMode() == pf::Image::RenderingMode::AlwaysTemplate);
    // A picture that is not resizable also keeps its proportions; only a resizable one without fit
    // is stretched to its frame.
    node.fit = v.fit_ || !v.resizable_;
    node.cornerWidth = v.cornerWidth_;
    node.cornerHeight = v.cornerHeight_;
    node.gradient = v.gradient_;
    if (v.kind_ == pf::View::Kind::image && v.isSymbol_) {
        // The recording covers the view's frame in the coordinates of the whole widget, so
        // replaying it needs no move.
        const cairo_rectangle_t extents{laid.frame.x, laid.frame.y, laid.frame.width, laid.frame.height};
        node.symbol = std::shared_ptr<cairo_surface_t>(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents),
                                                      cairo_surface_destroy);
        cairo_t* cr = cairo_create(node.symbol.get());
        // The colour is recorded with the shapes, so it has to be settled before this point and
        // cannot be changed at replay.
        pf::SystemSymbols::draw(cr, v.imageName_, laid.frame, node.color);
        cairo_destroy(cr);
    }
    for (const auto& b : laid.background) node.background.push_back(nodeOf(b, node.color));
    for (const auto& c : laid.children) node.children.push_back(nodeOf(c, node.color));
    return node;
}

void continuousRoundedRect(cairo_t* cr, const pf::Rect& r, double rx, double ry) {
    // A radius over half the side would make the curves of two corners overlap, so both are cut to
    // half the width and height.
    rx = std::min(rx, r.width / 2);
    ry = std::min(ry, r.height / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    // How far the control points lie from the curve's end towards the corner. With a radius of 10
    // they stop 3.8 short of it; about 0.55 would give a circular arc, so this corner is fuller.
    const double k = 0.62;
    cairo_new_path(cr);
    cairo_move_to(cr, r.x + rx, r.y);
    cairo_line_to(cr, r.maxX() - rx, r.y);
    cairo_curve_to(cr, r.maxX() - rx * (1 - k), r.y, r.maxX(), r.y + ry * (1 - k), r.maxX(), r.y + ry);
    cairo_line_to(cr, r.maxX(), r.maxY() - ry);
    cairo_curve_to(cr, r.maxX(), r.maxY() - ry * (1 - k), r.maxX() - rx * (1 - k), r.maxY(), r.maxX() - rx, r.maxY());
    cairo_line_to(cr, r.x + rx, r.maxY());
    cairo_curve_to(cr, r.x + rx * (1 - k), r.maxY(), r.x, r.maxY() - ry * (1 - k), r.x, r.maxY() - ry);
    cairo_line_to(cr, r.x, r.y + ry);
    cairo_curve_to(cr, r.x, r.y + ry * (1 - k), r.x + rx * (1 - k), r.y, r.x + rx, r.y);
    cairo_close_path(cr);
}

class BareWidget {
public:
    ~BareWidget() {
        // The map holds plain Cairo pointers, each with one reference of its own, and this is the
        // only place that gives them back.
        for (auto& [key, kept] : surfaces_) cairo_surface_destroy(kept.second);
    }

    std::optional<pf::Image> render(const Node& root) {
        // Rounded up, so that a frame with a fraction of a pixel is not cut off at the right or
        // bottom.
        const int width = static_cast<int>(std::ceil(root.frame.width * kScale));
        const int height = static_cast<int>(std::ceil(root.frame.height * kScale));
        pf::Data pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        // Cairo draws straight into pixels, four bytes each and with no padding between rows. The
        // buffer must therefore stay in place until the surface is finished.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        draw(cr, root);
        cairo_destroy(cr);
        // Ends all drawing into the buffer before it is moved into the picture; the surface must
        // not touch it afterwards.
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        return barescreen::pictureOf(std::move(pixels), width, height, kScale);
    }

private:
    // Paints back to front: background, the view itself, then its children. A group gathers all
    // three before opacity and blend are applied once to the whole.
    void draw(cairo_t* cr, const Node& node) {
        if (node.group) cairo_push_group(cr);
        for (const Node& b : node.background) draw(cr, b);
        leaf(cr, node);
        for (const Node& c : node.children) draw(cr, c);
        if (!node.group) return;
        cairo_pop_group_to_source(cr);
        // The operator is set between save and restore, as it would otherwise stay on for the
        // views drawn after this one.
        cairo_save(cr);
        if (node.blend) cairo_set_operator(cr, *node.blend);
        cairo_paint_with_alpha(cr, std::clamp(node.opacity, 0.0, 1.0));
        cairo_restore(cr);
    }

    void leaf(cairo_t* cr, const Node& node) {
        const pf::Rect& r = node.frame;
        const pf::Color& c = node.color;
        switch (node.kind) {
            case pf::View::Kind::text: {
                PangoLayout* layout = pango_layout_new(pf::FontSet::shared().contextForThisThread());
                pango_layout_set_font_description(layout, node.font.get());
                pango_layout_set_text(layout, node.text.c_str(), static_cast<int>(node.text.size()));
                // Pango counts in units of 1/PANGO_SCALE. Half a point is added so that a text as
                // wide as its frame is not shortened by rounding.
                pango_layout_set_width(layout, static_cast<int>((r.width + 0.5) * PANGO_SCALE));
                pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
                int width = 0, height = 0;
                pango_layout_get_size(layout, &width, &height);  // what placing the text needs
                // Keeps the compiler from dropping the sizes, which are not used for the drawing
                // itself.
                benchmark::DoNotOptimize(width + height);
                cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
                cairo_move_to(cr, r.x, r.y);
                pango_cairo_show_layout(cr, layout);
                g_object_unref(layout);
                return;
            }
            case pf::View::Kind::image: {
                if (node.symbol) {
                    // Placed at 0, 0 because the shapes were recorded at their final position.
                    cairo_set_source_surface(cr, node.symbol.get(), 0, 0);
                    cairo_paint(cr);
                    return;
                }
                if (!node.picture || r.width <= 0 || r.height <= 0) return;
                const pf::Image& picture = *node.picture;
                // Looked up by the address of the picture's bytes. A new entry starts with a null
                // surface, which is how the first frame knows that it has to convert.
                auto& [kept, surface] = surfaces_[&picture.bytes()];
                if (!surface) {
                    // Holding the picture keeps its bytes alive, so that the address used as key
                    // cannot pass to another picture while the entry exists.
                    kept = node.picture;
                    surface = barescreen::surfaceOf(picture);
                }
                double sx = r.width / picture.width(), sy = r.height / picture.height();
                // Taking the smaller scale fits the picture inside: one of 20 by 20 in a frame of
                // 40 by 20 gets 2 and 1, and so 1 for both.
                if (node.fit) sx = sy = std::min(sx, sy);
                cairo_save(cr);
                // Centres the picture in the space left over, here (40 - 20) / 2 = 10 points from
                // the left. When it is stretched both shifts are 0.
                cairo_translate(cr, r.x + (r.width - picture.width() * sx) / 2, r.y + (r.height - picture.height() * sy) / 2);
                cairo_scale(cr, sx, sy);
                cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
                cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
                if (node.tinted) {
                    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
                    // Uses only the picture's alpha, as a stencil for the node's colour; the
                    // colours of the picture itself do not appear.
                    cairo_mask(cr, pattern);
                } else {
                    cairo_set_source(cr, pattern);
                    cairo_paint(cr);
                }
                cairo_pattern_destroy(pattern);
                cairo_restore(cr);
                return;
            }
            case pf::View::Kind::roundedRectangle:
                continuousRoundedRect(cr, r, node.cornerWidth, node.cornerHeight);
                cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
                cairo_fill(cr);
                return;
            case pf::View::Kind::linearGradient: {
                if (node.gradient.empty()) return;
                cairo_pattern_t* pattern = cairo_pattern_create_linear(0, r.y, 0, r.maxY());
                // Spaces the stops evenly from 0 to 1, so three of them sit at 0, 0.5 and 1. The
                // lower limit of 1 avoids 0 / 0 for a single colour.
                const double last = static_cast<double>(std::max<std::size_t>(node.gradient.size() - 1, 1));
                for (std::size_t i = 0; i < node.gradient.size(); ++i) {
                    const pf::Color& stop = node.gradient[i];
                    cairo_pattern_add_color_stop_rgba(pattern, static_cast<double>(i) / last, stop.red(), stop.green(),
                                                      stop.blue(), stop.alpha());
                }
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
                cairo_set_source(cr, pattern);
                cairo_fill(cr);
                cairo_pattern_destroy(pattern);
                return;
            }
            // Other kinds paint nothing of their own; draw still goes through their background and
            // children.
            default:
                return;
        }
    }

    // Filled by the first frame and reused by the later ones. Entries stay until the BareWidget
    // goes, so one object has to serve the whole run.
    std::map<const pf::Data*, std::pair<std::shared_ptr<const pf::Image>, cairo_surface_t*>> surfaces_;
};

void Bare(benchmark::State& state) {
    const bool daily = state.range(0) != 0;
    // Layout, fonts and symbol recordings are made here, before the clock starts, so the bare time
    // is that of drawing alone, with Pango's text layout included.
    const Node root = nodeOf(pf::ViewLayout::layOut(body(daily), {kWidth, kHeight}), pf::Color(0, 0, 0, 1));
    BareWidget bare;
    std::optional<pf::Image> image;
    const double cpuStart = barescreen::processSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        image = bare.render(root);
        benchmark::DoNotOptimize(image);
    }
    // The library may call this function several times while it looks for a good iteration count;
    // each call overwrites these figures, so those of the last one remain for Ours.
    bareNanos[daily] = nanosPer(std::chrono::steady_clock::now() - start, state);
    bareCpu[daily] = (barescreen::processSeconds() - cpuStart) / static_cast<double>(state.iterations());
    barePictures[daily] = std::move(image);
}

// The bare run goes first, so that ours can report the ratio.
BENCHMARK(Bare)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// Takes the same arguments as the bare run, so that each widget finds the figures stored under its
// own index.
BENCHMARK(Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
