/*
 * Checks blur, saturation, tint and mask by running them on small generated pictures and reading
 * single pixels back. The box tests look at bare arithmetic and pass the scale themselves. The
 * fixture tests run whole effects, whose output follows the main screen's scale, so that shared
 * scale is pinned to 1 before each test and put back afterwards. Radius 0 and saturation 1 switch
 * their stages off, which lets a test look at the remaining ones alone.
 */
#include "VeltranoUIFramework/image/ImageEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "VeltranoUIFramework/image/Alpha.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/ui/view/Screen.h"
#include "tests/support/Pixels.h"

namespace {

using pf::Image;
using testsupport::pixelAt;
using testsupport::pixelNear;
using vui::ImageEffects;

// Rows are packed without padding, so the stride is 3 · width. The scale changes only the size in
// points: 1 × 10 pixels at scale 2 are 0.5 × 5 points.
Image solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, double scale = 1) {
    pf::Data bytes;
    for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {r, g, b});
    Image image = *Image::fromPixels(width, height, Image::PixelLayout::RGB8, 3 * static_cast<std::size_t>(width), bytes);
    image.setScale(scale);
    return image;
}

bool logged(const std::string& text) {
    const auto lines = pf::CrashReporter::shared().lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

class ImageEffectsTest : public ::testing::Test {
protected:
    void SetUp() override { pf::ui::Screen::mainScreen().setScale(1); }
    void TearDown() override { pf::ui::Screen::mainScreen().setScale(savedScale_); }

private:
    // Read while the fixture is constructed, which is before SetUp overwrites the scale.
    // GoogleTest builds a new fixture for each test, so TearDown puts back what that test found.
    double savedScale_ = pf::ui::Screen::mainScreen().scale();
};

TEST(ImageEffectsBoxTest, BoxSizesFollowTheGaussianRule) {
    struct Case {
        double radius;
        double scale;
        int box;
    };
    // The cases fit floor(radius · scale · 3 · √(2π) / 4 + 0.5), with an even result raised to the
    // next odd number so that the box has a centre pixel. Radius 2 gives 4.26, so 4, then 5;
    // radius 10 gives 19.3 and stays at 19; radius 0 ends at 1, a box that changes nothing.
    for (const Case c : {Case{1, 1, 3}, Case{10, 1, 19}, Case{30, 2, 113}, Case{20, 2, 75}, Case{0.1, 1, 1},
                         Case{0, 3, 1}, Case{2, 1, 5}}) {
        EXPECT_EQ(ImageEffects::boxSize(c.radius, c.scale), c.box) << c.radius << " at " << c.scale;
    }
}

TEST(ImageEffectsBoxTest, MatrixKeepsItsCoefficientsAndReordersForRGBA) {
    const auto bgra = ImageEffects::saturationMatrix(0);
    // 0.2126 and 0.7873 + 0.2126 · 0: the red row in blue, green, red, alpha order.
    EXPECT_EQ(bgra[8], 54);
    EXPECT_EQ(bgra[10], 54);
    EXPECT_EQ(ImageEffects::saturationMatrix(1)[10], 256);  // 0.2126 + 0.7873 = 0.9999 → 256
    // Coefficients are whole numbers with 256 standing for 1. Here 0.2126 + 0.7873 · 2.6 =
    // 2.25958, which times 256 is 578.45, while 0.7874 would give 578.52 and round up.
    EXPECT_EQ(ImageEffects::saturationMatrix(2.6)[10], 578);  // 0.7874 would give 579
    const auto rgba = ImageEffects::saturationMatrixRGBA(0);
    EXPECT_EQ(rgba[0], 54);   // red's weight on red output
    EXPECT_EQ(rgba[4 * 2 + 2], 18);  // blue's weight on blue output
    EXPECT_EQ(rgba[15], 256);
}

TEST_F(ImageEffectsTest, SaturationZeroGivesLumaGrey) {
    struct Case {
        std::uint8_t r, g, b;
        int grey;
    };
    // Each pure colour shows its own luma weight, 0.2126 · 255 = 54 for red. The weights add up to
    // 1, so white has to stay white.
    for (const Case c : {Case{255, 0, 0, 54}, Case{0, 255, 0, 182}, Case{0, 0, 255, 18}, Case{255, 255, 255, 255}}) {
        const std::optional<Image> out = ImageEffects::applyBlurWithRadius(solid(8, 8, c.r, c.g, c.b), 0, {}, 0, nullptr);
        ASSERT_TRUE(out);
        EXPECT_TRUE(pixelNear(*out, 4, 4, {c.grey, c.grey, c.grey, 255}, 1)) << int(c.r) << " " << int(c.g);
    }
}

TEST_F(ImageEffectsTest, OversaturatedPixelsStayValidPremultiplied) {
    // Half-transparent pure colours push the other channels below 0 and their own past alpha.
    pf::Data half{128, 0, 0, 128, 0, 0, 128, 128};
    const Image image = *Image::fromPixels(2, 1, Image::PixelLayout::RGBA8Premultiplied, 8, half);
    // Red's own weight at saturation 3 is 0.2126 + 0.7873 · 3 = 2.57, which would lift 128 to
    // about 330. A premultiplied colour may not exceed its alpha, so a cap at 255 would not be
    // enough: the limit here is 128.
    const std::optional<Image> out = ImageEffects::applyBlurWithRadius(image, 0, {}, 3, nullptr);
    ASSERT_TRUE(out);
    for (std::size_t i = 0; i < out->bytes().size(); i += 4) {
        for (int c = 0; c < 3; ++c) EXPECT_LE(out->bytes()[i + c], out->bytes()[i + 3]);
    }
}

TEST_F(ImageEffectsTest, TintAloneFillsOverTheReceiverWithoutAnEffect) {
    const std::optional<Image> out =
        ImageEffects::applyBlurWithRadius(solid(10, 10, 0, 0, 255), 0, pf::Color(1, 0, 0, 0.5), 1, nullptr);
    ASSERT_TRUE(out);
    EXPECT_TRUE(pixelNear(*out, 5, 5, {128, 0, 127, 255}, 2));
    EXPECT_EQ(out->layout(), Image::PixelLayout::RGBA8Premultiplied);
}

TEST_F(ImageEffectsTest, BlurSoftensAnEdgeAndKeepsFlatAreas) {
    pf::Data bytes;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const std::uint8_t v = x < 20 ? 0 : 255;
            bytes.insert(bytes.end(), {v, v, v});
        }
    }
    const Image edge = *Image::fromPixels(40, 40, Image::PixelLayout::RGB8, 120, bytes);
    const std::optional<Image> out = ImageEffects::applyBlurWithRadius(edge, 2, {}, 1, nullptr);
    ASSERT_TRUE(out);
    // Columns 1 and 38 are far from the edge at column 20 but within reach of the picture's
    // border, since radius 2 means a box of 5. They would fade if the blur took in transparent
    // pixels from outside.
    EXPECT_TRUE(pixelNear(*out, 1, 20, {0, 0, 0, 255}, 1));
    EXPECT_TRUE(pixelNear(*out, 38, 20, {255, 255, 255, 255}, 1));
    const int middle = pixelAt(*out, 20, 20)[0];
    EXPECT_GT(middle, 60);
    EXPECT_LT(middle, 200);
}

