/*
 * Checks resizing, cropping, thumbnails, rounded corners and alpha handling on a picture with a
 * different colour in each quarter, so a wrong turn, mirroring or crop shows up as a wrong colour
 * at a known place. quarters() builds the picture and cornersAre() reads it back near its four
 * corners. Two kinds of refusal are expected: an empty optional for sizes that cannot be drawn,
 * and an exception for a content mode that is not supported.
 */
#include "VeltranoUIFramework/image/Resize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "VeltranoUIFramework/image/Alpha.h"
#include "VeltranoUIFramework/image/RoundedCorner.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/Exception.h"
#include "platform/graphics/ImageRenderer.h"
#include "tests/support/Pixels.h"

namespace {

using pf::Image;
using testsupport::kBluePixel;
using testsupport::kClearPixel;
using testsupport::kRedPixel;
using testsupport::kWhitePixel;
using testsupport::Pixel;
using testsupport::pixelAt;
using testsupport::pixelNear;
using vui::Resize;
using Quality = Resize::Quality;
using Orientation = Image::Orientation;
using Mode = Resize::ContentMode;

constexpr Pixel kGreenPixel{0, 255, 0, 255};

// Stored quarters: red top left, green top right, blue bottom left, white bottom right.
Image quarters(int width, int height, Image::PixelLayout layout = Image::PixelLayout::RGB8) {
    // The split falls at width / 2 and height / 2 in whole pixels, so the quarters are equal only
    // for even sizes, which the tests here use. Pixels are always written as RGB8; other layouts
    // are converted from that.
    pf::Data bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            const Pixel p = !bottom ? (right ? kGreenPixel : kRedPixel) : (right ? kWhitePixel : kBluePixel);
            bytes.insert(bytes.end(), {std::uint8_t(p[0]), std::uint8_t(p[1]), std::uint8_t(p[2])});
        }
    }
    const Image rgb = *Image::fromPixels(width, height, Image::PixelLayout::RGB8, 3 * std::size_t(width), bytes);
    return layout == Image::PixelLayout::RGB8 ? rgb : rgb.converted(layout);
}

// The colours as seen on the upright picture, not as stored.
struct Corners {
    Pixel topLeft, topRight, bottomLeft, bottomRight;
};

::testing::AssertionResult cornersAre(const Image& image, const Corners& c) {
    // Samples sit one pixel in from each edge: in a 20 × 10 picture at x 1 and 18, y 1 and 8. The
    // tolerance of 3 leaves room for resampling.
    const int r = image.width() - 2;
    const int b = image.height() - 2;
    for (const auto& [x, y, p] : {std::tuple{1, 1, c.topLeft}, std::tuple{r, 1, c.topRight},
                                  std::tuple{1, b, c.bottomLeft}, std::tuple{r, b, c.bottomRight}}) {
        ::testing::AssertionResult near = pixelNear(image, x, y, p, 3);
        // The first corner that differs is returned as it is, so the failure message is the one
        // pixelNear made for that corner.
        if (!near) return near;
    }
    return ::testing::AssertionSuccess();
}

TEST(ResizeTest, EveryOrientationIsDrawnUprightAsViewsShowIt) {
    struct Case {
        Orientation orientation;
        Corners upright;
    };
    const Pixel R = kRedPixel, G = kGreenPixel, B = kBluePixel, W = kWhitePixel;
    // Corners are listed top left, top right, bottom left, bottom right. Right, for example, is a
    // quarter turn clockwise: the stored bottom left (B) comes to the top left and the stored top
    // left (R) to the top right, which gives B, R, W, G. Both the resized picture and one drawn by
    // a plain renderer are held against this table.
    const Case cases[] = {
        {Orientation::Up, {R, G, B, W}},           {Orientation::Down, {W, B, G, R}},
        {Orientation::Left, {G, W, R, B}},         {Orientation::Right, {B, R, W, G}},
        {Orientation::UpMirrored, {G, R, W, B}},   {Orientation::DownMirrored, {B, W, R, G}},
        {Orientation::LeftMirrored, {R, B, G, W}}, {Orientation::RightMirrored, {W, G, B, R}},
    };
    for (const Case& c : cases) {
        Image stored = quarters(40, 20);
        stored.setOrientation(c.orientation);
        // The size is the one shown, with the orientation applied: a 40 × 20 picture turned to
        // Right counts as 20 × 40, so the target below is 10 × 20.
        const pf::Size shown = stored.size();
        const std::optional<Image> resized = Resize::resizedImage(stored, {shown.width / 2, shown.height / 2}, Quality::None);
        ASSERT_TRUE(resized);
        EXPECT_EQ(resized->orientation(), Orientation::Up);
        EXPECT_EQ(resized->width(), int(shown.width / 2));
        EXPECT_EQ(resized->height(), int(shown.height / 2));
        EXPECT_TRUE(cornersAre(*resized, c.upright)) << int(c.orientation);
        // The same as an image view draws the picture.
        const Image viewed = *pf::ImageRenderer(shown, 1).image(
            [&](pf::GraphicsContext& context) { context.drawImageInRect(stored, {0, 0, shown.width, shown.height}); });
        EXPECT_TRUE(cornersAre(viewed, c.upright)) << int(c.orientation);
    }
}

