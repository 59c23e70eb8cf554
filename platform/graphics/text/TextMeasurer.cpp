#include "platform/graphics/text/TextMeasurer.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/graphics/text/FontSet.h"

namespace pf {
namespace {

double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }

}  // namespace

void TextMeasurer::LayoutRelease::operator()(PangoLayout* layout) const { g_object_unref(layout); }

void TextMeasurer::DescriptionRelease::operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
}

TextMeasurer::TextMeasurer(const Font& font)
    : layout_(pango_layout_new(FontSet::shared().contextForThisThread())), font_(font.makeDescription()) {}

TextMeasurer::~TextMeasurer() = default;
TextMeasurer::TextMeasurer(TextMeasurer&&) noexcept = default;
TextMeasurer& TextMeasurer::operator=(TextMeasurer&&) noexcept = default;

Size TextMeasurer::sizeOf(const std::string& text) {
    if (text.empty()) return {0, 0};
    PangoLayout* layout = layout_.get();
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    // The font over the text's bytes, as a text layout of one run sets it: what lies past them
    // (the empty line after a final break) takes the layout's default, there as here.
    PangoAttrList* attributes = pango_attr_list_new();
    PangoAttribute* attribute = pango_attr_font_desc_new(font_.get());
    attribute->start_index = 0;
    attribute->end_index = static_cast<guint>(text.size());
    pango_attr_list_insert(attributes, attribute);
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    // Line by line, as a text layout measures the lines it shows (all of them here).
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    double width = 0, bottom = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        width = std::max(width, fromPango(logical.width));
        bottom = fromPango(logical.y + logical.height);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return {width, bottom};
}

}  // namespace pf
