#include "platform/ui/render/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/layer/GradientLayer.h"
#include "platform/ui/view/View.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Color;
using pf::Image;
using pf::Rect;
using pf::ui::Layer;
using pf::ui::View;
using testsupport::Pixel;
using testsupport::kBluePixel;
using testsupport::kRedPixel;
using testsupport::kWhitePixel;
using testsupport::pixelNear;

// A white canvas of `width` × `height` points.
std::shared_ptr<View> canvas(double width, double height) {
    auto view = std::make_shared<View>(Rect{0, 0, width, height});
    view->setBackgroundColor(Color::whiteColor());
    return view;
}

std::shared_ptr<View> box(View& parent, const Rect& frame, const std::optional<Color>& color) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(color);
    parent.addSubview(view);
    return view;
}

// Device pixel of point (x, y) at scale 2: the pixel whose top-left corner is there.
int px(double points) { return static_cast<int>(std::floor(points * 2)); }

Image shot(View& view) {
    pf::Error error;
    std::optional<Image> picture = pf::ui::snapshot(view, 2, &error);
    EXPECT_TRUE(picture) << error.description();
    return picture ? *picture : *Image::fromPixels(1, 1, Image::PixelLayout::Grey8, 1, {0});
}

TEST(SnapshotTest, ARoundedCornerCutsTheCornerAndKeepsBothSides) {
    auto root = canvas(60, 60);
    auto rounded = box(*root, {10, 10, 40, 40}, Color{1, 0, 0});
    rounded->layer().setCornerRadius(10);
    const Image picture = shot(*root);
    const double inside = 10 + 10 - 8 / std::sqrt(2.0);   // 8 points from the arc's centre at 45°
    const double outside = 10 + 10 - 11 / std::sqrt(2.0);  // 11 points: past the arc
    EXPECT_TRUE(pixelNear(picture, px(inside), px(inside), kRedPixel));
    EXPECT_TRUE(pixelNear(picture, px(outside), px(outside), kWhitePixel));
    EXPECT_TRUE(pixelNear(picture, px(10.5), px(10.5), kWhitePixel));  // the corner itself
    EXPECT_TRUE(pixelNear(picture, px(20), px(10), kRedPixel));        // top side, where the arc ends
    EXPECT_TRUE(pixelNear(picture, px(10), px(20), kRedPixel));        // left side
    EXPECT_TRUE(pixelNear(picture, px(49.5), px(30), kRedPixel));      // right side away from corners
}

TEST(SnapshotTest, ABorderLiesInsideTheBoundsAboveTheSublayers) {
    auto root = canvas(60, 60);
    auto framed = box(*root, {10, 10, 40, 40}, std::nullopt);
    framed->layer().setBorderWidth(2);
    framed->layer().setBorderColor({0, 0, 1});
    box(*framed, {0, 0, 40, 40}, Color{1, 0, 0});  // a subview filling it: the border stays on top
    const Image picture = shot(*root);
    EXPECT_TRUE(pixelNear(picture, px(10), px(30), kBluePixel));
    EXPECT_TRUE(pixelNear(picture, px(11.5), px(30), kBluePixel));
    EXPECT_TRUE(pixelNear(picture, px(12.5), px(30), kRedPixel));
    EXPECT_TRUE(pixelNear(picture, px(9.5), px(30), kWhitePixel));
}

TEST(SnapshotTest, AGradientLayerBlendsAlongItsAxisAtTheQuarters) {
    auto root = canvas(100, 20);
    auto gradient = std::make_shared<pf::ui::GradientLayer>();
    gradient->setFrame({0, 0, 100, 20});
    gradient->setColors({{1, 0, 0}, {0, 0, 1}});
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    root->layer().addSublayer(gradient);
    const Image picture = shot(*root);
    for (const double fraction : {0.25, 0.5, 0.75}) {
        // The pixel whose centre lies at the fraction of the 200 device pixels.
        const int x = static_cast<int>(fraction * 200);
        const double f = (x + 0.5) / 200;
        const Pixel expected{static_cast<int>(std::lround(255 * (1 - f))), 0, static_cast<int>(std::lround(255 * f)), 255};
        EXPECT_TRUE(pixelNear(picture, x, 20, expected, 2)) << fraction;
    }
    gradient->setLocations({0.5, 1});  // red up to the middle
    EXPECT_TRUE(pixelNear(shot(*root), px(25), 20, kRedPixel, 2));
}

TEST(SnapshotTest, AlphaBlendsTheWholeViewOverWhatIsBelow) {
    auto root = canvas(40, 20);
    auto half = box(*root, {0, 0, 40, 20}, Color{0, 0, 0});
    box(*half, {20, 0, 20, 20}, Color{1, 0, 0});  // the child is dimmed with its parent, not on its own
    half->setAlpha(0.5);
    const Image picture = shot(*root);
    EXPECT_TRUE(pixelNear(picture, px(10), px(10), {128, 128, 128, 255}, 2));
    EXPECT_TRUE(pixelNear(picture, px(30), px(10), {255, 128, 128, 255}, 2));
    half->setHidden(true);
    EXPECT_TRUE(pixelNear(shot(*root), px(10), px(10), kWhitePixel));
}

