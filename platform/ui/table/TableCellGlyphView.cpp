/*
 * Draws one glyph, fixed at construction, around the centre of the view's bounds. The constructor
 * also decides from the glyph whether the view takes touches. drawRect sets up the shared line
 * style and then branches by glyph, with the two editing circles going through one helper. Only
 * those circles scale with the bounds; the other marks have fixed sizes.
 */
#include "platform/ui/table/TableCellGlyphView.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace pf::ui {
namespace {

const Color kChevronGrey{0.78, 0.78, 0.80};
const Color kDeleteRed{1, 0.23, 0.19};
const Color kInsertGreen{0.2, 0.78, 0.35};
const Color kGripGrey{0.7, 0.7, 0.72};

void drawCircleWithBar(GraphicsContext& context, const Rect& b, const Color& fill, bool cross) {
    // The circle takes 60% of the shorter side, and each arm 28% of the diameter: bounds of 30 by
    // 40 give a diameter of 18 and arms of 5.04 from the centre.
    const double d = std::min(b.width, b.height) * 0.6;
    const Rect circle{b.midX() - d / 2, b.midY() - d / 2, d, d};
    context.setFillColor(fill);
    context.fillEllipse(circle);
    context.setStrokeColor(Color::whiteColor());
    context.setLineWidth(2);
    const double arm = d * 0.28;
    std::vector<Point> segments{{b.midX() - arm, b.midY()}, {b.midX() + arm, b.midY()}};
    // Segments are read as pairs of points, so the upright bar that turns the minus into a plus
    // must add exactly two.
    if (cross) segments.insert(segments.end(), {{b.midX(), b.midY() - arm}, {b.midX(), b.midY() + arm}});
    context.strokeLineSegments(segments);
}

}  // namespace

TableCellGlyphView::TableCellGlyphView(Glyph glyph, const Rect& frame) : View(frame), glyph_(glyph) {
    // Disclosure and checkmark are marks to look at only, so they take no touches of their own.
    setUserInteractionEnabled(glyph == Glyph::Detail || glyph == Glyph::Delete || glyph == Glyph::Insert ||
                              glyph == Glyph::Reorder);
}

void TableCellGlyphView::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    const Rect b = bounds();
    const double cx = b.midX(), cy = b.midY();
    // Colours, widths and line ends set below must not leak into later drawing, so each case
    // leaves by break, not return, to reach the restore.
    context->saveGState();
    context->setLineCap(GraphicsContext::LineCap::Round);
    context->setLineJoin(GraphicsContext::LineJoin::Round);
    switch (glyph_) {
        case Glyph::Disclosure:
            context->setStrokeColor(kChevronGrey);
            context->setLineWidth(2);
            context->beginPath();
            // The chevron is 6 wide and 13 high, its point to the right.
            context->moveTo(cx - 2.5, cy - 6.5);
            context->addLineTo(cx + 3.5, cy);
            context->addLineTo(cx - 2.5, cy + 6.5);
            context->strokePath();
            break;
        case Glyph::Checkmark:
            context->setStrokeColor(tintColor());
            context->setLineWidth(2.5);
            context->beginPath();
            context->moveTo(cx - 7, cy);
            context->addLineTo(cx - 2, cy + 5);
            context->addLineTo(cx + 7, cy - 6);
            context->strokePath();
            break;
        case Glyph::Detail: {
            const double d = 22;
            context->setStrokeColor(tintColor());
            context->setLineWidth(1);
            context->strokeEllipse({cx - d / 2, cy - d / 2, d, d});
            context->setLineWidth(2);
            // With the dot below this makes an "i": the dot spans cy - 7 to cy - 4, and the stem's
            // round end starts at cy - 3.
            context->strokeLineSegments({{cx, cy - 2}, {cx, cy + 6}});
            context->setFillColor(tintColor());
            context->fillEllipse({cx - 1.5, cy - 7, 3, 3});
            break;
        }
        case Glyph::Delete: drawCircleWithBar(*context, b, kDeleteRed, false); break;
        case Glyph::Insert: drawCircleWithBar(*context, b, kInsertGreen, true); break;
        case Glyph::Reorder:
            context->setStrokeColor(kGripGrey);
            context->setLineWidth(1.5);
            // Three bars, 18 long and 5 apart, again as pairs of points.
            context->strokeLineSegments({{cx - 9, cy - 5}, {cx + 9, cy - 5}, {cx - 9, cy}, {cx + 9, cy},
                                         {cx - 9, cy + 5}, {cx + 9, cy + 5}});
            break;
    }
    context->restoreGState();
}

}  // namespace pf::ui
