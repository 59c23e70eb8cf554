/*
 * Draws small pictures through a GraphicsContext and checks single device pixels of the result.
 * Most tests hand a lambda to render(), which runs it at scale 2, so drawing is written in points
 * while the checks count pixels, two to a point. Pixel (x, y) therefore samples the point ((x +
 * 0.5) / 2, (y + 0.5) / 2), with y growing downwards. Source pictures, masks and pattern tiles are
 * built from raw bytes, with pixels() covering the straight RGBA ones, so the colour expected at a
 * pixel can be worked out by hand.
 */
#include "platform/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <optional>

#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"
#include "tests/support/Pixels.h"

namespace {

using pf::Color;
using pf::GraphicsContext;
using pf::Image;
using pf::Rect;
using testsupport::Pixel;
using testsupport::pixelAt;
using testsupport::kBluePixel;
using testsupport::kClearPixel;
using testsupport::kRedPixel;
using testsupport::kWhitePixel;
using testsupport::pixelNear;

// A picture of `width` × `height` points at scale 2, drawn by `draw`.
Image render(double width, double height, const std::function<void(GraphicsContext&)>& draw) {
    pf::Error error;
    std::optional<Image> image = pf::ImageRenderer({width, height}, 2).image(draw, &error);
    EXPECT_TRUE(image) << error.description();
    // A failed render is already recorded by the EXPECT above. One transparent pixel stands in for
    // the picture, so callers get an Image and not an optional.
    return image ? *image : *Image::fromPixels(1, 1, Image::PixelLayout::RGBA8, 4, {0, 0, 0, 0});
}

// A picture of raw straight RGBA pixels, for drawing pictures.
Image pixels(int width, int height, const std::vector<Pixel>& values) {
    pf::Data bytes;
    for (const Pixel& p : values) bytes.insert(bytes.end(), {std::uint8_t(p[0]), std::uint8_t(p[1]),
                                                             std::uint8_t(p[2]), std::uint8_t(p[3])});
    // Rows are packed at four bytes a pixel, so a width of 2 gives a row length of 8. `values` has
    // to hold width × height pixels, row by row from the top.
    return *Image::fromPixels(width, height, Image::PixelLayout::RGBA8, 4 * static_cast<std::size_t>(width),
                              std::move(bytes));
}

TEST(GraphicsContextTest, ARendererDrawsInPointsWithYDownAndIsCurrentMeanwhile) {
    GraphicsContext* seen = nullptr;
    const Image image = render(10, 10, [&](GraphicsContext& context) {
        // The pointer is kept only for comparison; the context belongs to the renderer and is not
        // used once the drawing ends.
        seen = GraphicsContext::current();
        EXPECT_EQ(seen, &context);
        context.setFillColor({1, 0, 0});
        context.fillRect({0, 0, 5, 2});
    });
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    EXPECT_EQ(image.width(), 20);
    EXPECT_EQ(image.scale(), 2);
    // The rect of 5 × 2 points covers pixels 0..9 across and 0..3 down. The checks take the last
    // pixel inside and the first one outside in each direction.
    EXPECT_TRUE(pixelNear(image, 0, 0, kRedPixel));
    EXPECT_TRUE(pixelNear(image, 9, 3, kRedPixel));
    EXPECT_TRUE(pixelNear(image, 10, 0, kClearPixel));
    EXPECT_TRUE(pixelNear(image, 0, 4, kClearPixel));
}

TEST(GraphicsContextTest, CapsDecideHowFarALineReachesPastItsEnds) {
    using Cap = GraphicsContext::LineCap;
    // The first element spells out std::pair so that the list's element type can be deduced from
    // it; the bare braces after it then convert to that type.
    for (const auto& [cap, reachesPast] : {std::pair{Cap::Butt, false}, {Cap::Square, true}, {Cap::Round, true}}) {
        const Image image = render(20, 10, [cap = cap](GraphicsContext& context) {
            context.setStrokeColor({1, 1, 1});
            // Square and round caps reach half the line width past the end, here 2 points, from x
            // = 15 to 17. The pixel checked at 31 is centred at x = 15.75, well inside that reach,
            // while a butt cap stops at 15.
            context.setLineWidth(4);
            context.setLineCap(cap);
            context.moveTo(5, 5);
            context.addLineTo(15, 5);
            context.strokePath();
        });
        EXPECT_TRUE(pixelNear(image, 20, 10, kWhitePixel));  // on the line
        // One point past the end, on the line's axis: only square and round caps reach there.
        EXPECT_TRUE(pixelNear(image, 31, 9, reachesPast ? kWhitePixel : kClearPixel)) << static_cast<int>(cap);
    }
}

TEST(GraphicsContextTest, JoinsShapeTheOuterCornerOfAStroke) {
    using Join = GraphicsContext::LineJoin;
    auto corner = [](Join join) {
        return render(20, 20, [join](GraphicsContext& context) {
            context.setStrokeColor({1, 1, 1});
            // Half the width, 3 points, puts the outer edges at y = 7 and x = 13. The bevel runs
            // straight from (10, 7) to (13, 10), and the pixel checked below, centred at (12.75,
            // 7.25), lies outside that edge but inside the miter's corner.
            context.setLineWidth(6);
            context.setLineJoin(join);
            context.moveTo(2, 10);
            context.addLineTo(10, 10);
            context.addLineTo(10, 18);
            context.strokePath();
        });
    };
    // The outer corner at (13, 7): a miter fills it, a bevel cuts it off.
    EXPECT_TRUE(pixelNear(corner(Join::Miter), 25, 14, kWhitePixel));
    EXPECT_TRUE(pixelNear(corner(Join::Bevel), 25, 14, kClearPixel));
}

TEST(GraphicsContextTest, DashesAlternateFromTheirPhase) {
    const Image image = render(20, 4, [](GraphicsContext& context) {
        context.setStrokeColor({1, 1, 1});
        context.setLineWidth(2);
        // The phase uses up half of the first dash, so ink lies at x 0..1 and 3..5 with the gap at
        // 1..3. Without the phase, the pixel checked at 1.5 would still be in the first dash.
        context.setLineDash(1, {2, 2});  // starts one point into the first dash
        context.moveTo(0, 2);
        context.addLineTo(20, 2);
        context.strokePath();
    });
    EXPECT_TRUE(pixelNear(image, 1, 4, kWhitePixel));   // 0.5: dash
    EXPECT_TRUE(pixelNear(image, 3, 4, kClearPixel));   // 1.5: gap
    EXPECT_TRUE(pixelNear(image, 7, 4, kWhitePixel));   // 3.5: dash again
}

TEST(GraphicsContextTest, ArcsCountClockwiseAsWhenYPointsUp) {
    for (const bool clockwise : {false, true}) {
        const Image image = render(20, 20, [clockwise](GraphicsContext& context) {
            context.setFillColor({0, 0, 1});
            // Starting at the centre adds a straight run along y = 10 to the arc's start at (18,
            // 10). It lies on the flat side, so the closed shape is still a plain half disc.
            context.moveTo(10, 10);
            // From the right to the left: through the bottom (growing angles) unless clockwise.
            context.addArc(10, 10, 8, 0, std::numbers::pi, clockwise);
            context.closePath();
            context.fillPath();
        });
        // Pixel row 30 is y = 15.25, below the centre, and row 10 is y = 5.25, above it. Each
        // direction has to fill one half and leave the other clear.
        EXPECT_TRUE(pixelNear(image, 20, 30, clockwise ? kClearPixel : kBluePixel)) << clockwise;
        EXPECT_TRUE(pixelNear(image, 20, 10, clockwise ? kBluePixel : kClearPixel)) << clockwise;
    }
    // Path::addArc reads its flag the opposite way from the context's addArc: true follows growing
    // angles, which run through the bottom when y points down. Code that moves an arc from one to
    // the other has to negate the flag.
    pf::Path path;
    path.addArc({10, 10}, 8, 0, std::numbers::pi, true);  // a path's clockwise is the screen's
    EXPECT_TRUE(path.contains({10, 15}));
    EXPECT_FALSE(path.contains({10, 5}));
}

TEST(GraphicsContextTest, ArcsJoinTheSubPathBeforeThem) {
    // Four quarter arcs from the middle of the right side make one filled disc.
    const Image image = render(20, 20, [](GraphicsContext& context) {
        context.setFillColor({0, 0, 1});
        context.moveTo(18, 10);
        for (int quarter = 0; quarter < 4; ++quarter) {
            // Each arc starts where the last one ended, the first at the moveTo point. Were each a
            // sub-path of its own, it would fill only the sliver between its chord and the curve,
            // and the centre, pixel (20, 20), would stay clear.
            context.addArc(10, 10, 8, quarter * std::numbers::pi / 2, (quarter + 1) * std::numbers::pi / 2, false);
        }
        context.closePath();
        context.fillPath();
    });
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{10, 10}, std::pair{30, 30}, std::pair{30, 10}}) {
        EXPECT_TRUE(pixelNear(image, x, y, kBluePixel)) << x << ", " << y;
    }
}