TEST(ResizeTest, RightOrientedPhotoIsDrawnTransposedUnderTheRotation) {
    Image photo = quarters(200, 100);
    photo.setOrientation(Orientation::Right);
    // In the bitmap's upward y axis (200, 100) is the stored top right corner, which is green. It
    // has to land at (100, 0), the bottom right, and that is where the corner check at the end
    // looks for green.
    const pf::AffineTransform transform = Resize::transformForOrientation(photo, {100, 200});
    // (0, 0, 200, 100) is turned into the 100 × 200 bitmap.
    const pf::Point corner = transform.apply(pf::Point{200, 100});
    EXPECT_NEAR(corner.x, 100, 1e-9);
    EXPECT_NEAR(corner.y, 0, 1e-9);
    const std::optional<Image> resized = Resize::resizedImage(photo, {100, 200}, Quality::High);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->width(), 100);
    EXPECT_EQ(resized->height(), 200);
    EXPECT_TRUE(cornersAre(*resized, {kBluePixel, kRedPixel, kWhitePixel, kGreenPixel}));
}

TEST(ResizeTest, ContentModesScaleByOneFactor) {
    const Image wide = quarters(200, 100);
    // The side ratios are 50 / 200 = 0.25 and 50 / 100 = 0.5. Fit takes the smaller, giving 50 ×
    // 25; fill takes the larger, giving 100 × 50, and the overhang is not cropped to the bounds.
    const std::optional<Image> fit = Resize::resizedImageWithContentMode(wide, Mode::ScaleAspectFit, {50, 50}, Quality::High);
    const std::optional<Image> fill = Resize::resizedImageWithContentMode(wide, Mode::ScaleAspectFill, {50, 50}, Quality::High);
    ASSERT_TRUE(fit && fill);
    EXPECT_EQ(fit->width(), 50);
    EXPECT_EQ(fit->height(), 25);
    EXPECT_EQ(fill->width(), 100);
    EXPECT_EQ(fill->height(), 50);
    try {
        // FAIL is reached only when the call returns. The reason text carries the mode's raw
        // number, so renumbering ContentMode would break this check.
        Resize::resizedImageWithContentMode(wide, Mode::ScaleToFill, {50, 50}, Quality::High);
        FAIL() << "no exception";
    } catch (const pf::Exception& e) {
        EXPECT_EQ(e.name(), "InvalidArgumentException");
        EXPECT_EQ(e.reason(), "Unsupported content mode: 0");
    }
}

TEST(ResizeTest, ResizeKeepsLayoutScaleAndRenderingMode) {
    for (const auto layout : {Image::PixelLayout::Grey8, Image::PixelLayout::RGB8, Image::PixelLayout::RGBA8,
                              Image::PixelLayout::RGBA8Premultiplied, Image::PixelLayout::RGBX8}) {
        Image image = quarters(8, 8, layout).imageWithRenderingMode(Image::RenderingMode::AlwaysTemplate);
        image.setScale(2);
        // The target is in points: 2 × 3 at scale 2 makes 4 × 6 pixels.
        const std::optional<Image> resized = Resize::resizedImage(image, {2, 3}, Quality::Medium);
        ASSERT_TRUE(resized);
        EXPECT_EQ(resized->layout(), layout);
        EXPECT_EQ(resized->scale(), 2);
        EXPECT_EQ(resized->width(), 4);
        EXPECT_EQ(resized->height(), 6);
        EXPECT_EQ(resized->renderingMode(), Image::RenderingMode::AlwaysTemplate);
    }
}

