/*
 * Draws simple shapes and pictures into a BitmapContext and checks single pixels of the image made
 * from it. The parameterised tests run once for each of the two pixel formats; the helpers hide
 * the difference by giving RGB pixels an alpha of 255 and by choosing the blank colour per format.
 * Drawing coordinates start at the bottom left with y upwards, while samples count rows from the
 * top, so a test either converts between the two or flips the context first. Two plain tests cover
 * refused sizes and the way to PNG and back.
 */
#include "platform/graphics/BitmapContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

using pf::BitmapContext;
using pf::Color;
using pf::Data;
using pf::Image;
using pf::Rect;
using Format = BitmapContext::Format;
using Layout = Image::PixelLayout;
using Pixel = std::array<int, 4>;  // red, green, blue, alpha as stored (premultiplied in ARGB)

const Color kRed{1, 0, 0};
const Color kWhite{1, 1, 1};

// For sizes that create is expected to accept; the refusals are tested on create itself. EXPECT is
// used since ASSERT can only stand in a function returning void.
BitmapContext context(int width, int height, Format format) {
    pf::Error error;
    std::optional<BitmapContext> made = BitmapContext::create(width, height, format, &error);
    EXPECT_TRUE(made) << error.description();
    return std::move(*made);
}

Image picture(const BitmapContext& bitmap) {
    std::optional<Image> image = bitmap.makeImage();
    EXPECT_TRUE(image);
    return image ? *image : *Image::fromPixels(1, 1, Layout::Grey8, 1, {0});
}

// Pixel at column x, row y counted from the top edge.
Pixel at(const Image& image, int x, int y) {
    // The offset inside a row depends on the layout: column 3 starts 9 bytes in for RGB8 and 12
    // bytes in for the four-byte layouts.
    const std::uint8_t* p = image.row(y) + image.bytesPerPixel() * static_cast<std::size_t>(x);
    // RGB8 stores no alpha. Reporting it as opaque lets one expected pixel serve both formats.
    if (image.layout() == Layout::RGB8) return {p[0], p[1], p[2], 255};
    return {p[0], p[1], p[2], p[3]};
}

// One step of difference per component is allowed by default because half coverage has no exact
// byte: 0.5 × 255 is 127.5 and may be stored as 127 or 128.
void expectNear(const Pixel& actual, const Pixel& expected, const std::string& where, int tolerance = 1) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_LE(std::abs(actual[i] - expected[i]), tolerance)
            << where << " component " << i << ": " << actual[i] << " vs " << expected[i];
    }
}

// Blank for each format: transparent, or opaque black.
Pixel blank(Format format) { return format == Format::OpaqueRGB ? Pixel{0, 0, 0, 255} : Pixel{0, 0, 0, 0}; }

// One pixel to look at. Its row runs opposite to the y of an unflipped context: in a bitmap 8
// high, y from 0 to 1 is row 7.
struct Sample {
    int x;
    int y;  // from the top edge
    std::optional<Pixel> expected;  // none: left blank
    const char* where;
};

void expectSamples(const Image& image, Format format, std::initializer_list<Sample> samples) {
    for (const Sample& sample : samples) {
        // A sample without an expected pixel falls back to the blank of the format under test, so
        // one list fits both formats.
        expectNear(at(image, sample.x, sample.y), sample.expected.value_or(blank(format)), sample.where);
    }
}

constexpr Pixel kRedPixel{255, 0, 0, 255};
constexpr Pixel kWhitePixel{255, 255, 255, 255};
// Converts to an empty optional inside the sample lists.
constexpr std::nullopt_t kBlank = std::nullopt;

class BitmapContextFormats : public testing::TestWithParam<Format> {};

TEST_P(BitmapContextFormats, StartsBlankAndBecomesAnImageOfItsLayout) {
    // Width and height differ, so swapping them would show.
    BitmapContext bitmap = context(5, 3, GetParam());
    const Image image = picture(bitmap);
    EXPECT_EQ(image.width(), 5);
    EXPECT_EQ(image.height(), 3);
    EXPECT_EQ(image.layout(), GetParam() == Format::OpaqueRGB ? Layout::RGB8 : Layout::RGBA8Premultiplied);
    expectSamples(image, GetParam(), {
        {0, 0, kBlank, "corner"},
        {4, 2, kBlank, "corner"},
    });
}

TEST_P(BitmapContextFormats, YPointsUpFromTheBottomEdge) {
    BitmapContext bitmap = context(8, 8, GetParam());
    bitmap.setFillColor(kRed);
    // Covers y from 0 to 2, which are the two lowest rows, 7 and 6. The samples sit just inside
    // and just outside its edges.
    bitmap.fillRect({0, 0, 4, 2});
    const Image image = picture(bitmap);
    expectSamples(image, GetParam(), {
        {0, 7, kRedPixel, "bottom left"},
        {3, 6, kRedPixel, "rect's top right"},
        {4, 7, kBlank, "right of the rect"},
        {0, 5, kBlank, "above the rect"},
        {0, 0, kBlank, "top left"},
    });
}

