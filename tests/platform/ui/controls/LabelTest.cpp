/*
 * Checks how a Label measures, wraps, shrinks, aligns and draws its text. Expected values come
 * from three places: a TextLayout built directly for the same text, pixels counted in a snapshot,
 * or a second label that reached the same state by another way. The last kind guards the layouts a
 * label keeps between measuring and drawing: a kept layout must never show in a size or a picture.
 * The helpers label, extents, halvedScale and inkBox are shared by the tests that follow them.
 */
#include "platform/ui/controls/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/text/TextLayout.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/Window.h"
#include "tests/support/Pixels.h"

namespace {

using pf::AttributedString;
using pf::Font;
using pf::LineBreakMode;
using pf::Rect;
using pf::Size;
using pf::TextAttributes;
using pf::ui::Label;
using pf::ui::Screen;
using pf::ui::Window;

// The default frame is empty, which is enough for tests that only ask for sizeThatFits. Tests that
// shrink or draw the text pass a real one or set it later.
std::shared_ptr<Label> label(const std::string& text, double fontSize = 17, const Rect& frame = {}) {
    auto made = std::make_shared<Label>(frame);
    made->setFont(Font::systemFontOfSize(fontSize));
    made->setText(text);
    return made;
}

// What Pango measures for the text in that font, unrounded.
Size extents(const std::string& text, double fontSize, double width = 0, int lines = 1) {
    // Callers leave width at 0 and get the full length of the line, even where it is longer than
    // the label under test.
    TextAttributes attributes;
    attributes.font = Font::systemFontOfSize(fontSize);
    const pf::TextLayout layout(AttributedString(text, attributes), {width, 0}, {lines, LineBreakMode::TruncateTail});
    return layout.size();
}

TEST(LabelTest, SizesArePangosExtentsRoundedUpToThePixelGridOfTheScale) {
    for (const double scale : {1.0, 2.0, 3.0}) {
        auto window = std::make_shared<Window>(std::make_shared<Screen>(Rect{0, 0, 320, 480}, scale));
        for (const char* text : {"Wetter", "Größe Übermäßig", "Ärger öffnet die Tür", "ÄÖÜ äöü ß"}) {
            auto l = label(text);
            // Being in the window ties the label to a screen of this scale, and so to the pixel
            // grid it must round to.
            window->addSubview(l);
            const Size fitted = l->sizeThatFits({});
            const Size pango = extents(text, 17);
            // A width of 53.2 at scale 2 is 106.4 pixels, rounded up to 107, so 53.5 points.
            // Rounding up keeps the text from being cut, and the two checks below hold the excess
            // under one pixel.
            EXPECT_DOUBLE_EQ(fitted.width, std::ceil(pango.width * scale) / scale) << text << " at " << scale;
            EXPECT_DOUBLE_EQ(fitted.height, std::ceil(pango.height * scale) / scale) << text << " at " << scale;
            EXPECT_GE(fitted.width, pango.width);
            EXPECT_LT(fitted.width - pango.width, 1 / scale);
            l->sizeToFit();
            EXPECT_EQ(l->bounds().size(), fitted);
        }
    }
    EXPECT_EQ(label("")->sizeThatFits({}), (Size{0, 0}));
}

TEST(LabelTest, ANarrowerWidthAddsLines) {
    auto l = label("Heute Nachmittag ziehen von Westen Schauer und Gewitter über München");
    l->setNumberOfLines(0);
    // One line rounded up to half points, the grid of scale 2.
    const double lineHeight = std::ceil(Font::systemFontOfSize(17).lineHeight() * 2) / 2;
    double previous = 0;
    // Each narrower width must give a greater height than the one before, so the fourth has at
    // least four lines.
    for (const double width : {600.0, 300.0, 180.0, 120.0}) {
        const Size fitted = l->sizeThatFits({width, 0});
        EXPECT_LE(fitted.width, width);
        EXPECT_GT(fitted.height, previous) << width;
        previous = fitted.height;
    }
    // The point subtracted allows for rounding, as lineHeight is rounded for a single line and the
    // label rounds the total.
    EXPECT_GE(previous, 4 * lineHeight - 1);
    l->setNumberOfLines(2);
    // The total is rounded, not each line. With a line height of 20.2, two lines make 40.4 and
    // round to 40.5, whereas two rounded lines would make 41.
    EXPECT_NEAR(l->sizeThatFits({120, 0}).height, std::ceil(2 * Font::systemFontOfSize(17).lineHeight() * 2) / 2, 1e-9);
}

TEST(LabelTest, ShrinkingStopsAtTheMinimumScaleThenTruncates) {
    // The frame is 100 wide and the font size 20; the texts set below grow from one that fits to
    // one that does not fit even at half size.
    auto l = label("", 20, {0, 0, 100, 30});
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.5);