TEST(GraphicsContextTest, InterpolationQualityChoosesTheSampling) {
    const Image two = *Image::fromPixels(2, 1, Image::PixelLayout::RGB8, 6, pf::Data{255, 0, 0, 0, 0, 255});
    const auto stretched = [&](GraphicsContext::InterpolationQuality quality) {
        return render(10, 1, [&](GraphicsContext& context) {
            context.setInterpolationQuality(quality);
            EXPECT_EQ(context.interpolationQuality(), quality);
            context.drawImageInRect(two, {0, 0, 10, 1});
        });
    };
    // Each source pixel covers 10 device pixels, so pixel 8 lies wholly in the red one and
    // unsmoothed sampling must return it exactly. Linear blending would put its centre, 8.5, at
    // 0.35 of the way between the source centres at 5 and 15, far more than 10 steps from pure
    // red.
    EXPECT_TRUE(pixelNear(stretched(GraphicsContext::InterpolationQuality::None), 8, 0, kRedPixel, 0));
    EXPECT_FALSE(pixelNear(stretched(GraphicsContext::InterpolationQuality::Medium), 8, 0, kRedPixel, 10));
}

TEST(GraphicsContextTest, MaskLetsGreyBrightnessOrAlphaThrough) {
    // Top half white, bottom half black, as the mask lies over the rect in a y-up space.
    const Image grey = *Image::fromPixels(1, 10, Image::PixelLayout::Grey8, 1, pf::Data{255, 255, 255, 255, 255, 0, 0, 0, 0, 0});
    const Image image = render(10, 10, [&](GraphicsContext& context) {
        // These two calls turn the space y up: y now lands at 10 - y from the top. The mask's
        // first row goes to the greatest y, 10, which is the top of the picture, so the white half
        // keeps the top rows.
        context.translate(0, 10);
        context.scale(1, -1);
        // The callback paints the whole rect red, so a clear pixel in the lower half can only come
        // from the mask.
        context.drawMasked(grey, {0, 0, 10, 10}, [&] {
            context.setFillColor({1, 0, 0});
            context.fillRect({0, 0, 10, 10});
        });
    });
    EXPECT_TRUE(pixelNear(image, 10, 2, kRedPixel));
    EXPECT_TRUE(pixelNear(image, 10, 18, kClearPixel));
}

