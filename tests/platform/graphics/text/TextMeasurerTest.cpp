/*
 * Checks that a TextMeasurer, kept for one font and reused, gives exactly the sizes a fresh text
 * layout gives. The layout serves as the reference, so no widths are written down here. Reuse is
 * the point: what one text leaves behind must not change the next.
 */
#include "platform/graphics/text/TextMeasurer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/text/TextLayout.h"

namespace {

using pf::Font;

pf::Size laidOut(const std::string& text, const Font& font) {
    pf::TextAttributes attributes;
    attributes.font = font;
    return pf::TextLayout::boundingRect(pf::AttributedString(text, attributes), {}).size();
}

// One measurer goes through texts of every kind, in turn and again: each size is the text
// layout's, whatever the text before it was.
TEST(TextMeasurerTest, SizesEqualTheTextLayoutsWhateverCameBefore) {
    const std::vector<std::string> texts = {"Berlin", "", "Größe Über Wärme", "two\nlines, the second longer",
                                            "ends in a break\n", "القاهرة", "Sankt Pölten-Land", "W"};
    // Each font gets its own measurer. The second round makes the first text follow the last, and
    // measures each text again after all the others.
    for (const Font& font : {Font::systemFontOfSize(14, Font::Weight::Heavy), Font::systemFontOfSize(11)}) {
        pf::TextMeasurer measurer(font);
        for (int round = 0; round < 2; ++round) {
            for (const std::string& text : texts) {
                const pf::Size expected = laidOut(text, font);
                const pf::Size measured = measurer.sizeOf(text);
                // Equality is exact, so measured sizes can replace laid out ones without shifting
                // anything by a rounding step.
                EXPECT_EQ(measured.width, expected.width) << text << " at " << font.pointSize();
                EXPECT_EQ(measured.height, expected.height) << text << " at " << font.pointSize();
            }
        }
    }
}

TEST(TextMeasurerTest, EmptyTextTakesNoRoom) {
    pf::TextMeasurer measurer(Font::systemFontOfSize(12));
    EXPECT_EQ(measurer.sizeOf(""), (pf::Size{0, 0}));
    EXPECT_GT(measurer.sizeOf("a").width, 0);
}

}  // namespace