TEST(ResizeTest, BadSizesGiveNothingAndThePastCapIsLogged) {
    const Image image = quarters(4, 4);
    // NaN compares false with everything, so a test such as width <= 0 alone would let it through.
    // For {4, INFINITY} the fit factor would be min(1, ∞) = 1 and yield a plausible 4 × 4 picture,
    // so the bounds have to be refused themselves, not just the computed size.
    for (const pf::Size size : {pf::Size{0, 4}, pf::Size{-3, 4}, pf::Size{NAN, 4}, pf::Size{4, INFINITY}}) {
        EXPECT_FALSE(Resize::resizedImage(image, size, Quality::High)) << size.width << " x " << size.height;
        EXPECT_FALSE(Resize::resizedImageWithContentMode(image, Mode::ScaleAspectFit, size, Quality::High));
    }
    for (const double edge : {0.0, -3.0, double(NAN), double(INFINITY)}) {
        EXPECT_FALSE(Resize::thumbnailImage(image, edge, 0, 0, Quality::High)) << edge;
    }
    // Emptied so that the last line can only come from the call below. The picture has scale 1, so
    // one point past the maximum is also one pixel past it.
    pf::CrashReporter::shared().clear();
    EXPECT_FALSE(Resize::resizedImage(image, {Image::kMaximumDimension + 1.0, 4}, Quality::High));
    const auto lines = pf::CrashReporter::shared().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("passes the cap"), std::string::npos);
}

TEST(ResizeTest, CropTakesTheIntersectionAndNothingOutside) {
    Image image = quarters(10, 10, Image::PixelLayout::RGBA8);
    image.setScale(2);
    // Crop rectangles are in pixels and ignore the scale: the picture is only 5 points wide at
    // scale 2, yet x 5 to 10 is its right half. No resampling takes place, so colours are compared
    // with tolerance 0.
    const std::optional<Image> inside = Resize::croppedImage(image, {5, 0, 5, 5});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->width(), 5);
    EXPECT_EQ(inside->layout(), Image::PixelLayout::RGBA8);
    EXPECT_EQ(inside->scale(), 2);
    EXPECT_TRUE(pixelNear(*inside, 0, 0, kGreenPixel, 0));
    // x from -5 to 3 is clipped to 0 to 3 and y from 7 to 17 to 7 to 10, leaving 3 × 3 pixels. The
    // first one is the stored (0, 7), in the blue quarter.
    const std::optional<Image> partly = Resize::croppedImage(image, {-5, 7, 8, 10});
    ASSERT_TRUE(partly);
    EXPECT_EQ(partly->width(), 3);
    EXPECT_EQ(partly->height(), 3);
    EXPECT_TRUE(pixelNear(*partly, 0, 0, kBluePixel, 0));
    // This rectangle only touches the right edge, so the intersection is empty and there is no
    // picture.
    EXPECT_FALSE(Resize::croppedImage(image, {10, 0, 4, 4}));
    EXPECT_FALSE(Resize::croppedImage(image, {-20, -20, 5, 5}));
    EXPECT_FALSE(Resize::croppedImage(image, {0, 0, NAN, 5}));
}

TEST(ResizeTest, ThumbnailIsTheCentredSquareWithBorderAndCorners) {
    const Image wide = quarters(200, 100);
    // Filling 40 × 40 scales the picture to 80 × 40, and the centred square is x 20 to 60 of that.
    // The colour boundary at 40 thus ends up in the middle of the thumbnail, and all four quarters
    // stay visible.
    const std::optional<Image> plain = Resize::thumbnailImage(wide, 40, 0, 0, Quality::High);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width(), 40);
    EXPECT_EQ(plain->height(), 40);
    EXPECT_TRUE(pixelNear(*plain, 5, 5, kRedPixel, 3));
    EXPECT_TRUE(pixelNear(*plain, 34, 34, kWhitePixel, 3));
    const std::optional<Image> framed = Resize::thumbnailImage(wide, 40, 4, 10, Quality::High);
    ASSERT_TRUE(framed);
    // The border goes around the thumbnail, so the side is 40 + 2 · 4 = 48.
    EXPECT_EQ(framed->width(), 48);
    EXPECT_EQ(framed->layout(), Image::PixelLayout::RGBA8Premultiplied);
    EXPECT_TRUE(pixelNear(*framed, 2, 24, kClearPixel, 0));  // border
    // The corner's arc is centred at (14, 14) with radius 10. The middle of pixel (5, 5) is about
    // 12 away and so outside it, while that of (10, 10) is about 5 away and keeps its colour.
    EXPECT_TRUE(pixelNear(*framed, 5, 5, kClearPixel, 0));   // cut corner
    EXPECT_TRUE(pixelNear(*framed, 10, 10, kRedPixel, 3));
}