TEST(GraphicsContextTest, ClipsTransformsAndRestoresWithTheState) {
    Rect clipBox;
    const Image image = render(20, 20, [&](GraphicsContext& context) {
        context.saveGState();
        context.clipToRect({0, 0, 10, 10});
        context.translate(10, 0);
        // The box is given in the space current at the call, not the one the clip was set in.
        // After moving 10 to the right, the clip's x range 0..10 reads as -10..0.
        clipBox = context.clipBoundingBox();
        context.rotate(std::numbers::pi / 2);  // x now points down, y to the left
        context.setFillColor({1, 0, 0});
        context.fillRect({0, 0, 20, 5});  // covers x 5..10, y 0..20 before the clip
        context.restoreGState();
        // This rect lies outside the old clip and is placed without the old translation, so it
        // shows at (15, 15) only if the restore brought back the clip and the transform as well as
        // the colour.
        context.fillRect({15, 15, 5, 5});  // black: the red fill colour went with the state
    });
    EXPECT_EQ(clipBox, (Rect{-10, 0, 10, 10}));
    EXPECT_TRUE(pixelNear(image, 14, 4, kRedPixel));
    EXPECT_TRUE(pixelNear(image, 14, 24, kClearPixel));  // cut by the clip
    // The point (2.25, 2.25) is inside the clip but left of the turned rect, so this checks the
    // rotation and not the clip.
    EXPECT_TRUE(pixelNear(image, 4, 4, kClearPixel));
    EXPECT_TRUE(pixelNear(image, 36, 36, {0, 0, 0, 255}));
}

