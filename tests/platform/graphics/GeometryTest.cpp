/*
 * Checks the arithmetic of transforms, rects and colours against values worked out by hand. The
 * transform tests pin down the order in which combined steps act, the inverse, and the box a rect
 * maps to. The rect tests cover negative sizes, touching edges and insets, and the colour tests go
 * from hue, saturation and brightness to red, green and blue and back. Results that pass through
 * trigonometry or division are compared within a small tolerance, the others mostly exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"

namespace {

using pf::AffineTransform;
using pf::Color;
using pf::Point;
using pf::Rect;

void expectPoint(const Point& actual, const Point& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(AffineTransformTest, APositiveRotationTurnsClockwiseWhenYPointsDown) {
    const AffineTransform quarter = AffineTransform::rotation(std::numbers::pi / 2);
    expectPoint(quarter.apply(Point{1, 0}), {0, 1});  // right turns to down
}

TEST(AffineTransformTest, StepsApplyFirstAndConcatenationKeepsItsOrder) {
    // The receiver acts first: (1, 1) is scaled to (2, 3) and then moved to (12, 3).
    const AffineTransform scaleThenMove = AffineTransform::scale(2, 3).concatenating(AffineTransform::translation(10, 0));
    expectPoint(scaleThenMove.apply(Point{1, 1}), {12, 3});
    // translatedBy: the translation comes first, then the transform it is applied to.
    const AffineTransform moveThenScale = AffineTransform::scale(2, 3).translatedBy(10, 0);
    // Here the move is scaled as well: (1 + 10) × 2 = 22.
    expectPoint(moveThenScale.apply(Point{1, 1}), {22, 3});
}

TEST(AffineTransformTest, InvertsWhatCanBeUndone) {
    // Each chained step acts before those already there, so a point is moved, then scaled, then
    // turned.
    const AffineTransform t = AffineTransform::rotation(0.3).scaledBy(2, 0.5).translatedBy(4, -7);
    const std::optional<AffineTransform> inverse = t.inverted();
    ASSERT_TRUE(inverse);
    expectPoint(inverse->apply(t.apply(Point{3, 5})), {3, 5});
    // A scale of zero sends every x to 0, so the original x cannot be recovered.
    EXPECT_FALSE(AffineTransform::scale(0, 1).inverted());
}

TEST(AffineTransformTest, ARectMapsToTheBoxOfItsCorners) {
    // The corners go to (0, 0), (7.07, 7.07), (-7.07, 7.07) and (0, 14.14), so the box is 14.14
    // wide and starts at -7.07.
    const Rect box = AffineTransform::rotation(std::numbers::pi / 4).apply(Rect{0, 0, 10, 10});
    EXPECT_NEAR(box.width, 10 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(box.minX(), -10 / std::sqrt(2.0), 1e-9);
    // The scale is that of lengths, so the rotation does not reduce it.
    EXPECT_NEAR(AffineTransform::rotation(1).scaledBy(3, 3).xScale(), 3, 1e-12);
}

// Scaled, moved, mirrored and flipped rects: the box is the same whichever corners are tried.
TEST(AffineTransformTest, AnUnturnedRectMapsToTheBoxOfItsCorners) {
    struct Case {
        AffineTransform transform;
        Rect rect;
        Rect box;
    };
    // Boxes come out with positive sizes. Mirroring x turns 1 to 11 into -11 to -1, so the box
    // starts at -11; the rect of size (-4, -6) spans 6 to 10 and 4 to 10 before it is moved by 5.
    // The scale of zero leaves a box without width but keeps its height.
    const Case cases[] = {
        {AffineTransform::translation(3, -4), Rect{1, 2, 10, 20}, Rect{4, -2, 10, 20}},
        {AffineTransform::scale(2, 3).concatenating(AffineTransform::translation(1, 1)), Rect{1, 2, 10, 20},
         Rect{3, 7, 20, 60}},
        {AffineTransform::scale(-1, 1), Rect{1, 2, 10, 20}, Rect{-11, 2, 10, 20}},
        {AffineTransform::scale(1, -2), Rect{1, 2, 10, 20}, Rect{1, -44, 10, 40}},
        {AffineTransform::translation(5, 5), Rect{10, 10, -4, -6}, Rect{11, 9, 4, 6}},
        {AffineTransform::scale(0, 1), Rect{1, 2, 10, 20}, Rect{0, 2, 0, 20}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.transform.apply(c.rect), c.box) << c.box.x << ", " << c.box.y;
    // Moves concatenate to their sum; a move after a scale is not scaled.
    EXPECT_EQ(AffineTransform::translation(1, 2).concatenating(AffineTransform::translation(-3, 5)),
              AffineTransform::translation(-2, 7));
    EXPECT_EQ(AffineTransform::scale(2, 2).concatenating(AffineTransform::translation(1, 1)),
              (AffineTransform{2, 0, 0, 2, 1, 1}));
}

TEST(RectTest, CombinesAndInsetsStandardisedRects) {
    const Rect a{0, 0, 10, 10};
    const Rect flipped{10, 10, -5, -5};  // the square from (5, 5) to (10, 10)
    EXPECT_EQ(a.intersection(flipped), (Rect{5, 5, 5, 5}));
    EXPECT_EQ(a.unionWith(Rect{20, -5, 1, 1}), (Rect{0, -5, 21, 15}));
    EXPECT_FALSE(a.intersects(Rect{10, 0, 5, 5}));  // touching is not intersecting
    // No overlap gives the default rect, not an empty one placed at the common edge.
    EXPECT_EQ(a.intersection(Rect{10, 0, 5, 5}), Rect{});
    EXPECT_EQ(a.insetBy(2, 3), (Rect{2, 3, 6, 4}));
    // Taking 6 from both sides of a width of 10 leaves less than nothing. The result is then an
    // empty rect at the centre, with the height gone too although it was not inset.
    EXPECT_EQ(a.insetBy(6, 0), (Rect{5, 5, 0, 0}));
    // The order is top, left, bottom, right: x = 2, y = 1, width 10 - 2 - 4 = 4, height 10 - 1 - 3
    // = 6.
    EXPECT_EQ(a.inset({1, 2, 3, 4}), (Rect{2, 1, 4, 6}));
    // Grows outwards to whole numbers: x from 0.5 to 2.5 becomes 0 to 3, and y from 1.2 to 3.2
    // becomes 1 to 4.
    EXPECT_EQ((Rect{0.5, 1.2, 2, 2}).integral(), (Rect{0, 1, 3, 3}));
}

TEST(RectTest, TheMaximumEdgesLieOutside) {
    const Rect a{0, 0, 10, 10};
    EXPECT_TRUE(a.contains(Point{0, 0}));
    EXPECT_FALSE(a.contains(Point{10, 5}));
    // A rect may reach the outer edges that a point may not lie on, so a rect contains itself.
    EXPECT_TRUE(a.contains(Rect{0, 0, 10, 10}));
    EXPECT_FALSE((Rect{0, NAN, 1, 1}).isFinite());
}

TEST(ColorTest, HueSaturationAndBrightnessRoundTrip) {
    struct Case {
        double hue, saturation, brightness;
        double red, green, blue;
    };
    // Hue is a fraction of a full turn, so 0 and 1 are both red. For (0.5, 0.5, 0.8) the largest
    // component is the brightness 0.8 and the smallest is 0.8 × (1 - 0.5) = 0.4; halfway round is
    // cyan, so green and blue take the larger.
    const Case cases[] = {
        {0, 1, 1, 1, 0, 0},   {1.0 / 3, 1, 1, 0, 1, 0}, {2.0 / 3, 1, 1, 0, 0, 1},
        {1, 1, 1, 1, 0, 0},   {0.5, 0.5, 0.8, 0.4, 0.8, 0.8}, {0.1, 0, 0.3, 0.3, 0.3, 0.3},
    };
    for (const Case& c : cases) {
        const Color color = Color::colorWithHue(c.hue, c.saturation, c.brightness, 0.5);
        EXPECT_NEAR(color.red(), c.red, 1e-9) << c.hue;
        EXPECT_NEAR(color.green(), c.green, 1e-9) << c.hue;
        EXPECT_NEAR(color.blue(), c.blue, 1e-9) << c.hue;
        EXPECT_EQ(color.alpha(), 0.5);
        const Color::HSB back = color.hsb();
        EXPECT_NEAR(back.brightness, c.brightness, 1e-9);
        // A grey has no hue to recover, so for saturation 0 only the brightness is compared.
        if (c.saturation > 0) {
            EXPECT_NEAR(back.saturation, c.saturation, 1e-9);
            // The remainder makes hue 1 equal to hue 0, whichever of them comes back for red.
            EXPECT_NEAR(std::fmod(back.hue, 1.0), std::fmod(c.hue, 1.0), 1e-9);
        }
    }
}

TEST(ColorTest, WhiteIsAGreyAndAlphaCanBeReplaced) {
    EXPECT_EQ(Color::colorWithWhite(0.75), (Color{0.75, 0.75, 0.75, 1}));
    // The new alpha replaces the old one and is not multiplied with it, which would give 0.1.
    EXPECT_EQ(Color::colorWithWhite(0.8, 0.5).colorWithAlphaComponent(0.2), (Color{0.8, 0.8, 0.8, 0.2}));
}

}  // namespace