    l->setText("Sonnig");  // fits as it is
    EXPECT_EQ(l->actualScaleFactor(), 1);

    l->setText("Sonnig und warm");  // fits somewhere between half and full size
    const double scale = l->actualScaleFactor();
    EXPECT_GT(scale, 0.5);
    EXPECT_LT(scale, 1);
    // These two checks enclose the scale: at it the text fits, and one hundredth more is already
    // too wide. A label that shrank further than needed would fail the second.
    EXPECT_LE(extents("Sonnig und warm", 20 * scale).width, 100);
    EXPECT_GT(extents("Sonnig und warm", 20 * (scale + 0.01)).width, 100);

    l->setText("Sonnig und warm, am Abend einzelne Gewitter");
    EXPECT_EQ(l->actualScaleFactor(), 0.5);
    // Size 10 is the full size of 20 times the minimum of 0.5. This layout confirms that the text
    // is still too long there, so the label must truncate rather than shrink on.
    const pf::TextLayout drawn(AttributedString(l->text(), TextAttributes{Font::systemFontOfSize(10), {}, {}, 0, 0, {}}),
                               {100, 0}, {1, LineBreakMode::TruncateTail});
    EXPECT_TRUE(drawn.isTruncated());
    EXPECT_LE(l->textRectForBounds(l->bounds(), 1).width, 100);

    l->setAdjustsFontSizeToFitWidth(false);
    EXPECT_EQ(l->actualScaleFactor(), 1);
}

// Full size when the text fits the width as it is, else the largest of 4096 steps between `floor`
// and full size at which it fits, found by halving: what a shrinking label must show, however it
// finds it.
double halvedScale(const AttributedString& text, double fontSize, double width, double floor) {
    // Rebuilds the text run by run with the font at the tried size and keeps the other attributes,
    // so letter spacing stays unscaled. It fits when a single line of the given width is not
    // truncated.
    const auto fits = [&](double scale) {
        AttributedString styled;
        for (const AttributedString::Run& run : text.runs()) {
            TextAttributes attributes = run.attributes;
            attributes.font = Font::systemFontOfSize(fontSize * scale);
            styled.append(text.string().substr(run.start, run.length), attributes);
        }
        return !pf::TextLayout(styled, {width, 0}, {1, LineBreakMode::TruncateTail}).isTruncated();
    };
    // The two ends are settled first: text that fits needs no search, and text too long even at
    // the floor gets the floor and is truncated.
    if (fits(1)) return 1;
    if (!fits(floor)) return floor;
    // From here on fitting always fits and tooLarge never does. Twelve halvings divide the span
    // into 4096 steps; from 0.5 to 1 that is about 0.00012 each. Returning fitting, not the last
    // middle, ensures that the result was tried and fits.
    double fitting = floor, tooLarge = 1;
    for (int step = 0; step < 12; ++step) {
        const double middle = (fitting + tooLarge) / 2;
        (fits(middle) ? fitting : tooLarge) = middle;
    }
    return fitting;
}

TEST(LabelTest, AShrinkingLineTakesTheLargestStepThatFits) {
    TextAttributes spaced;
    spaced.kern = 1.5;
    // The texts cover a long line, umlauts and digits, a single letter, a line break and widened
    // letter spacing.
    const std::vector<AttributedString> texts = {
        AttributedString("Sonnig und warm, am Abend einzelne Gewitter"), AttributedString("Ärger öffnet die Tür: 12°C"),
        AttributedString("W"), AttributedString("Zwei\nZeilen"), AttributedString("gesperrt gesetzt", spaced)};
    for (const AttributedString& text : texts) {
        for (const double width : {3.0, 9.5, 23.0, 37.25, 61.0, 90.0, 151.0, 240.0}) {
            for (const double minimum : {0.0, 0.3}) {
                SCOPED_TRACE(text.string() + " in " + std::to_string(width) + " from " + std::to_string(minimum));
                auto l = label("", 20, {0, 0, width, 30});
                l->setAttributedText(text);
                l->setAdjustsFontSizeToFitWidth(true);
                l->setMinimumScaleFactor(minimum);
                // A minimum of 0 does not allow shrinking to nothing: the floor becomes 1/20,
                // which turns the font of 20 into one of 1 point.
                const double floor = minimum > 0 ? minimum : 1.0 / 20;
                // Compared exactly, so the label must land on the very same step as the halving,
                // not merely close to it.
                EXPECT_EQ(l->actualScaleFactor(), halvedScale(text, 20, width, floor));
            }
        }
    }
}