TEST(GraphicsContextTest, WithoutAntialiasingEdgesArePixelsOnOrOff) {
    for (const bool antialias : {true, false}) {
        const Image image = render(4, 4, [antialias](GraphicsContext& context) {
            context.setShouldAntialias(antialias);
            context.setFillColor({1, 1, 1});
            context.fillRect({0, 0, 1.25, 4});  // 2.5 pixels
        });
        const int edge = pixelAt(image, 2, 0)[3];
        if (antialias) {
            // The edge at 2.5 pixels covers half of pixel 2, hence an alpha of about 255 / 2.
            EXPECT_NEAR(edge, 128, 2);
        } else {
            // The edge runs exactly through the centre of pixel 2, so either answer is accepted;
            // only a partial alpha is wrong.
            EXPECT_TRUE(edge == 0 || edge == 255) << edge;
        }
    }
}

TEST(GraphicsContextTest, LinearGradientsBlendBetweenTheirStopsAndStopAtTheirEnds) {
    const pf::Gradient gradient({{1, 0, 0}, {0, 0, 1}});
    const Image image = render(100, 10, [&](GraphicsContext& context) {
        context.drawLinearGradient(gradient, {0, 0}, {80, 0});
    });
    for (const double fraction : {0.25, 0.5, 0.75}) {
        const int x = static_cast<int>(fraction * 160) - 1;  // the pixel whose centre lies at the fraction
        // The colour is worked from the pixel's real centre, half a pixel short of the fraction.
        // For 0.25, x is 39 and f = 39.5 / 160 = 0.247, which gives red 192 and blue 63.
        const double f = (x + 0.5) / 160;
        const Pixel expected{static_cast<int>(std::lround(255 * (1 - f))), 0, static_cast<int>(std::lround(255 * f)),
                             255};
        EXPECT_TRUE(pixelNear(image, x, 5, expected, 2)) << fraction;
    }
    EXPECT_TRUE(pixelNear(image, 170, 5, kClearPixel));  // past the end without the option

    const Image padded = render(100, 10, [&](GraphicsContext& context) {
        // With this option the last stop's colour runs on past x = 80, so pixel 170, centred at
        // 85.25, turns from clear to blue.
        context.drawLinearGradient(gradient, {0, 0}, {80, 0}, GraphicsContext::DrawsAfterEndLocation);
    });
    EXPECT_TRUE(pixelNear(padded, 170, 5, kBluePixel));
}

TEST(GraphicsContextTest, GradientsWithoutPaddingPaintAtEveryScaleAndDirection) {
    const pf::Gradient gradient({{1, 0, 0}, {0, 0, 1}});
    for (const double scale : {1.0, 2.0, 3.0}) {
        for (const bool vertical : {false, true}) {
            pf::Error error;
            // The renderer is called directly because render() is fixed at scale 2.
            const std::optional<Image> image = pf::ImageRenderer({40, 40}, scale).image(
                [&](GraphicsContext& context) {
                    context.drawLinearGradient(gradient, {0, 0}, vertical ? pf::Point{0, 40} : pf::Point{40, 0});
                },
                &error);
            // ASSERT leaves the test here on failure, since the optional is dereferenced below.
            ASSERT_TRUE(image) << error.description();
            const int middle = static_cast<int>(20 * scale);
            // The gradient spans the whole picture, so its middle has to be fully opaque whatever
            // the scale or direction.
            EXPECT_EQ(pixelAt(*image, middle, middle)[3], 255) << "scale " << scale << (vertical ? " vertical" : "");
        }
    }
}