TEST_P(BitmapContextFormats, FlippedYPointsDownFromTheTopEdge) {
    BitmapContext bitmap = context(8, 8, GetParam());
    // The move has to come before the flip. Together they send y to 8 - y, so the rect's y from 0
    // to 2 lands at 8 down to 6, the two top rows. In the other order the move would itself be
    // mirrored and push the drawing out of the bitmap.
    bitmap.translate(0, 8);
    bitmap.scale(1, -1);
    bitmap.setFillColor(kRed);
    bitmap.fillRect({0, 0, 4, 2});
    const Image image = picture(bitmap);
    expectSamples(image, GetParam(), {
        {0, 0, kRedPixel, "top left"},
        {3, 1, kRedPixel, "rect's bottom right"},
        {0, 2, kBlank, "below the rect"},
    });
}

TEST_P(BitmapContextFormats, TranslucentFillsBlendOverWhatIsThere) {
    BitmapContext bitmap = context(4, 4, GetParam());
    bitmap.setFillColor({1, 0, 0, 0.5});
    bitmap.fillRect({0, 0, 4, 4});
    bitmap.setFillColor({0, 0, 1, 0.5});
    bitmap.fillRect({2, 0, 2, 4});
    const Image image = picture(bitmap);
    // The second fill halves what is there and adds its own half: red 127.5 falls to about 64 and
    // blue rises to 128. Over nothing, alpha becomes 0.5 + 0.5 × 0.5 = 0.75, or 191, and the
    // colours are premultiplied, so both formats hold the same red and blue.
    if (GetParam() == Format::OpaqueRGB) {
        expectNear(at(image, 0, 0), {128, 0, 0, 255}, "red over black");
        expectNear(at(image, 3, 0), {64, 0, 128, 255}, "blue over red over black");
    } else {
        expectNear(at(image, 0, 0), {128, 0, 0, 128}, "red over nothing");
        expectNear(at(image, 3, 0), {64, 0, 128, 191}, "blue over red");
    }
}

TEST_P(BitmapContextFormats, StrokesFollowTheLineWidthAroundTheShape) {
    BitmapContext bitmap = context(16, 16, GetParam());
    bitmap.setStrokeColor(kWhite);
    bitmap.setLineWidth(2);
    // The lower edge lies at y = 2, so its line runs from y 1 to 3, which are rows 14 and 13; the
    // bottom sample takes the inner one.
    bitmap.strokeRect({2, 2, 12, 12});
    const Image image = picture(bitmap);
    // The line is centred on the edge: device columns 1 and 2 at the left edge.
    expectSamples(image, GetParam(), {
        {1, 8, kWhitePixel, "left edge, outer half"},
        {2, 8, kWhitePixel, "left edge, inner half"},
        {0, 8, kBlank, "outside"},
        {3, 8, kBlank, "inside"},
        {8, 13, kWhitePixel, "bottom edge"},
        {8, 8, kBlank, "centre"},
    });
}

TEST_P(BitmapContextFormats, EllipsesAreInscribedInTheirRect) {
    BitmapContext bitmap = context(20, 10, GetParam());
    bitmap.setFillColor(kRed);
    // The samples avoid partly covered pixels. The far corner of pixel (1, 5) gives 0.9² + 0.2² =
    // 0.85, inside the ellipse, while the nearest corner of pixel (0, 0) gives 0.9² + 0.8² = 1.45,
    // outside it.
    bitmap.fillEllipse({0, 0, 20, 10});
    const Image image = picture(bitmap);
    expectSamples(image, GetParam(), {
        {10, 5, kRedPixel, "centre"},
        {1, 5, kRedPixel, "left end of the long axis"},
        {10, 1, kRedPixel, "top of the short axis"},
        {0, 0, kBlank, "corner"},
        {19, 9, kBlank, "corner"},
    });
}

// A place dot as the composed map pictures draw it: red disc, white outline of the screen scale.
TEST_P(BitmapContextFormats, FilledThenStrokedCircle) {
    BitmapContext bitmap = context(40, 40, GetParam());
    bitmap.translate(0, 40);
    bitmap.scale(1, -1);
    bitmap.setLineWidth(2);
    bitmap.setFillColor(kRed);
    bitmap.setStrokeColor(kWhite);
    // The disc has radius 8 and the line of width 2 covers radii 7 to 9. The stroke must come
    // second: its inner half lies over the disc, and the outline samples, between about 7 and 8
    // from the centre, would be red otherwise.
    bitmap.fillEllipse({12, 12, 16, 16});
    bitmap.strokeEllipse({12, 12, 16, 16});
    const Image image = picture(bitmap);
    expectSamples(image, GetParam(), {
        {20, 20, kRedPixel, "centre"},
        {25, 20, kRedPixel, "inside the outline"},
        {27, 19, kWhitePixel, "outline, right"},
        {19, 12, kWhitePixel, "outline, top"},
        {30, 20, kBlank, "outside"},
    });
}

// Four colours, one per pixel of a 2 × 2 picture, row 0 first.
Image quadrants() {
    // The 6 is the bytes per row: two pixels of three bytes.
    return *Image::fromPixels(2, 2, Layout::RGB8, 6,
                              {255, 0, 0, 0, 255, 0,     // red, green
                               0, 0, 255, 255, 255, 255});  // blue, white
}

