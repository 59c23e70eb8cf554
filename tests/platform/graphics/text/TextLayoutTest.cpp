/*
 * Checks font metrics and the layout of attributed text: measured sizes, wrapping, line limits,
 * truncation and runs of different fonts. Text is laid out either with boundingRect, which here is
 * given no box to wrap in, or with a TextLayout that takes a box and options and then reports its
 * lines, size and whether anything was left out. Expected heights are derived from the font's own
 * line height. Widths are compared with each other or with the box, because they depend on the
 * glyphs.
 */
#include "platform/graphics/text/TextLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "platform/graphics/text/FontSet.h"
#include "tests/support/ChildProcess.h"

namespace {

using pf::AttributedString;
using pf::Font;
using pf::LineBreakMode;
using pf::Size;
using pf::TextAttributes;
using pf::TextLayout;

// As a box height, 0 stands for no limit and not for a box without room.
constexpr double kUnbounded = 0;

AttributedString text(const std::string& s, double size = 17) {
    TextAttributes attributes;
    attributes.font = Font::systemFontOfSize(size);
    return AttributedString(s, attributes);
}

TEST(FontSetTest, HoldsOnlyTheCoreDejaVuFiles) {
    const auto& files = pf::FontSet::shared().files();
    ASSERT_EQ(files.size(), 6u);
    for (const auto& file : files) {
        EXPECT_EQ(file.parent_path(), pf::FontSet::kFontFolder);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(file.filename().string().rfind("DejaVu", 0), 0u);
        EXPECT_EQ(file.filename().string().find("Condensed"), std::string::npos);
    }
}

// DejaVu Sans has 2048 units to the em, an ascent of 1901 and a descent of 483.
TEST(FontTest, MetricsComeFromTheFontAtSeventyTwoDotsPerInch) {
    const Font font = Font::systemFontOfSize(20);
    EXPECT_NEAR(font.ascender(), 20 * 1901 / 2048.0, 0.02);
    // The descender is negative, as it lies below the baseline. At 20 points it is about -4.72 and
    // the ascender about 18.56, so the line height, their difference, is about 23.28.
    EXPECT_NEAR(font.descender(), -20 * 483 / 2048.0, 0.02);
    EXPECT_NEAR(font.lineHeight(), font.ascender() - font.descender(), 1e-9);
    EXPECT_NEAR(font.capHeight(), 20 * 0.729, 0.1);
    EXPECT_GT(font.capHeight(), font.xHeight());
    EXPECT_TRUE(Font::systemFontOfSize(10, Font::Weight::Semibold).isBold());
    EXPECT_FALSE(Font::systemFontOfSize(10, Font::Weight::Medium).isBold());
    // A size that is not a number becomes 0 instead of spreading through later metrics.
    EXPECT_EQ(Font::systemFontOfSize(NAN).pointSize(), 0);
}

TEST(TextLayoutTest, MeasuresTheSameOnEveryThreadAndLongerTextIsWider) {
    const AttributedString umlauts = text("Größe Über Wärme");
    const pf::Rect here = TextLayout::boundingRect(umlauts, {});
    pf::Rect there;
    std::thread([&] { there = TextLayout::boundingRect(umlauts, {}); }).join();
    // The two rectangles must be exactly equal, not merely close. The thread has been joined, so
    // reading `there` is no race.
    EXPECT_EQ(here, there);
    EXPECT_NEAR(here.height, Font::systemFontOfSize(17).lineHeight(), 0.01);
    EXPECT_GT(TextLayout::boundingRect(text("Größe Über Wärme!"), {}).width, here.width);
    // Empty text has no height either, although one line of any text is a full line high.
    EXPECT_EQ(TextLayout::boundingRect(text(""), {}), pf::Rect{});
}

// The program ends threads just after their layouts, while Pango still sorts fonts for them on its
// own thread, and widens the moments where the two meet; a thread's end that clears its font map
// under that sorting crashes it (a division by zero in a freed hash table).
TEST(TextLayoutTest, ThreadsEndWhilePangoStillSortsTheirFonts) {
    // The program runs as a child process, so a crash turns into an exit status that can be
    // compared and does not take the other tests with it.
    const auto child = testsupport::ChildProcess::run(VELTRANO_PROGRAM_THREADS_END_WHILE_FONTS_ARE_SORTED, {},
                                                      std::chrono::seconds(120));
    EXPECT_EQ(child.describe(), "exit status 0") << child.output;
}

TEST(TextLayoutTest, ANarrowerBoxWrapsIntoMoreLines) {
    const AttributedString sentence = text("Morgen wird es in München sonnig und warm");
    const double oneLine = TextLayout::boundingRect(sentence, {}).width;
    int previous = 1;
    for (const double fraction : {0.8, 0.5, 0.3}) {
        const TextLayout layout(sentence, {oneLine * fraction, kUnbounded}, {});
        EXPECT_GT(layout.lineCount(), previous - (fraction == 0.8 ? 1 : 0)) << fraction;
        // size() is the room the lines take, not the box that was given. The small allowance
        // covers floating-point rounding.
        EXPECT_LE(layout.size().width, oneLine * fraction + 1e-6);
        EXPECT_FALSE(layout.isTruncated());
        previous = layout.lineCount();
    }
    EXPECT_GE(previous, 3);
}

TEST(TextLayoutTest, AWordLongerThanTheBoxBreaksInside) {
    // The word offers no place to break between words, so the layout has to break between letters
    // rather than let the line stick out of the box.
    const TextLayout layout(text("Donaudampfschifffahrt"), {60, kUnbounded}, {});
    EXPECT_GT(layout.lineCount(), 1);
    EXPECT_LE(layout.size().width, 60);
}

TEST(TextLayoutTest, LinesPastTheLimitOrTheHeightAreDroppedOrTruncated) {
    const AttributedString sentence = text("eins zwei drei vier fünf sechs sieben acht neun zehn");
    const double line = Font::systemFontOfSize(17).lineHeight();
    struct Case {
        int numberOfLines;
        double height;
        LineBreakMode mode;
        int lines;
    };
    // The limit comes from the line count or, where that is 0, from the height. Three and a half
    // lines of room hold 3 whole lines, since a part line is dropped. Half a line of room still
    // gives 1, because the first line is kept even when it does not fit.
    for (const Case& c : {Case{2, kUnbounded, LineBreakMode::TruncateTail, 2},
                          Case{2, kUnbounded, LineBreakMode::WordWrap, 2},
                          Case{0, line * 3.5, LineBreakMode::TruncateTail, 3},
                          Case{0, line * 3.5, LineBreakMode::Clip, 3},
                          Case{0, line * 0.5, LineBreakMode::WordWrap, 1}}) {
        const TextLayout layout(sentence, {100, c.height}, {c.numberOfLines, c.mode});
        EXPECT_EQ(layout.lineCount(), c.lines) << c.numberOfLines << " " << c.height;
        // Lines that are dropped without an ellipsis, as with WordWrap and Clip, count as
        // truncated too.
        EXPECT_TRUE(layout.isTruncated());
        EXPECT_NEAR(layout.size().height, c.lines * line, 0.01);
    }
}

TEST(TextLayoutTest, OneLineTruncatesAtItsHeadMiddleOrTailOrIsClipped) {
    const AttributedString sentence = text("Mittwoch, 14. Februar 2024, Nachmittag");
    for (const LineBreakMode mode : {LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle,
                                     LineBreakMode::TruncateTail}) {
        const TextLayout layout(sentence, {120, kUnbounded}, {1, mode});
        EXPECT_EQ(layout.lineCount(), 1);
        EXPECT_TRUE(layout.isTruncated());
        EXPECT_LE(layout.size().width, 120);
    }
    const TextLayout clipped(sentence, {120, kUnbounded}, {1, LineBreakMode::Clip});
    // Clipping does not shorten the line, so isTruncated() is true while the size still exceeds
    // the box. Code that places clipped text must not take this width as the room it will fill.
    EXPECT_TRUE(clipped.isTruncated());
    EXPECT_GT(clipped.size().width, 120);  // the whole line, cut where it is drawn
    const TextLayout fits(text("Mi"), {120, kUnbounded}, {1, LineBreakMode::TruncateTail});
    EXPECT_FALSE(fits.isTruncated());
}

TEST(TextLayoutTest, RunsKeepTheirOwnFonts) {
    AttributedString mixed = text("12", 30);
    mixed.append("°C", TextAttributes{Font::systemFontOfSize(12), {}, {}, 0, 0, {}});
    const pf::Rect both = TextLayout::boundingRect(mixed, {});
    // The tallest run sets the height of the line: the 12 point run fits within the 30 point
    // ascent and descent and adds nothing.
    EXPECT_NEAR(both.height, Font::systemFontOfSize(30).lineHeight(), 0.01);
    // The same characters all at 30 points are wider, which shows that the appended run was not
    // given the first run's font.
    EXPECT_LT(both.width, TextLayout::boundingRect(text("12°C", 30), {}).width);
}

}  // namespace