TEST(GraphicsContextTest, PicturesStandUprightInRectsTurnedByTheirOrientation) {
    // Two pixels side by side: red, then blue. Turned right, the red one is on top.
    Image image = pixels(2, 1, {kRedPixel, kBluePixel});
    image.setOrientation(Image::Orientation::Right);
    EXPECT_EQ(image.size(), (pf::Size{1, 2}));
    const Image drawn = render(1, 2, [&](GraphicsContext& context) { context.drawImageInRect(image, {0, 0, 1, 2}); });
    // The two source pixels cover two device rows each. Reading the outermost rows, 0 and 3, keeps
    // clear of the seam, where smooth sampling may mix the colours.
    EXPECT_TRUE(pixelNear(drawn, 1, 0, kRedPixel, 8));
    EXPECT_TRUE(pixelNear(drawn, 1, 3, kBluePixel, 8));

    // Only the orientation changes, not the bytes. The picture is two points wide again, and red,
    // first in memory, is now drawn on the right.
    image.setOrientation(Image::Orientation::UpMirrored);
    const Image mirrored = render(2, 1, [&](GraphicsContext& context) { context.drawImageInRect(image, {0, 0, 2, 1}); });
    EXPECT_TRUE(pixelNear(mirrored, 0, 1, kBluePixel, 8));
    EXPECT_TRUE(pixelNear(mirrored, 3, 1, kRedPixel, 8));
}

TEST(GraphicsContextTest, TheLowLevelPictureCallPutsTheFirstRowAtTheGreatestY) {
    const Image twoRows = pixels(1, 2, {kRedPixel, kBluePixel});
    // Unlike drawImageInRect, drawImage lays rows out for a y-up space, so in the renderer's
    // y-down space the picture comes out upside down.
    const Image drawn = render(1, 2, [&](GraphicsContext& context) { context.drawImage(twoRows, {0, 0, 1, 2}); });
    EXPECT_TRUE(pixelNear(drawn, 0, 3, kRedPixel, 8));  // y down: the greatest y is the bottom
    EXPECT_TRUE(pixelNear(drawn, 0, 0, kBluePixel, 8));
}

TEST(GraphicsContextTest, ShadowsFollowTheShapeAtTheirOffset) {
    const Image image = render(20, 20, [](GraphicsContext& context) {
        // With no blur the shadow is the rect moved to 5..15 in both directions. Pixel 25 (12.75)
        // sees the shadow alone, at alpha 0.5 × 255 ≈ 128, and pixel 35 (17.75) lies past it.
        context.setShadow({5, 5}, 0, Color{0, 0, 0, 0.5});
        context.setFillColor({1, 1, 1});
        context.fillRect({0, 0, 10, 10});
    });
    EXPECT_TRUE(pixelNear(image, 5, 5, kWhitePixel));
    EXPECT_TRUE(pixelNear(image, 25, 25, {0, 0, 0, 128}));  // shadow only
    EXPECT_TRUE(pixelNear(image, 35, 35, kClearPixel));
}

TEST(GraphicsContextTest, PatternColoursRepeatTheirPictureFromTheOrigin) {
    Image twoPixels = pixels(2, 1, {kRedPixel, kBluePixel});
    twoPixels.setScale(2);  // one point by half a point: its pixels meet the device's one to one
    auto tile = std::make_shared<const Image>(twoPixels);
    const Image image = render(4, 1, [&](GraphicsContext& context) {
        context.setFillColor(Color::colorWithPatternImage(tile).colorWithAlphaComponent(0.5));
        context.fillRect({0, 0, 4, 1});
    });
    // The tile is two device pixels wide and one high, so even columns are red and odd ones blue
    // in every row; pixel (1, 1) also shows the repeat downwards. The alpha component halves the
    // pattern's opacity to 128 without changing its colours.
    EXPECT_TRUE(pixelNear(image, 0, 0, {255, 0, 0, 128}));
    EXPECT_TRUE(pixelNear(image, 1, 1, {0, 0, 255, 128}));
    EXPECT_TRUE(pixelNear(image, 6, 0, {255, 0, 0, 128}));
}

