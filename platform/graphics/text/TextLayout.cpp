/*
 * Lays attributed text out with Pango inside a box, measures the lines that are shown and draws
 * them with Cairo. Construction does all the layout work: it sets up the Pango layout, settles how
 * many lines fit, then measures them. Drawing reads those results and places each line itself,
 * since Pango is told about justification but not about the other alignments. Pango is given fonts
 * and letter spacing only; colours and strokes are looked up in the text's runs while drawing. A
 * layout is tied to the Pango context of the thread that created it.
 */
#include "platform/graphics/text/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/graphics/text/FontSet.h"

namespace pf {
namespace {

constexpr double kDefaultFontSize = 12;

double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }

// Zero, negative, infinite and NaN sides all mean that the box has no limit in that direction.
bool bounded(double side) { return side > 0 && std::isfinite(side); }

bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle ||
           mode == LineBreakMode::TruncateTail;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
        default: return PANGO_ELLIPSIZE_NONE;
    }
}

Font runFont(const AttributedString::Run& run) {
    return run.attributes.font.value_or(Font::systemFontOfSize(kDefaultFontSize));
}

// The caller releases the list with pango_attr_list_unref. The list takes over each attribute
// inserted, while the font attribute keeps its own copy of the description, which is why that is
// freed at once.
PangoAttrList* attributesOf(const AttributedString& text) {
    PangoAttrList* list = pango_attr_list_new();
    for (const AttributedString::Run& run : text.runs()) {
        const auto start = static_cast<guint>(run.start);
        // Pango's indices are byte offsets with the end left out, the same units as the runs, so
        // no conversion to characters is needed.
        const auto end = static_cast<guint>(run.start + run.length);
        PangoFontDescription* description = runFont(run).makeDescription();
        PangoAttribute* font = pango_attr_font_desc_new(description);
        pango_font_description_free(description);
        font->start_index = start;
        font->end_index = end;
        pango_attr_list_insert(list, font);
        if (run.attributes.kern != 0) {
            PangoAttribute* spacing = pango_attr_letter_spacing_new(static_cast<int>(run.attributes.kern * PANGO_SCALE));
            spacing->start_index = start;
            spacing->end_index = end;
            pango_attr_list_insert(list, spacing);
        }
    }
    return list;
}

// The text's only run when it covers the whole text in one font without letter spacing, on one
// paragraph: an empty line after a break lies past every run and takes the context's font, not
// the run's, so broken text keeps its attribute list.
const AttributedString::Run* plainRun(const AttributedString& text) {
    const std::string& string = text.string();
    // Two runs that look alike still count as two and go through the attribute list.
    if (string.empty() || text.runs().size() != 1) return nullptr;
    const AttributedString::Run& run = text.runs().front();
    if (run.start != 0 || run.length != string.size() || run.attributes.kern != 0) return nullptr;
    for (const std::string_view breaking : {"\n", "\r", "\v", "\f", "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"}) {
        if (string.find(breaking) != std::string::npos) return nullptr;
    }
    return &run;
}

// The share of a line's spare width that goes to its left: a line of 60 centred in a box of 100
// starts at 0.5 * 40 = 20. Justified lines start at the left edge, as Pango has already stretched
// them.
double alignmentFactor(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center: return 0.5;
        case TextAlignment::Right: return 1;
        default: return 0;
    }
}

void setSource(cairo_t* cairo, const Color& color, double alpha) {
    cairo_set_source_rgba(cairo, color.red(), color.green(), color.blue(), color.alpha() * alpha);
}

// One shaped run at the current point: filled, stroked or both, as its attributes say.
void drawRun(cairo_t* cairo, PangoGlyphItem* run, const TextAttributes& attributes, double alpha, bool fill,
             bool stroke) {
    PangoFont* font = run->item->analysis.font;
    const Color foreground = attributes.foregroundColor.value_or(Color::blackColor());
    const double width = attributes.strokeWidth;
    // The plain case draws glyphs directly; whatever needs an outline goes the longer way through
    // a path below.
    if (width == 0 && !stroke) {
        if (!fill) return;
        setSource(cairo, foreground, alpha);
        pango_cairo_show_glyph_string(cairo, font, run->glyphs);
        return;
    }
    const double size = attributes.font ? attributes.font->pointSize() : kDefaultFontSize;
    // A positive width alone means outline only, so the fill is dropped unless the caller asked
    // for a stroke as well. A negative width keeps the fill.
    const bool fills = fill && (width <= 0 || stroke);
    double x = 0, y = 0;
    cairo_get_current_point(cairo, &x, &y);
    cairo_save(cairo);
    // Clearing the path also loses the current point, so the point is read beforehand and set
    // again. The state saved by Cairo does not include the path, and callers must therefore move
    // to a new point before each run.
    cairo_new_path(cairo);
    cairo_move_to(cairo, x, y);
    pango_cairo_glyph_string_path(cairo, font, run->glyphs);
    if (fills) {
        setSource(cairo, foreground, alpha);
        // The path is kept for the stroke, which comes second so that it lies over the fill.
        cairo_fill_preserve(cairo);
    }
    setSource(cairo, attributes.strokeColor.value_or(foreground), alpha);
    // Without a stroke width of its own the run takes the context's line width.
    if (width != 0) cairo_set_line_width(cairo, std::fabs(width) / 100 * size);
    cairo_stroke(cairo);
    cairo_restore(cairo);
}

}  // namespace

