/*
 * Checks where an ImageView puts its picture, how it tints templates, what size it takes and what
 * it shows when a named picture is missing. Most tests draw the view with snapshot at scale 2 and
 * probe single pixels, so a probe position is twice the position in points. The pictures come from
 * redPicture, whose plain red makes misplacement, tinting and transparency easy to tell apart.
 */
#include "platform/ui/controls/ImageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/ui/render/Snapshot.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Image;
using pf::Rect;
using pf::ui::ImageView;
using pf::ui::View;
using testsupport::Pixel;
using testsupport::kClearPixel;
using testsupport::kRedPixel;
using testsupport::pixelNear;

// An opaque red picture of `width` × `height` pixels at `scale`, with a transparent left half
// when `halfClear`.
std::shared_ptr<const Image> redPicture(int width, int height, double scale = 1, bool halfClear = false) {
    pf::Data bytes;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With halfClear and a width of 40, columns 0 to 19 get alpha 0 and columns 20 to 39
            // get 255.
            const std::uint8_t alpha = halfClear && x < width / 2 ? 0 : 255;
            bytes.insert(bytes.end(), {255, 0, 0, alpha});
        }
    }
    // The fourth argument is the length of a row in bytes, four per pixel with no padding, and has
    // to agree with how the loops filled the buffer.
    Image image = *Image::fromPixels(width, height, Image::PixelLayout::RGBA8, 4 * std::size_t(width), bytes);
    image.setScale(scale);
    return std::make_shared<const Image>(std::move(image));
}

// The view is 40 × 20 points, so 80 × 40 device pixels, and the picture 10 × 10 points. Fitted, it
// becomes 20 × 20 points and covers columns 20 to 59; filled, it becomes 40 × 40 points and spans
// the whole width. Unscaled at the bottom right it covers columns 60 to 79 and rows 20 to 39, so
// (78, 38) is red and (50, 2) clear.
TEST(ImageViewTest, ContentModesPlaceThePicture) {
    auto view = std::make_shared<ImageView>(Rect{0, 0, 40, 20});
    view->setImage(redPicture(10, 10));
    struct Case {
        View::ContentMode mode;
        int x, y;  // device pixels at scale 2
        Pixel expected;
    };
    for (const Case& c : {Case{View::ContentMode::ScaleToFill, 2, 2, kRedPixel},
                          Case{View::ContentMode::ScaleAspectFit, 2, 20, kClearPixel},   // left of the square
                          Case{View::ContentMode::ScaleAspectFit, 40, 20, kRedPixel},
                          Case{View::ContentMode::ScaleAspectFill, 2, 20, kRedPixel},    // overflows above and below
                          Case{View::ContentMode::Center, 40, 4, kClearPixel},           // 10 × 10 in the middle
                          Case{View::ContentMode::Center, 40, 20, kRedPixel},
                          Case{View::ContentMode::TopLeft, 2, 2, kRedPixel},
                          Case{View::ContentMode::TopLeft, 30, 2, kClearPixel},
                          Case{View::ContentMode::BottomRight, 78, 38, kRedPixel},
                          Case{View::ContentMode::BottomRight, 50, 2, kClearPixel}}) {
        // One view serves every case, so each new mode must also replace the placement drawn
        // before.
        view->setContentMode(c.mode);
        EXPECT_TRUE(pixelNear(*pf::ui::snapshot(*view, 2), c.x, c.y, c.expected)) << static_cast<int>(c.mode);
    }
}

TEST(ImageViewTest, TemplatePicturesShowTheirShapeInTheTint) {
    auto parent = std::make_shared<View>(Rect{0, 0, 20, 10});
    auto view = std::make_shared<ImageView>(Rect{0, 0, 20, 10});
    parent->addSubview(view);
    // At scale 2 the 40 × 20 pixels measure 20 × 10 points, exactly the view. Picture pixels and
    // snapshot pixels therefore coincide: column 5 lies in the clear half, column 30 in the opaque
    // one.
    view->setImage(std::make_shared<const Image>(
        redPicture(40, 20, 2, true)->imageWithRenderingMode(Image::RenderingMode::AlwaysTemplate)));
    // The tint is set on the parent only, so the blue has to reach the image view by inheritance.
    parent->setTintColor(pf::Color{0, 0, 1});
    const Image blue = *pf::ui::snapshot(*parent, 2);
    EXPECT_TRUE(pixelNear(blue, 30, 10, {0, 0, 255, 255}));
    EXPECT_TRUE(pixelNear(blue, 5, 10, kClearPixel));
    parent->setTintColor(pf::Color{0, 1, 0});  // the view follows its inherited tint
    EXPECT_TRUE(pixelNear(*pf::ui::snapshot(*parent, 2), 30, 10, {0, 255, 0, 255}));
    view->setImage(redPicture(40, 20, 2, true));  // an ordinary picture keeps its colours
    EXPECT_TRUE(pixelNear(*pf::ui::snapshot(*parent, 2), 30, 10, kRedPixel));
}

TEST(ImageViewTest, SizesToItsPictureInPoints) {
    // 30 × 12 pixels at scale 3 make 10 × 4 points.
    ImageView view(redPicture(30, 12, 3));
    EXPECT_EQ(view.frame(), (Rect{0, 0, 10, 4}));
    view.setImage(nullptr);
    EXPECT_EQ(view.sizeThatFits({50, 50}), (pf::Size{0, 0}));
    EXPECT_FALSE(view.isUserInteractionEnabled());
}

TEST(ImageViewTest, AMissingPictureIsNothingLoggedAndALabelledBoxInRenderings) {
    testsupport::TestEnvironment env;
    // A bundle over an empty folder guarantees that the lookup finds nothing.
    std::filesystem::create_directories(env.sandbox() / "empty");
    const pf::Bundle bundle(env.sandbox() / "empty");
    auto view = std::make_shared<ImageView>(Rect{0, 0, 60, 30});
    view->setImageNamed("invalid_tile", bundle);
    EXPECT_EQ(view->image(), nullptr);
    const auto lines = pf::CrashReporter::shared().lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("no image named \"invalid_tile\"") != std::string::npos;
    }));
    const Image picture = *pf::ui::snapshot(*view, 2);
    EXPECT_TRUE(pixelNear(picture, 60, 6, {224, 224, 224, 255}, 3));  // the box's grey, above the name
    EXPECT_TRUE(pixelNear(picture, 0, 30, {140, 140, 140, 255}, 3));  // its outline
    int dark = 0;  // the name written inside
    const Image straight = picture.converted(Image::PixelLayout::RGBA8);
    // Row 30 is the middle of the 60 device rows. The limit of 100 lies below the outline's 140
    // and the box's 224, so only the lettering can count.
    for (int x = 0; x < straight.width(); ++x) dark += testsupport::pixelAt(straight, x, 30)[0] < 100;
    EXPECT_GT(dark, 0);
}

}  // namespace