TEST(SnapshotTest, ARotatedLayerStandsOnItsCentre) {
    auto root = canvas(60, 60);
    auto bar = box(*root, {10, 25, 40, 10}, Color{1, 0, 0});  // centre (30, 30)
    bar->setTransform(pf::AffineTransform::rotation(std::numbers::pi / 2));
    const Image picture = shot(*root);
    EXPECT_TRUE(pixelNear(picture, px(30), px(12), kRedPixel));  // now from y 10 to 50
    EXPECT_TRUE(pixelNear(picture, px(30), px(48), kRedPixel));
    EXPECT_TRUE(pixelNear(picture, px(15), px(30), kWhitePixel));  // where it was
    EXPECT_TRUE(pixelNear(picture, px(36), px(30), kWhitePixel));  // 5 points wide each side
    EXPECT_TRUE(pixelNear(picture, px(34), px(30), kRedPixel));
}

TEST(SnapshotTest, ClippingMasksAndShadowsShapeWhatIsDrawn) {
    auto root = canvas(100, 50);
    auto clipper = box(*root, {0, 0, 40, 40}, std::nullopt);
    clipper->setClipsToBounds(true);
    box(*clipper, {20, 20, 40, 40}, Color{1, 0, 0});
    auto masked = box(*root, {50, 0, 40, 40}, Color{0, 0, 1});
    auto mask = std::make_shared<Layer>();
    mask->setFrame({0, 0, 20, 40});
    mask->setBackgroundColor(Color{0, 0, 0, 1});
    masked->layer().setMask(mask);
    auto shadowed = box(*root, {5, 44, 10, 2}, Color{0, 1, 0});
    shadowed->layer().setShadowOpacity(1);
    shadowed->layer().setShadowOffset({0, 2});
    shadowed->layer().setShadowRadius(0);
    shadowed->layer().setShadowPath(pf::Path::rect({0, 0, 30, 2}));
    const Image picture = shot(*root);
    EXPECT_TRUE(pixelNear(picture, px(30), px(30), kRedPixel));
    EXPECT_TRUE(pixelNear(picture, px(45), px(30), kWhitePixel));  // cut by the clipping parent
    EXPECT_TRUE(pixelNear(picture, px(60), px(20), kBluePixel));
    EXPECT_TRUE(pixelNear(picture, px(80), px(20), kWhitePixel));  // outside the mask
    EXPECT_TRUE(pixelNear(picture, px(10), px(44.5), {0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(picture, px(25), px(46.5), {0, 0, 0, 255}));  // the shadow path reaches further
}

// Two opaque layers one above the other whose common edge lies inside a device pixel (as map
// tiles at any zoom): their pictures meet on a whole pixel, so no lighter line of the white
// below shows between them.
TEST(SnapshotTest, OpaqueLayersSideBySideMeetWithoutASeam) {
    auto root = canvas(40, 40);
    const auto red = std::make_shared<const Image>(*pf::ImageRenderer({8, 8}, 1).image([](pf::GraphicsContext& c) {
        c.setFillColor(Color{1, 0, 0, 0.5});
        c.fillRect({0, 0, 8, 8});
    }));
    for (int row = 0; row < 2; ++row) {
        auto tile = std::make_shared<Layer>();
        tile->setAnchorPoint({0, 0});
        tile->setBounds({0, 0, 20, 10.3});
        tile->setPosition({5, 10.3 * row});
        tile->setContents(red);
        tile->setOpaque(true);
        root->layer().addSublayer(tile);
    }
    const Image picture = shot(*root);
    // The edge at 10.3 points, 20.6 device pixels: pixel 20 lies under both pictures.
    const Pixel inside = testsupport::pixelAt(picture, 20, 10);
    EXPECT_TRUE(pixelNear(picture, 20, 20, inside));
    EXPECT_TRUE(pixelNear(picture, 20, 21, inside));
}

TEST(SnapshotTest, ALayerDrawsIntoAPictureOfItsOwn) {
    auto root = canvas(20, 20);
    box(*root, {0, 0, 10, 20}, Color{1, 0, 0});
    std::optional<Image> picture = pf::ImageRenderer({20, 20}, 3).image(
        [&](pf::GraphicsContext& context) { root->layer().renderInContext(context); });
    ASSERT_TRUE(picture);
    EXPECT_TRUE(pixelNear(*picture, 5, 30, kRedPixel));
    EXPECT_TRUE(pixelNear(*picture, 50, 30, kWhitePixel));
}

TEST(SnapshotTest, APicturePastTheCapIsAnErrorAndPNGsAreWrittenWhole) {
    testsupport::TestEnvironment env;
    auto huge = canvas(Image::kMaximumDimension, 10);
    pf::Error error;
    EXPECT_FALSE(pf::ui::snapshot(*huge, 2, &error));
    EXPECT_TRUE(error);
    EXPECT_TRUE(pf::ui::writeSnapshotPNG(*huge, 2, env.sandbox() / "huge.png"));
    EXPECT_FALSE(std::filesystem::exists(env.sandbox() / "huge.png"));

    auto small = canvas(10, 10);
    EXPECT_FALSE(pf::ui::writeSnapshotPNG(*small, 2, env.sandbox() / "small.png"));
    const std::optional<Image> read = Image::readFile(env.sandbox() / "small.png");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width(), 20);
}

}  // namespace