// Drops one reference only; layouts made by inBox() share the same Pango layout and hold their
// own.
void TextLayout::LayoutRelease::operator()(PangoLayout* layout) const { g_object_unref(layout); }

TextLayout::Options TextLayout::optionsFor(const AttributedString& text, Options fallback) {
    // A paragraph style replaces both values, even where it holds only its defaults; the remaining
    // options, such as the line limit, stay as the caller gave them.
    if (const std::optional<ParagraphStyle> style = text.paragraphStyle()) {
        fallback.alignment = style->alignment;
        fallback.lineBreakMode = style->lineBreakMode;
    }
    return fallback;
}

TextLayout::TextLayout(const AttributedString& text, const Size& box, const Options& options)
    : text_(text), box_(box), alignment_(options.alignment) {
    // Reads text_ and box_, so both must be set by now.
    layOut(options);
}

// Shares the Pango layout by taking another reference and copies the measured results, so nothing
// is shaped again. Only the box differs, and draw() uses its width to align the lines. The source
// must hold a layout, which inBox() checks first.
TextLayout::TextLayout(const TextLayout& laidOut, const Size& box)
    : text_(laidOut.text_),
      box_(box),
      layout_(static_cast<PangoLayout*>(g_object_ref(laidOut.layout_.get()))),
      alignment_(laidOut.alignment_),
      lines_(laidOut.lines_),
      truncated_(laidOut.truncated_),
      size_(laidOut.size_),
      firstBaseline_(laidOut.firstBaseline_) {}