// The side-menu badge: label size plus padding 12 × 4, at least as wide as high.
Size badgeSize(const std::string& text) {
    const Size fitted = label(text)->sizeThatFits({});
    // A digit 8 wide and 20 high would give 20 wide and 24 high. The larger of the two is taken,
    // so the badge becomes 24 × 24, a circle; a longer text keeps its own width.
    const double height = fitted.height + 4;
    return {std::max(fitted.width + 12, height), height};
}

TEST(LabelTest, ABadgeIsACircleForOneDigitAndACapsuleForThree) {
    const Size seven = badgeSize("7");
    EXPECT_EQ(seven.width, seven.height);
    const Size many = badgeSize("128");
    EXPECT_GT(many.width, many.height);
    EXPECT_EQ(many.height, seven.height);
}

// The box of the pixels with some ink, in device pixels.
Rect inkBox(const pf::Image& image) {
    const pf::Image straight = image.converted(pf::Image::PixelLayout::RGBA8);
    // The bounds start crossed over, so the first inked pixel sets all four. An image without ink
    // leaves them crossed and yields a negative width and height.
    int left = straight.width(), right = -1, top = straight.height(), bottom = -1;
    for (int y = 0; y < straight.height(); ++y) {
        for (int x = 0; x < straight.width(); ++x) {
            // Faint edge pixels below a quarter of full opacity do not widen the box.
            if (testsupport::pixelAt(straight, x, y)[3] < 64) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return {double(left), double(top), double(right - left + 1), double(bottom - top + 1)};
}

TEST(LabelTest, TextStandsCentredVerticallyAndWhereItsAlignmentPutsIt) {
    auto l = label("Wind", 20, {0, 0, 200, 60});
    // The label is 200 points wide, 400 device pixels at scale 2, so its middle is at 200. The
    // limits 8 and 392 each allow 8 pixels between the ink and the edge.
    const double expectedMid = 200;
    for (const pf::TextAlignment alignment :
         {pf::TextAlignment::Left, pf::TextAlignment::Center, pf::TextAlignment::Right}) {
        l->setTextAlignment(alignment);
        const Rect ink = inkBox(*pf::ui::snapshot(*l, 2));
        if (alignment == pf::TextAlignment::Left) {
            EXPECT_LT(ink.x, 8);
        } else if (alignment == pf::TextAlignment::Right) {
            EXPECT_GT(ink.x + ink.width, 392);
        } else {
            EXPECT_NEAR(ink.x + ink.width / 2, expectedMid, 3);
        }
        EXPECT_NEAR(ink.y + ink.height / 2, 60, 8);  // the line's middle: cap letters sit a little high
    }
}

TEST(LabelTest, AttributedRunsKeepTheirColoursAndStrokes) {
    auto l = std::make_shared<Label>(Rect{0, 0, 120, 40});
    TextAttributes outlined;
    outlined.font = Font::boldSystemFontOfSize(30);
    outlined.foregroundColor = pf::Color{1, 1, 1};
    outlined.strokeColor = pf::Color{1, 0, 0};
    // A negative width strokes the outline and still fills the letter, so both white and red must
    // be found; a positive one would leave the inside empty.
    outlined.strokeWidth = -8;
    AttributedString text("HH", outlined);
    TextAttributes blue;
    blue.foregroundColor = pf::Color{0, 0, 1};
    text.append("H", blue);  // the label's font fills in
    l->setAttributedText(text);
    const pf::Image picture = pf::ui::snapshot(*l, 2)->converted(pf::Image::PixelLayout::RGBA8);
    int white = 0, red = 0, blueInk = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const testsupport::Pixel p = testsupport::pixelAt(picture, x, y);
            // Pixels on soft edges blend with the background and are skipped. A remaining pixel
            // can count for one colour at most, because blue needs little red, and white and red
            // differ in green.
            if (p[3] < 250) continue;
            white += p[0] > 240 && p[1] > 240 && p[2] > 240;
            red += p[0] > 240 && p[1] < 16 && p[2] < 16;
            blueInk += p[2] > 240 && p[0] < 16;
        }
    }
    EXPECT_GT(white, 50);
    EXPECT_GT(red, 50);
    EXPECT_GT(blueInk, 20);
}

