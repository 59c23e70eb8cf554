#include "platform/graphics/text/FontSet.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <array>
#include <memory>

#include "platform/foundation/Log.h"

namespace pf {
namespace {

// The six files of the core package; the extra package's condensed and light faces stay out.
constexpr std::array<const char*, 6> kCoreFiles{"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",
                                                "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                                "DejaVuSerif.ttf",    "DejaVuSerif-Bold.ttf"};

// A thread's font map goes with its last reference and nothing else: Pango's fontconfig thread may
// still be sorting fonts for it and holds one meanwhile. Changing the map as the thread ends (a new
// configuration empties its caches) would free tables that thread is about to look into.
struct ThreadContext {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;

    ~ThreadContext() {
        if (context) g_object_unref(context);
        if (fontMap) g_object_unref(fontMap);
    }
};

void configureRendering(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("en"));
}

}  // namespace

const FontSet& FontSet::shared() {
    static const FontSet set;
    return set;
}

FontSet::FontSet() : config_(FcConfigCreate()) {
    for (const char* name : kCoreFiles) {
        const std::filesystem::path file = std::filesystem::path(kFontFolder) / name;
        if (!FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(file.c_str()))) {
            Log::write("font set: cannot read " + file.string());
            continue;
        }
        files_.push_back(file);
    }
}

FontSet::~FontSet() { FcConfigDestroy(config_); }

PangoContext* FontSet::contextForThisThread() const {
    thread_local ThreadContext local;
    if (local.context) return local.context;
    local.fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(local.fontMap), config_);
    local.context = pango_font_map_create_context(local.fontMap);
    configureRendering(local.context);
    return local.context;
}

}  // namespace pf