TEST(RoundedCornerTest, CornersAreCutAndOvalsHeldToHalfTheSide) {
    const Image square = quarters(20, 20);
    const std::optional<Image> rounded = vui::RoundedCorner::roundedCornerImage(square, 6, 0);
    ASSERT_TRUE(rounded);
    EXPECT_TRUE(pixelNear(*rounded, 0, 0, kClearPixel, 0));
    // The middle of the top edge lies on the straight part between the corners and must come
    // through unchanged.
    EXPECT_TRUE(pixelNear(*rounded, 10, 0, pixelAt(square, 10, 0), 0));
    // An oval far wider than the picture is held to a circle of half the side.
    const std::optional<Image> circle = vui::RoundedCorner::roundedCornerImage(square, 500, 0);
    ASSERT_TRUE(circle);
    EXPECT_TRUE(pixelNear(*circle, 1, 1, kClearPixel, 0));
    EXPECT_TRUE(pixelNear(*circle, 10, 1, pixelAt(square, 10, 1), 40));
    EXPECT_TRUE(pixelNear(*circle, 5, 5, kRedPixel, 0));
    // Ovals too small to scale the space down to are square corners.
    const std::optional<Image> square1 = vui::RoundedCorner::roundedCornerImage(square, 1e-200, 0);
    ASSERT_TRUE(square1);
    EXPECT_TRUE(pixelNear(*square1, 0, 0, kRedPixel, 0));
}

// Sizes and radii far outside the picture are held to it before anything is drawn: a negative
// border or corner counts as 0, a border as half the side at most, a corner as half the inset
// rectangle. One made-up border of -4e124 once had the drawing trace an arc for minutes.
TEST(RoundedCornerTest, SizesOutsideThePictureAreHeldToIt) {
    const Image square = quarters(20, 20);
    struct Case {
        double corner, border;
        double sameCorner, sameBorder;  // the sizes within the picture that draw the same
    };
    // For corner 500 with border 4 the inset rectangle is 20 - 2 · 4 = 12 wide, so the corner is
    // held to 6. A border of 1e300 becomes 10, which leaves no inset rectangle at all.
    const Case cases[] = {
        {6, -5, 6, 0},
        {6, -4e124, 6, 0},
        {1e300, -1e300, 10, 0},
        {-3, 2, 0, 2},
        {500, 4, 6, 4},
        {6, 1e300, 6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.corner) + " " + std::to_string(c.border));
        const std::optional<Image> made = vui::RoundedCorner::roundedCornerImage(square, c.corner, c.border);
        const std::optional<Image> same = vui::RoundedCorner::roundedCornerImage(square, c.sameCorner, c.sameBorder);
        ASSERT_TRUE(made && same);
        for (int y = 0; y < 20; ++y) {
            // Comparing each pixel rather than a few samples also catches a corner or border that
            // is off by one pixel.
            for (int x = 0; x < 20; ++x) ASSERT_EQ(pixelAt(*made, x, y), pixelAt(*same, x, y)) << x << "," << y;
        }
    }
}

TEST(AlphaTest, AlphaIsAddedOnlyWhereMissing) {
    const Image rgb = quarters(4, 4);
    EXPECT_FALSE(vui::Alpha::hasAlpha(rgb));
    // RGBX8 has a fourth byte, but it is not alpha; a test on bytes per pixel would get this
    // wrong.
    EXPECT_FALSE(vui::Alpha::hasAlpha(rgb.converted(Image::PixelLayout::RGBX8)));
    const Image straight = rgb.converted(Image::PixelLayout::RGBA8);
    EXPECT_TRUE(vui::Alpha::hasAlpha(straight));
    // A picture that already has alpha keeps its layout, even unpremultiplied; only one without
    // alpha is turned into premultiplied RGBA.
    EXPECT_EQ(vui::Alpha::imageWithAlpha(straight).layout(), Image::PixelLayout::RGBA8);
    EXPECT_EQ(vui::Alpha::imageWithAlpha(rgb).layout(), Image::PixelLayout::RGBA8Premultiplied);
    // Three pixels are added on each side, 4 + 2 · 3 = 10, so the picture's own first pixel moves
    // to (3, 3).
    const std::optional<Image> bordered = vui::Alpha::transparentBorderImage(rgb, 3);
    ASSERT_TRUE(bordered);
    EXPECT_EQ(bordered->width(), 10);
    EXPECT_TRUE(pixelNear(*bordered, 1, 1, kClearPixel, 0));
    EXPECT_TRUE(pixelNear(*bordered, 3, 3, kRedPixel, 0));
    EXPECT_FALSE(vui::Alpha::transparentBorderImage(rgb, -1));
    const std::optional<Image> mask = vui::Alpha::newBorderMask(2, {10, 6});
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->layout(), Image::PixelLayout::Grey8);
    // The mask is black in the border and white inside. With border 2 in 10 × 6 pixels, white
    // covers columns 2 to 7 and rows 2 to 3.
    EXPECT_EQ(mask->row(0)[0], 0);
    EXPECT_EQ(mask->row(3)[5], 255);
    EXPECT_EQ(mask->row(3)[1], 0);
}

}  // namespace