TEST(LabelTest, AShadowIsACopyOfTheTextAtItsOffset) {
    auto l = label("I", 30, {0, 0, 40, 40});
    l->setTextColor({1, 1, 1});
    l->setShadowColor(pf::Color{0, 0, 0});
    l->setShadowOffset({10, 0});
    // At scale 1 a point is a pixel, so the offset of 10 can be read directly as columns.
    const pf::Image picture = *pf::ui::snapshot(*l, 1);
    const Rect ink = inkBox(picture);
    // The bar of the "I" stands twice: white, then black ten points to the right.
    const int row = static_cast<int>(ink.y + ink.height / 2);
    // -1 means not found yet. Only the first column of each colour is kept, which gives the left
    // edge of the bar and of its shadow.
    int whiteColumn = -1, blackColumn = -1;
    const pf::Image straight = picture.converted(pf::Image::PixelLayout::RGBA8);
    for (int x = 0; x < straight.width(); ++x) {
        const testsupport::Pixel p = testsupport::pixelAt(straight, x, row);
        if (p[3] > 250 && p[0] > 250 && whiteColumn < 0) whiteColumn = x;
        if (p[3] > 250 && p[0] < 5 && blackColumn < 0) blackColumn = x;
    }
    ASSERT_GE(whiteColumn, 0);
    ASSERT_GE(blackColumn, 0);
    EXPECT_NEAR(blackColumn - whiteColumn, 10, 1.5);
}

// A label keeps its text laid out between layout passes and drawings; whatever changes after it
// was shown must show as it does on a label that never kept anything.
TEST(LabelTest, ChangesAfterTheTextWasLaidOutShowInSizesAndPictures) {
    // The change is a function so that the same one can be applied to two labels; what names it in
    // a failure message.
    struct Change {
        const char* what;
        std::function<void(Label&)> apply;
    };
    const std::vector<Change> changes{
        {"text", [](Label& l) { l.setText("Gewitter am Abend mit Hagel"); }},
        {"same text", [](Label& l) { l.setText("Regen und Wind aus Südwest"); }},
        {"font", [](Label& l) { l.setFont(Font::boldSystemFontOfSize(21)); }},
        {"colour", [](Label& l) { l.setTextColor({0.8, 0.1, 0.1, 1}); }},
        {"width", [](Label& l) { l.setFrame({0, 0, 70, 80}); }},
        {"lines", [](Label& l) { l.setNumberOfLines(1); }},
        {"line break", [](Label& l) { l.setLineBreakMode(LineBreakMode::TruncateHead); }},
        {"alignment", [](Label& l) { l.setTextAlignment(pf::TextAlignment::Right); }},
        {"shadow", [](Label& l) {
             l.setShadowColor(pf::Color{0, 0, 1});
             l.setShadowOffset({2, 1});
         }},
        {"shrinking", [](Label& l) {
             l.setNumberOfLines(1);
             l.setAdjustsFontSizeToFitWidth(true);
             l.setMinimumScaleFactor(0.4);
         }},
        {"attributed", [](Label& l) {
             TextAttributes bold;
             bold.font = Font::boldSystemFontOfSize(15);
             AttributedString text("Regen ", bold);
             text.append("und Wind");
             l.setAttributedText(text);
         }},
    };
    // Both labels of a pair start from this state: two lines allowed in a box of 120 × 80.
    const auto made = [] {
        auto l = label("Regen und Wind aus Südwest", 17, {0, 0, 120, 80});
        l->setNumberOfLines(2);
        return l;
    };
    for (const Change& change : changes) {
        auto kept = made();
        // Measuring and drawing before the change gives the label a chance to keep its layouts.
        // Without these two steps it would be as new as the one it is compared with.
        EXPECT_GT(kept->sizeThatFits({}).width, 0);
        ASSERT_TRUE(pf::ui::snapshot(*kept, 2));
        change.apply(*kept);
        // Gets the same change before it was ever measured or drawn, so it has nothing outdated to
        // show.
        auto fresh = made();
        change.apply(*fresh);
        EXPECT_EQ(kept->sizeThatFits({}), fresh->sizeThatFits({})) << change.what;
        // A second, narrower width is asked for so that an answer kept for the first one cannot
        // pass for both.
        EXPECT_EQ(kept->sizeThatFits({50, 0}), fresh->sizeThatFits({50, 0})) << change.what;
        EXPECT_EQ(kept->textRectForBounds(kept->bounds(), 0), fresh->textRectForBounds(fresh->bounds(), 0)) << change.what;
        EXPECT_EQ(kept->actualScaleFactor(), fresh->actualScaleFactor()) << change.what;
        // The pictures must agree byte for byte, without any tolerance.
        EXPECT_EQ(pf::ui::snapshot(*kept, 2)->bytes(), pf::ui::snapshot(*fresh, 2)->bytes()) << change.what;
    }
}

}  // namespace

