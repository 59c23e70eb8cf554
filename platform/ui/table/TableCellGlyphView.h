#pragma once

#include "platform/ui/view/View.h"

namespace pf::ui {

// The small drawn marks of a table row: accessories (disclosure chevron, checkmark, detail
// button), the editing controls (delete and insert circles) and the reorder grip. Drawn in the
// tint colour where the platform tints them.
class TableCellGlyphView : public View {
public:
    enum class Glyph { Disclosure, Checkmark, Detail, Delete, Insert, Reorder };

    TableCellGlyphView(Glyph glyph, const Rect& frame);

    Glyph glyph() const { return glyph_; }
    void drawRect(const Rect& rect) override;
    void tintColorDidChange() override { setNeedsDisplay(); }

private:
    const Glyph glyph_;
};

}  // namespace pf::ui
