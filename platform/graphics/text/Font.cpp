/*
 * Describes the system font to Pango and reads its metrics back in points. Each metric accessor
 * loads the font anew through the calling thread's context, so code that needs several figures
 * pays for each call.
 */
#include "platform/graphics/text/Font.h"

#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/text/FontSet.h"

namespace pf {
namespace {

// The font's own figure where its tables have one, else the top of the glyph that defines it.
hb_position_t heightOf(hb_font_t* shaper, hb_ot_metrics_tag_t tag, hb_codepoint_t letter) {
    hb_position_t height = 0;
    if (hb_ot_metrics_get_position(shaper, tag, &height) && height > 0) return height;
    hb_codepoint_t glyph = 0;
    hb_glyph_extents_t extents{};
    // A letter the font lacks, or one without extents, gives a height of 0 rather than an error.
    if (!hb_font_get_nominal_glyph(shaper, letter, &glyph) || !hb_font_get_glyph_extents(shaper, glyph, &extents)) {
        return 0;
    }
    // The bearing is the glyph's top above the baseline, in the shaper's scale like the table's
    // figure, so the caller converts both alike.
    return extents.y_bearing;
}

}  // namespace

Font Font::systemFontOfSize(double pointSize, Weight weight) {
    // NaN, infinite and negative sizes become 0, for which metrics() answers all zeros without
    // loading a font.
    const double size = std::isfinite(pointSize) && pointSize > 0 ? pointSize : 0;
    return Font(size, weight);
}

const std::string& Font::familyName() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string family = FontSet::kSansFamily;
    return family;
}

PangoFontDescription* Font::makeDescription() const {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, FontSet::kSansFamily);
    pango_font_description_set_weight(description, isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in units of the drawing space, whatever the resolution.
    pango_font_description_set_absolute_size(description, std::max(pointSize_, 0.0) * PANGO_SCALE);
    return description;
}

Font::Metrics Font::metrics() const {
    Metrics out;
    if (pointSize_ <= 0) return out;
    PangoContext* context = FontSet::shared().contextForThisThread();
    PangoFontDescription* description = makeDescription();
    PangoFont* font = pango_context_load_font(context, description);
    pango_font_description_free(description);
    if (!font) return out;
    PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
    out.ascender = static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    // Pango gives the descent as a positive distance; negated here, it makes lineHeight() a
    // subtraction that adds the two.
    out.descender = -static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    hb_font_t* shaper = pango_font_get_hb_font(font);
    int xScale = 0, yScale = 0;
    hb_font_get_scale(shaper, &xScale, &yScale);
    if (yScale != 0) {
        // Dividing by the scale gives a share of the font size: a height of three quarters of
        // yScale at 12 points is 9 points.
        out.capHeight = pointSize_ * heightOf(shaper, HB_OT_METRICS_TAG_CAP_HEIGHT, 'H') / yScale;
        out.xHeight = pointSize_ * heightOf(shaper, HB_OT_METRICS_TAG_X_HEIGHT, 'x') / yScale;
    }
    // The shaper belongs to the font, so this reference can go only after the last use of the
    // shaper.
    g_object_unref(font);
    return out;
}

double Font::ascender() const { return metrics().ascender; }
double Font::descender() const { return metrics().descender; }
double Font::lineHeight() const {
    const Metrics m = metrics();
    return m.ascender - m.descender;
}
double Font::capHeight() const { return metrics().capHeight; }
double Font::xHeight() const { return metrics().xHeight; }

}  // namespace pf