std::optional<TextLayout> TextLayout::inBox(const Size& box) const {
    // Reuse works only from a layout made without a width limit and shown whole: its lines are
    // then the natural ones, and a box that holds them changes nothing but their alignment.
    // Justified text depends on the width itself. The pointer is null once the object has been
    // moved from.
    if (!layout_ || bounded(box_.width) || truncated_ || alignment_ == TextAlignment::Justified) return std::nullopt;
    // Letter spacing is trimmed at the ends of lines Pango breaks: kept out, to be sure of the widths.
    for (const AttributedString::Run& run : text_.runs()) {
        if (run.attributes.kern != 0) return std::nullopt;
    }
    // Compared in Pango's units, as the width is handed to Pango.
    const long widest = std::lround(size_.width * PANGO_SCALE);
    // The cast cuts off fractions: a width of 50.4 becomes 51609 units, too narrow for a line of
    // 50.5, which is 51712. None tells the caller to lay the text out afresh.
    if (bounded(box.width) && widest > static_cast<int>(box.width * PANGO_SCALE)) return std::nullopt;
    // The small allowance keeps rounding in a computed height from rejecting a box that fits
    // exactly.
    if (bounded(box.height) && size_.height > box.height + 1e-6) return std::nullopt;
    return TextLayout(*this, box);
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

void TextLayout::layOut(const Options& options) {
    layout_.reset(pango_layout_new(FontSet::shared().contextForThisThread()));
    PangoLayout* layout = layout_.get();
    pango_layout_set_text(layout, text_.string().c_str(), static_cast<int>(text_.string().size()));
    if (const AttributedString::Run* run = plainRun(text_)) {
        // One font over the whole text is the layout's own: Pango itemises it without walking an
        // attribute list, into the same runs.
        PangoFontDescription* description = runFont(*run).makeDescription();
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
    } else {
        PangoAttrList* attributes = attributesOf(text_);
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    // Spacing is read from the text's own style, not from the options; zero and negative values
    // leave Pango's spacing alone.
    if (const std::optional<ParagraphStyle> style = text_.paragraphStyle(); style && style->lineSpacing > 0) {
        pango_layout_set_spacing(layout, static_cast<int>(style->lineSpacing * PANGO_SCALE));
    }

    const LineBreakMode mode = options.lineBreakMode;
    const bool singleLine = options.numberOfLines == 1;
    // A single clipped line gets no width, so it is neither wrapped nor shortened here and may run
    // past the box; the check at the end then marks it as truncated.
    const bool wraps = !singleLine || mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap;
    if (bounded(box_.width) && (wraps || truncates(mode))) {
        pango_layout_set_width(layout, static_cast<int>(box_.width * PANGO_SCALE));
        // Word wrapping may still break inside a word that is wider than a whole line.
        pango_layout_set_wrap(layout, mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        // For the wrapping modes this sets no ellipsis: the text wraps and the limit of one line
        // then shows only its first line.
        if (singleLine) pango_layout_set_ellipsize(layout, ellipsizeMode(mode));
        if (options.alignment == TextAlignment::Justified) pango_layout_set_justify(layout, TRUE);
    }

    // The lines that fit: the line limit, then the box's height (at least one line).
    const int total = pango_layout_get_line_count(layout);
    int fit = total;
    if (options.numberOfLines > 0) fit = std::min(fit, options.numberOfLines);
    if (bounded(box_.height)) {
        int byHeight = 0;
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            if (fromPango(logical.y + logical.height) > box_.height + 1e-6 && byHeight > 0) break;
            ++byHeight;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        fit = std::min(fit, byHeight);
    }
    lines_ = std::max(1, fit);
    // Only now is it known that lines are left out, so an ellipsis for a box of several lines is
    // set here, after the first count. Pango shortens lines against a width, hence the last
    // condition.
    if (lines_ < total && truncates(mode) && bounded(box_.width)) {
        pango_layout_set_ellipsize(layout, ellipsizeMode(mode));
        // A negative height is a number of lines per paragraph, not a distance, so text of several
        // paragraphs can still hold more lines than are shown.
        pango_layout_set_height(layout, -lines_);
        // The ellipsis lays the text out again, possibly into fewer lines; the count is read anew
        // because the later loops rely on lines_.
        lines_ = std::min(lines_, pango_layout_get_line_count(layout));
    }
    truncated_ = lines_ < pango_layout_get_line_count(layout) || pango_layout_is_ellipsized(layout);
    // Must follow the final line count, as it measures just that many lines.
    measure();
    if (bounded(box_.width) && size_.width > box_.width + 1e-6) truncated_ = true;
}

void TextLayout::measure() {
    // Pango gives even an empty text one line with a height, so this case is answered before
    // asking it.
    if (text_.empty()) {
        size_ = {0, 0};  // an empty text takes no room
        return;
    }
    PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
    double width = 0, bottom = 0;
    int line = 0;
    firstBaseline_ = fromPango(pango_layout_iter_get_baseline(iter));
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        width = std::max(width, fromPango(logical.width));
        // Overwritten for each line, it ends as the bottom of the last line shown, with the
        // spacing between lines included.
        bottom = fromPango(logical.y + logical.height);
    } while (++line < lines_ && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    size_ = {width, bottom};
}

void TextLayout::draw(cairo_t* cairo, const Point& origin, double alpha) const {
    if (text_.empty()) return;
    // Without a width limit the widest line stands in for the box, so shorter lines are centred or
    // right-aligned against it.
    const double boxWidth = bounded(box_.width) ? box_.width : size_.width;
    const double factor = alignmentFactor(alignment_);
    // Plain runs set the source colour without saving it, so this pair gives the caller's colour
    // back.
    cairo_save(cairo);
    PangoLayoutIter* iter = pango_layout_get_iter(layout_.get());
    int line = 0;
    do {
        PangoLayoutLine* current = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const double baseline = origin.y + fromPango(pango_layout_iter_get_baseline(iter));
        // A line wider than the box makes the spare width negative: 120 centred in 100 starts at
        // -10 and sticks out equally on both sides.
        double x = origin.x + factor * (boxWidth - fromPango(logical.width));
        for (GSList* item = current->runs; item; item = item->next) {
            auto* run = static_cast<PangoGlyphItem*>(item->data);
            // The item's offset is a byte position in the text; the attributes found there apply
            // to the whole shaped run.
            const AttributedString::Run* source = text_.runAt(static_cast<std::size_t>(run->item->offset));
            cairo_move_to(cairo, x, baseline);
            drawRun(cairo, run, source ? source->attributes : TextAttributes{}, alpha, true, false);
            // The pen advances by the glyphs' own widths, since the current point does not survive
            // a stroked run.
            x += fromPango(pango_glyph_string_get_width(run->glyphs));
        }
    } while (++line < lines_ && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    cairo_restore(cairo);
}

void TextLayout::drawFirstLineAtCurrentPoint(cairo_t* cairo, bool fill, bool stroke) const {
    // Without a current point there is no place to start, and nothing is drawn.
    if (text_.empty() || !cairo_has_current_point(cairo)) return;
    double x = 0, y = 0;
    cairo_get_current_point(cairo, &x, &y);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_.get(), 0);
    for (GSList* item = line ? line->runs : nullptr; item; item = item->next) {
        auto* run = static_cast<PangoGlyphItem*>(item->data);
        const AttributedString::Run* source = text_.runAt(static_cast<std::size_t>(run->item->offset));
        // The point is the start of the baseline: the box and the alignment play no part here.
        cairo_move_to(cairo, x, y);
        drawRun(cairo, run, source ? source->attributes : TextAttributes{}, 1, fill, stroke);
        x += fromPango(pango_glyph_string_get_width(run->glyphs));
    }
    // Leaves no current point behind, so the caller must move to a new one before drawing another
    // text this way.
    cairo_new_path(cairo);
}

Rect TextLayout::boundingRect(const AttributedString& text, const Size& constraint, const Options& options) {
    // Uses the same layout steps as drawing, so the measured size matches what draw() shows for
    // equal text, box and options. The rectangle starts at zero whatever the alignment.
    const TextLayout layout(text, constraint, options);
    return {0, 0, layout.size().width, layout.size().height};
}

}  // namespace pf