namespace {

// A label drawn with layouts it kept from measuring, or took from another label, shows what a
// label laid out only for drawing shows: whatever the height of its box and whatever the other
// label showed.
TEST(LabelTest, LayoutsKeptFromMeasuringOrTakenFromAnotherDrawAsLaidOutAnew) {
    const std::string text = "Niederschlagsradar für Europa, alle fünf Minuten, für die letzten vier Stunden.";
    constexpr double kWidth = 150;
    // Takes the text as a parameter so that a case can build a label with other words but the same
    // font and line setting.
    const auto made = [](const std::string& shown) {
        auto l = label(shown, 13);
        l->setNumberOfLines(0);
        return l;
    };
    // The height of 1e6 stands for no limit, so this is the height of the whole text wrapped at
    // 150.
    const double fitted = made(text)->sizeThatFits({kWidth, 1e6}).height;
    struct Case {
        const char* what;
        double height;
        std::function<void(Label& drawn)> prepare;
    };
    // The first three cases reuse the label's own measuring in a box that fits exactly, is 8
    // points too low or has 30 to spare. In the others a second label offers its layouts: once an
    // equal one, then one that differs in colour, text or width. There the drawn label must still
    // show its own.
    const std::vector<Case> cases{
        {"measured, fitted height", fitted, [&](Label& l) { l.sizeThatFits({kWidth, 1e6}); }},
        {"measured, a line cut off", fitted - 8, [&](Label& l) { l.sizeThatFits({kWidth, 1e6}); }},
        {"measured, room to spare", fitted + 30, [&](Label& l) { l.sizeThatFits({kWidth, 1e6}); }},
        {"taken from a twin", fitted, [&](Label& l) {
             auto twin = made(text);
             twin->sizeThatFits({kWidth, 1e6});
             // The twin's last reference in the test goes when this function returns, before the
             // picture is taken, so what was taken over must not depend on it.
             l.shareLayoutsOf(*twin);
         }},
        {"offered by another colour", fitted, [&](Label& l) {
             auto red = made(text);
             red->setTextColor({0.8, 0.1, 0.1, 1});
             red->sizeThatFits({kWidth, 1e6});
             l.shareLayoutsOf(*red);
         }},
        {"offered by another text", fitted, [&](Label& l) {
             auto other = made("Wolken und Niederschlag, weltweit alle drei Stunden für die nächsten zwei Tage.");
             other->sizeThatFits({kWidth, 1e6});
             l.shareLayoutsOf(*other);
         }},
        {"offered at another width", fitted, [&](Label& l) {
             auto twin = made(text);
             // Measured at 110 instead of 150, so the lines break elsewhere and would show if they
             // were used as they are.
             twin->sizeThatFits({kWidth - 40, 1e6});
             l.shareLayoutsOf(*twin);
         }},
    };
    for (const Case& c : cases) {
        auto drawn = made(text);
        // Runs before the frame is set, so the layouts stem from measuring and have to be fitted
        // to the box afterwards.
        c.prepare(*drawn);
        drawn->setFrame({0, 0, kWidth, c.height});
        // Not measured before its snapshot, since that could leave it with a kept layout too. For
        // the same reason the text rectangles are compared only after the pictures.
        auto fresh = made(text);
        fresh->setFrame({0, 0, kWidth, c.height});
        const auto picture = pf::ui::snapshot(*drawn, 2);
        ASSERT_TRUE(picture) << c.what;
        EXPECT_EQ(picture->bytes(), pf::ui::snapshot(*fresh, 2)->bytes()) << c.what;
        EXPECT_EQ(drawn->textRectForBounds(drawn->bounds(), 0), fresh->textRectForBounds(fresh->bounds(), 0)) << c.what;
    }
}

}  // namespace
