/*
 * Draws small pictures through ImageRenderer and checks the pixels, size, layout and errors that
 * come back. The callback paints in points, while the image is measured in pixels, points times
 * scale. One picture is drawn on two threads and compared byte for byte.
 */
#include "platform/graphics/ImageRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <optional>

#include "tests/support/Pixels.h"

namespace {

using pf::GraphicsContext;
using pf::Image;
using pf::ImageRenderer;

void drawMark(GraphicsContext& context) {
    context.setFillColor({0, 0.5, 1, 1});
    context.fillEllipse({2, 2, 16, 16});
}

TEST(ImageRendererTest, RendersTheSamePictureOffTheMainThread) {
    const ImageRenderer renderer({20, 20}, 3);
    const std::optional<Image> here = renderer.image(drawMark);
    std::optional<Image> there = std::async(std::launch::async, [&] { return renderer.image(drawMark); }).get();
    ASSERT_TRUE(here && there);
    EXPECT_EQ(here->width(), 60);
    EXPECT_EQ(there->scale(), 3);
    EXPECT_EQ(here->bytes(), there->bytes());
    // Points 2 to 18 centre on 10, and 10 times the scale of 3 is pixel 30, well inside the
    // ellipse.
    EXPECT_TRUE(testsupport::pixelNear(*there, 30, 30, {0, 128, 255, 255}));
}

TEST(ImageRendererTest, PartPixelsRoundUpAndOpaquePicturesStartBlack) {
    // 10.2 points at scale 2 are 20.4 pixels, so the width becomes 21.
    const std::optional<Image> image = ImageRenderer({10.2, 4}, 2, true).image(nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 21);
    EXPECT_EQ(image->layout(), Image::PixelLayout::RGB8);
    EXPECT_TRUE(testsupport::pixelNear(*image, 0, 0, {0, 0, 0, 255}));
}

TEST(ImageRendererTest, SizesWithoutPixelsOrPastTheCapAreErrors) {
    // The last width is two pixels past the cap once it is multiplied by the scale of 2.
    for (const pf::Size size : {pf::Size{0, 10}, pf::Size{NAN, 10}, pf::Size{10, -1},
                                pf::Size{Image::kMaximumDimension / 2.0 + 1, 10}}) {
        pf::Error error;
        bool drew = false;
        EXPECT_FALSE(ImageRenderer(size, 2).image([&](GraphicsContext&) { drew = true; }, &error));
        EXPECT_EQ(error.domain(), ImageRenderer::kErrorDomain);
        EXPECT_FALSE(drew);
    }
}

}  // namespace