// A pattern made for a finer screen is averaged down to the device's pixels, and one drawn a
// fraction of a pixel off the grid stays crisp (its phase moves to the nearest pixel) instead of
// smearing every pixel into its neighbour.
TEST(GraphicsContextTest, PatternColoursMeetTheDevicePixelGrid) {
    Image checker = pixels(2, 2, {kRedPixel, kBluePixel, kBluePixel, kRedPixel});
    checker.setScale(4);  // half a point square: one device pixel at the renderer's scale of 2
    auto fine = std::make_shared<const Image>(checker);
    const Image shrunk = render(2, 1, [&](GraphicsContext& context) {
        context.setFillColor(Color::colorWithPatternImage(fine));
        context.fillRect({0, 0, 2, 1});
    });
    // Each device pixel covers a whole tile of two red and two blue source pixels, which averages
    // to 128, 0, 128. Sampling a single source pixel would give pure red or blue.
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(pixelNear(shrunk, x, 1, {128, 0, 128, 255})) << x;

    Image twoPixels = pixels(2, 1, {kRedPixel, kBluePixel});
    twoPixels.setScale(2);
    auto tile = std::make_shared<const Image>(twoPixels);
    const Image offGrid = render(4, 1, [&](GraphicsContext& context) {
        context.translate(0.2, 0);  // 0.4 of a device pixel
        context.setFillColor(Color::colorWithPatternImage(tile));
        // The rect starts at -1 so that after the shift it still covers the full width, from -0.8
        // to 4.2 points.
        context.fillRect({-1, 0, 5, 1});
    });
    // The phase of 0.4 pixels moves to the nearest whole pixel, 0, so the colours alternate as if
    // nothing had been shifted.
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(pixelNear(offGrid, x, 0, x % 2 ? kBluePixel : kRedPixel)) << x;
}

TEST(GraphicsContextTest, LowLevelTextHangsFromItsBaselineUnlessTheTextMatrixFlipsIt) {
    // Draws an H with its baseline at y = 20, pixel row 40, and counts the well-covered pixels
    // above and below that row. `end` receives the text position after drawing.
    auto inkRows = [](const pf::AffineTransform& textMatrix, pf::Point* end) {
        const Image image = render(40, 40, [&](GraphicsContext& context) {
            context.setTextMatrix(textMatrix);
            context.setFont(pf::Font::boldSystemFontOfSize(16));
            context.setFillColor({1, 1, 1});
            context.showTextAtPoint(2, 20, "H");
            *end = context.textPosition();
        });
        const Image straight = image.converted(Image::PixelLayout::RGBA8);  // read once, not per pixel
        int above = 0, below = 0;
        for (int y = 0; y < straight.height(); ++y) {
            for (int x = 0; x < straight.width(); ++x) {
                // The conditional picks one of the two counters itself, not a copy, so the
                // increment lands in `above` or `below`.
                if (pixelAt(straight, x, y)[3] > 128) (y < 40 ? above : below)++;
            }
        }
        return std::pair{above, below};
    };
    pf::Point end;
    // Flipping y in the text matrix cancels the y-down space, so the letter stands upright on its
    // baseline.
    const auto [upAbove, upBelow] = inkRows(pf::AffineTransform::scale(1, -1), &end);
    EXPECT_GT(upAbove, 0);
    EXPECT_EQ(upBelow, 0);
    EXPECT_GT(end.x, 2 + 8);  // the position moved on by the letter's width
    EXPECT_EQ(end.y, 20);
    // This call overwrites `end`, so the checks on the first position have to come before it.
    const auto [downAbove, downBelow] = inkRows(pf::AffineTransform::identity(), &end);
    EXPECT_EQ(downAbove, 0);
    EXPECT_GT(downBelow, 0);
}

}  // namespace