TEST_F(ImageEffectsTest, MaskLimitsTheEffectToItsWhitePart) {
    const Image red = solid(20, 20, 255, 0, 0);
    const std::optional<Image> mask = vui::Alpha::newBorderMask(5, {20, 20});
    ASSERT_TRUE(mask);
    const std::optional<Image> out = ImageEffects::applyBlurWithRadius(red, 0, {}, 0, &*mask);
    ASSERT_TRUE(out);
    EXPECT_TRUE(pixelNear(*out, 10, 10, {54, 54, 54, 255}, 1));  // inside: grey
    EXPECT_TRUE(pixelNear(*out, 1, 1, {255, 0, 0, 255}, 1));     // border: the receiver
}

TEST_F(ImageEffectsTest, OutputIsAtTheScreenScale) {
    pf::ui::Screen::mainScreen().setScale(2);
    const std::optional<Image> out = ImageEffects::applyLightEffect(solid(30, 20, 10, 20, 30));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->width(), 60);
    EXPECT_EQ(out->height(), 40);
    EXPECT_EQ(out->scale(), 2);
}

TEST_F(ImageEffectsTest, NamedEffectsTintAsTheyShould) {
    const Image black = solid(16, 16, 0, 0, 0);
    // Black stays black under blur and saturation, so these pixels show the tint alone: 77 is
    // about 0.3 of 255.
    EXPECT_TRUE(pixelNear(*ImageEffects::applyLightEffect(black), 8, 8, {77, 77, 77, 255}, 2));
    EXPECT_TRUE(pixelNear(*ImageEffects::applyExtraLightEffect(black), 8, 8, {203, 203, 203, 255}, 2));
    EXPECT_TRUE(pixelNear(*ImageEffects::applyDarkEffect(black), 8, 8, {21, 21, 21, 255}, 2));
    // Green tint at 0.6 over the grey of white.
    const std::optional<Image> tinted = ImageEffects::applyTintEffectWithColor(solid(16, 16, 255, 255, 255), {0, 1, 0, 1});
    EXPECT_TRUE(pixelNear(*tinted, 8, 8, {102, 255, 102, 255}, 2));
}

TEST_F(ImageEffectsTest, RefusesPicturesUnderOnePoint) {
    // The reporter is shared, so it is emptied first; otherwise a line logged earlier could
    // satisfy the check.
    pf::CrashReporter::shared().clear();
    const Image thin = solid(1, 10, 0, 0, 0, 2);  // 0.5 points wide
    EXPECT_FALSE(ImageEffects::applyLightEffect(thin));
    EXPECT_TRUE(logged("*** error: invalid size: (0.50 x 5.00). Both dimensions must be >= 1"));
}

TEST_F(ImageEffectsTest, EveryLayoutAndOrientationIsTaken) {
    Image stored = solid(6, 4, 200, 10, 10);
    stored.setOrientation(Image::Orientation::Right);
    // Right turns the stored 6 × 4 pixels by a quarter, so 4 × 6 comes out. The conversion has to
    // carry the orientation along for that.
    for (const auto layout : {Image::PixelLayout::Grey8, Image::PixelLayout::RGB8, Image::PixelLayout::RGBA8,
                              Image::PixelLayout::RGBA8Premultiplied, Image::PixelLayout::RGBX8}) {
        const std::optional<Image> out = ImageEffects::applyDarkEffect(stored.converted(layout));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->width(), 4);
        EXPECT_EQ(out->height(), 6);
    }
}

}  // namespace