TEST_P(BitmapContextFormats, PicturesAreDrawnUprightAndScaled) {
    BitmapContext bitmap = context(8, 8, GetParam());
    // The context is not flipped, yet row 0 of the picture must end up at the top. The samples are
    // the outermost corners, far from the middle where scaling may mix neighbouring colours.
    bitmap.drawImage(quadrants(), {0, 0, 8, 8});
    const Image image = picture(bitmap);
    expectSamples(image, GetParam(), {
        {0, 0, kRedPixel, "top left"},
        {7, 0, Pixel{0, 255, 0, 255}, "top right"},
        {0, 7, Pixel{0, 0, 255, 255}, "bottom left"},
        {7, 7, kWhitePixel, "bottom right"},
    });
}

TEST_P(BitmapContextFormats, PicturesShrinkIntoPartOfTheBitmap) {
    BitmapContext bitmap = context(8, 8, GetParam());
    // A single grey value, so shrinking from 16 to 4 cannot change the colour and the samples test
    // only where the picture lands.
    Image big = *Image::fromPixels(16, 16, Layout::Grey8, 16, Data(256, 200));
    // With y upwards this is the upper right quarter: columns 4 to 7 and rows 0 to 3.
    bitmap.drawImage(big, {4, 4, 4, 4});
    const Image image = picture(bitmap);
    expectSamples(image, GetParam(), {
        {4, 0, Pixel{200, 200, 200, 255}, "top left of the square"},
        {7, 3, Pixel{200, 200, 200, 255}, "bottom right of the square"},
        {3, 3, kBlank, "left of the square"},
        {4, 4, kBlank, "below the square"},
    });
}

TEST_P(BitmapContextFormats, PicturesSideBySideLeaveNoSeam) {
    BitmapContext bitmap = context(10, 5, GetParam());
    const Image tile = *Image::fromPixels(3, 3, Layout::RGB8, 9, Data(27, 255));
    // Three pixels stretch over five, so source and device pixels do not line up. Were the tile's
    // border blended with the emptiness around it, columns 4 and 5 would come out darker than 255.
    bitmap.drawImage(tile, {0, 0, 5, 5});
    bitmap.drawImage(tile, {5, 0, 5, 5});
    const Image image = picture(bitmap);
    for (int y = 0; y < 5; ++y) {
        for (int x : {0, 4, 5, 9}) {
            expectNear(at(image, x, y), {255, 255, 255, 255}, std::to_string(x) + "," + std::to_string(y));
        }
    }
}

TEST_P(BitmapContextFormats, TranslucentPicturesBlend) {
    BitmapContext bitmap = context(2, 2, GetParam());
    bitmap.setFillColor({0, 0, 1});
    bitmap.fillRect({0, 0, 2, 2});
    // The layout is straight alpha, so red is stored in full. Drawn, it gives red 255 × 128 / 255
    // = 128 and leaves 127 of the blue.
    const Image halfRed = *Image::fromPixels(1, 1, Layout::RGBA8, 4, {255, 0, 0, 128});
    bitmap.drawImage(halfRed, {0, 0, 2, 2});
    expectNear(at(picture(bitmap), 1, 1), {128, 0, 127, 255}, "red half over blue");
}

// The generator names each run after its format. GoogleTest needs these names to be unique and
// without spaces.
INSTANTIATE_TEST_SUITE_P(BothFormats, BitmapContextFormats, testing::Values(Format::PremultipliedARGB, Format::OpaqueRGB),
                         [](const auto& info) { return info.param == Format::OpaqueRGB ? "OpaqueRGB" : "ARGB"; });

TEST(BitmapContextTest, RefusesSizesWithoutPixelsOrBeyondTheCap) {
    // Only the first pair names its type; the other braces take theirs from it. The last size
    // passes the limit by one in width alone.
    for (const auto& [width, height] : {std::pair{0, 4}, {4, -1}, {Image::kMaximumDimension + 1, 1}}) {
        pf::Error error;
        EXPECT_FALSE(BitmapContext::create(width, height, Format::PremultipliedARGB, &error)) << width << "x" << height;
        EXPECT_EQ(error.domain(), BitmapContext::kErrorDomain);
        EXPECT_EQ(error.code(), BitmapContext::kInvalidSize);
    }
}

TEST(BitmapContextTest, ArgbPicturesWriteStraightPNG) {
    BitmapContext bitmap = context(2, 1, Format::PremultipliedARGB);
    // Stored premultiplied, this is about 128 green with alpha 128. After PNG, whose colours are
    // not premultiplied, the green must be back at 255.
    bitmap.setFillColor({0, 1, 0, 0.5});
    bitmap.fillRect({0, 0, 1, 1});
    const std::optional<Image> decoded = Image::decode(*picture(bitmap).pngData());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->layout(), Layout::RGBA8);
    expectNear(at(*decoded, 0, 0), {0, 255, 0, 128}, "straight green");
    expectNear(at(*decoded, 1, 0), {0, 0, 0, 0}, "untouched");
}

}  // namespace
