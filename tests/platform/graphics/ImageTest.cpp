/*
 * Checks how Image turns PNG and JPEG bytes or raw pixels into pictures, converts between pixel
 * layouts and writes files again. Most expected values are exact bytes, because PNG and the
 * integer conversions leave no room for drift; JPEG results are compared within a tolerance.
 * Pictures come from fixture files, from a gradient or from generated noise, and the usual path is
 * encode, decode and compare row by row. Refused input must return no image and set an error code
 * that tells damaged data, unknown formats, excessive sizes and badly shaped pixel buffers apart.
 */
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace {

using pf::Data;
using pf::Error;
using pf::Image;
using Layout = Image::PixelLayout;
using testsupport::TestEnvironment;

// A fixture that cannot be opened gives empty data instead of stopping here, because the stream
// iterator is then at its end from the start. The decoder reports such data as an unknown format.
Data fixtureBytes(const std::string& name) {
    std::ifstream in(TestEnvironment::fixture("images/" + name), std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), {});
}

// A fixture that does not decode is recorded as a failure, and the test goes on with a single grey
// pixel. That keeps callers from dereferencing an empty optional; their own checks then fail as
// well.
Image fixtureImage(const std::string& name) {
    Error error;
    std::optional<Image> image = Image::decode(fixtureBytes(name), &error);
    EXPECT_TRUE(image) << name << ": " << error.description();
    return image ? *image : *Image::fromPixels(1, 1, Layout::Grey8, 1, {0});
}

// Pixels equal within `tolerance` per component, row padding ignored.
void expectPixelsNear(const Image& actual, const Image& expected, int tolerance) {
    // These assertions leave this helper but not the test that called it. They must come first,
    // since the loop below indexes both pictures with the size and layout of `actual`.
    ASSERT_EQ(actual.width(), expected.width());
    ASSERT_EQ(actual.height(), expected.height());
    ASSERT_EQ(actual.layout(), expected.layout());
    // This counts pixel bytes alone. bytesPerRow() may be larger and differ between the two
    // pictures, so rows are reached through row() and not by comparing bytes().
    const std::size_t rowBytes = static_cast<std::size_t>(actual.width()) * actual.bytesPerPixel();
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
        // Both bytes are promoted to int before the subtraction, so 3 - 5 gives -2 and not a
        // wrapped 254. Keeping the largest difference yields one message for a picture instead of
        // one for every wrong byte.
        for (std::size_t i = 0; i < rowBytes; ++i) worst = std::max(worst, std::abs(actual.row(y)[i] - expected.row(y)[i]));
    }
    EXPECT_LE(worst, tolerance);
}

// Red grows with x and green with y, so swapped axes or channels change the picture. The factor 8
// suits sides up to 32: 8 * 31 is 248, while 8 * 32 would wrap to 0 and put a hard edge into a
// picture meant to be smooth. Grey8 takes the first value alone and so varies with x.
Image gradient(int width, int height, Layout layout) {
    const std::size_t bpp = Image::bytesPerPixel(layout);
    Data pixels(static_cast<std::size_t>(width * height) * bpp);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y * width + x)) * bpp;
            const std::uint8_t values[] = {static_cast<std::uint8_t>(8 * x), static_cast<std::uint8_t>(8 * y), 128, 255};
            for (std::size_t k = 0; k < bpp; ++k) p[k] = values[k];
        }
    }
    return *Image::fromPixels(width, height, layout, static_cast<std::size_t>(width) * bpp, std::move(pixels));
}

TEST(ImageTest, DecodesFixturesWithTheirLayoutAndSize) {
    struct Case {
        const char* name;
        int width;
        int height;
        Layout layout;
    };
    const Case cases[] = {
        {"grey.png", 4, 3, Layout::Grey8},   {"rgb.png", 3, 2, Layout::RGB8},    {"rgba.png", 2, 2, Layout::RGBA8},
        {"palette.png", 2, 1, Layout::RGBA8}, {"grey.jpg", 16, 8, Layout::Grey8}, {"rgb.jpg", 16, 16, Layout::RGB8},
    };
    for (const Case& c : cases) {
        const Image image = fixtureImage(c.name);
        EXPECT_EQ(image.width(), c.width) << c.name;
        EXPECT_EQ(image.height(), c.height) << c.name;
        EXPECT_EQ(image.layout(), c.layout) << c.name;
        // Decoded rows carry no padding: a 3 pixel wide RGB8 picture has rows of exactly 9 bytes.
        EXPECT_EQ(image.bytesPerRow(), c.width * image.bytesPerPixel()) << c.name;
        EXPECT_EQ(image.bytes().size(), image.bytesPerRow() * c.height) << c.name;
        EXPECT_EQ(image.scale(), 1.0) << c.name;
    }
}

TEST(ImageTest, PNGPixelsAreReadExactly) {
    const Image grey = fixtureImage("grey.png");
    // The fixture's grey value is 20 for each column plus 80 for each row, so column 3 of row 2
    // holds 220. As the last pixel of the last row, it also shows that rows are neither swapped
    // nor shifted.
    EXPECT_EQ(grey.row(2)[3], 20 * 3 + 80 * 2);
    const Image rgb = fixtureImage("rgb.png");
    EXPECT_EQ(Data(rgb.row(1), rgb.row(1) + 9), (Data{255, 255, 255, 0, 0, 0, 128, 128, 128}));
    const Image rgba = fixtureImage("rgba.png");
    EXPECT_EQ(rgba.bytes(), (Data{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 0, 0, 0, 255, 64}));
    const Image palette = fixtureImage("palette.png");
    // The second palette entry has alpha 0 and still keeps its colour. The transparency is why a
    // palette file decodes to RGBA8 here and not to RGB8.
    EXPECT_EQ(palette.bytes(), (Data{10, 20, 30, 255, 40, 50, 60, 0}));
}

TEST(ImageTest, PNGRoundTripsAreExactAndKeepTheLayout) {
    for (const char* name : {"grey.png", "rgb.png", "rgba.png"}) {
        const Image original = fixtureImage(name);
        Error error;
        std::optional<Data> png = original.pngData(&error);
        ASSERT_TRUE(png) << name << ": " << error.description();
        const std::optional<Image> back = Image::decode(*png);
        ASSERT_TRUE(back) << name;
        expectPixelsNear(*back, original, 0);
    }
}

// The zlib stream of a PNG's IDAT chunks, joined.
Data idatOf(const Data& png) {
    Data stream;
    // The first chunk follows the 8 byte signature. A chunk is a 4 byte big-endian length, a 4
    // byte type, the data and a 4 byte checksum, hence 12 bytes besides the data. The walk relies
    // on the lengths being right, which holds for bytes the encoder has just produced.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                                   std::size_t{png[at + 2]} << 8 | png[at + 3];
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT") {
            stream.insert(stream.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    return stream;
}

// A large picture's stream must be one whole zlib stream of its rows, each after filter byte 0
// (libpng only warns of a wrong check sum or a missing end), and read back exactly, with padding
// after each row. Premultiplied and RGBX rows are converted on the way, to the same bytes a
// converted copy would give.
TEST(ImageTest, LargePNGsHoldTheirRowsAndReadBackExactly) {
    struct Case {
        Layout layout;
        std::size_t padding;
    };
    for (const Case c : {Case{Layout::Grey8, 0}, Case{Layout::RGB8, 5}, Case{Layout::RGBA8, 0},
                         Case{Layout::RGBA8Premultiplied, 4}, Case{Layout::RGBX8, 0}}) {
        constexpr int kWidth = 1031, kHeight = 1021;
        const std::size_t bpp = Image::bytesPerPixel(c.layout);
        const std::size_t rowBytes = kWidth * bpp;
        const std::size_t bytesPerRow = rowBytes + c.padding;
        // The padding is filled with 238, a value no pixel below can have: their largest is 6 * 37
        // + 2, or 224. Padding that leaks into the file therefore shows as a wrong byte.
        Data pixels(bytesPerRow * kHeight, 0xEE);
        // Noise-like values, so the rows do not compress to nothing and a misplaced row shows; a
        // premultiplied colour never exceeds its alpha.
        std::uint32_t state = 12345;
        for (int y = 0; y < kHeight; ++y) {
            for (std::size_t i = 0; i < rowBytes; ++i) {
                // The unsigned arithmetic wraps by definition, so the sequence is the same on
                // every platform and a failure can be repeated. The state runs on through the
                // layouts' rows without a restart, which makes neighbouring rows differ.
                state = state * 1103515245u + 12345u;
                pixels[y * bytesPerRow + i] = static_cast<std::uint8_t>((state >> 16) % 7 * 37 + y % 3);
            }
            if (c.layout != Layout::RGBA8Premultiplied) continue;
            for (std::size_t x = 0; x < rowBytes; x += 4) {
                std::uint8_t* p = &pixels[y * bytesPerRow + x];
                // Raising alpha to the largest of the four bytes makes the pixel valid: 37, 222,
                // 74, 0 becomes 37, 222, 74, 222. A colour above its alpha would have no straight
                // value within a byte.
                p[3] = std::max({p[0], p[1], p[2], p[3]});
            }
        }
        const std::optional<Image> original = Image::fromPixels(kWidth, kHeight, c.layout, bytesPerRow, std::move(pixels));
        ASSERT_TRUE(original);
        // A PNG stores neither premultiplied colours nor an unused fourth byte, so these two
        // layouts are written as RGBA8 and RGB8. The other layouts go into the file as they are.
        const Layout fileLayout = c.layout == Layout::RGBA8Premultiplied ? Layout::RGBA8
                                  : c.layout == Layout::RGBX8            ? Layout::RGB8
                                                                         : c.layout;
        const Image expected = original->converted(fileLayout);
        Data rows;  // as the stream must hold them: each row after its filter byte 0
        for (int y = 0; y < kHeight; ++y) {
            rows.push_back(0);
            rows.insert(rows.end(), expected.row(y), expected.row(y) + kWidth * Image::bytesPerPixel(fileLayout));
        }
        Error error;
        const std::optional<Data> png = original->pngData(&error);
        ASSERT_TRUE(png) << error.description();
        const Data stream = idatOf(*png);
        // The spare byte lets a stream that is too long be noticed. One extra byte makes `size`
        // differ from the rows' size, and more than one makes uncompress run out of room and fail.
        Data inflated(rows.size() + 1);
        uLongf size = inflated.size();
        // uncompress returns Z_OK only after it has reached the stream's end and found its check
        // sum right, which is the part a decoder may let pass. It also sets `size` to the bytes
        // really written.
        ASSERT_EQ(uncompress(inflated.data(), &size, stream.data(), stream.size()), Z_OK);
        inflated.resize(size);
        EXPECT_TRUE(inflated == rows) << static_cast<int>(c.layout);
        const std::optional<Image> back = Image::decode(*png, &error);
        ASSERT_TRUE(back) << static_cast<int>(c.layout) << ": " << error.description();
        expectPixelsNear(*back, expected, 0);
    }
}

TEST(ImageTest, JPEGRoundTripsAreClose) {
    for (Layout layout : {Layout::Grey8, Layout::RGB8}) {
        const Image original = gradient(32, 24, layout);
        Error error;
        std::optional<Data> jpeg = original.jpegData(95, &error);
        ASSERT_TRUE(jpeg) << error.description();
        const std::optional<Image> back = Image::decode(*jpeg);
        ASSERT_TRUE(back);
        expectPixelsNear(*back, original, 8);  // chroma is subsampled
    }
}

TEST(ImageTest, JPEGQualityTradesSizeForFidelity) {
    const Image original = fixtureImage("rgb.jpg");
    const Data low = *original.jpegData(10);
    const Data high = *original.jpegData(100);
    EXPECT_LT(low.size(), high.size());
    // Even quality 100 is lossy, through rounding and the change of colour space, so the picture
    // is compared within 8 steps and not exactly.
    expectPixelsNear(*Image::decode(high), original, 8);
}

TEST(ImageTest, JPEGOfRGBADropsAlpha) {
    const std::optional<Data> jpeg = fixtureImage("rgba.png").jpegData(90);
    ASSERT_TRUE(jpeg);
    // JPEG has no alpha channel, so the four component picture comes back with three.
    EXPECT_EQ(Image::decode(*jpeg)->layout(), Layout::RGB8);
}

TEST(ImageTest, DamagedOrForeignBytesGiveAnError) {
    struct Case {
        const char* name;
        std::size_t keep;  // bytes kept from the fixture's start
        Image::ErrorCode code;
    };
    const Case cases[] = {
        {"rgb.png", 8, Image::kCorruptData},           // signature only
        {"rgb.png", 40, Image::kCorruptData},          // cut inside the pixel data
        {"rgba.png", 60, Image::kCorruptData},         // pixel data without an end
        {"rgb.jpg", 3, Image::kCorruptData},           // start of image only
        {"rgb.jpg", 200, Image::kCorruptData},         // cut inside the tables
        {"rgb.jpg", 650, Image::kCorruptData},         // cut inside the scan
        {"grey.jpg", 340, Image::kCorruptData},        // scan without its end marker
        {"grey.png", 0, Image::kUnknownFormat},        // nothing
    };
    for (const Case& c : cases) {
        Data bytes = fixtureBytes(c.name);
        // The cut must shorten the file. With a `keep` beyond its end, resize would append zeros
        // and the case would test something else.
        ASSERT_LT(c.keep, bytes.size()) << c.name;
        bytes.resize(c.keep);
        Error error;
        EXPECT_FALSE(Image::decode(bytes, &error)) << c.name << " cut at " << c.keep;
        EXPECT_EQ(error.domain(), Image::kErrorDomain);
        EXPECT_EQ(error.code(), c.code) << c.name << " cut at " << c.keep << ": " << error.description();
    }
    Error error;
    // A well-formed signature of a format that is not supported counts as unknown, not as corrupt.
    EXPECT_FALSE(Image::decode(Data{'G', 'I', 'F', '8', '9', 'a'}, &error));
    EXPECT_EQ(error.code(), Image::kUnknownFormat);
}

TEST(ImageTest, DamagedPNGChecksumIsRefused) {
    Data bytes = fixtureBytes("rgb.png");
    // Counted from the end, the closing IEND chunk takes 12 bytes and the checksum of the chunk
    // before it 4, so the byte 20 from the end lies in that chunk's data. Flipping all eight bits
    // changes it whatever its value was.
    bytes[bytes.size() - 20] ^= 0xff;  // inside the compressed pixels, so their checksum no longer matches
    Error error;
    EXPECT_FALSE(Image::decode(bytes, &error));
    EXPECT_EQ(error.code(), Image::kCorruptData);
}

TEST(ImageTest, AbsurdSizesAreRefusedBeforeDecoding) {
    Error error;
    // The third argument caps both sides and is inclusive. The 16×16 picture fails at 15, and the
    // 4×3 picture fails at 3 because of its width but passes at 4.
    EXPECT_FALSE(Image::decode(fixtureBytes("rgb.jpg"), &error, 15));
    EXPECT_EQ(error.code(), Image::kTooLarge);
    EXPECT_FALSE(Image::decode(fixtureBytes("grey.png"), &error, 3));
    EXPECT_EQ(error.code(), Image::kTooLarge);
    EXPECT_TRUE(Image::decode(fixtureBytes("grey.png"), &error, 4));
}

TEST(ImageTest, RawPixelsKeepTheirRowPadding) {
    // 2×2 RGB in rows of 8 bytes: 6 of pixels, 2 of padding.
    const Data pixels = {1, 2, 3, 4, 5, 6, 0xee, 0xee, 7, 8, 9, 10, 11, 12, 0xee, 0xee};
    Error error;
    std::optional<Image> image = Image::fromPixels(2, 2, Layout::RGB8, 8, pixels, &error);
    ASSERT_TRUE(image) << error.description();
    EXPECT_EQ(image->bytesPerRow(), 8u);
    EXPECT_EQ(image->bytes(), pixels);
    EXPECT_EQ(image->row(1)[0], 7);

    // Converting to the layout a picture already has still repacks it, so this is the way to get
    // rows without padding.
    const Image tight = image->converted(Layout::RGB8);
    EXPECT_EQ(tight.bytesPerRow(), 6u);
    EXPECT_EQ(tight.bytes(), (Data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    const std::optional<Image> back = Image::decode(*image->pngData());
    ASSERT_TRUE(back);
    expectPixelsNear(*back, tight, 0);
}

TEST(ImageTest, RawPixelsThatDoNotFitAreRefused) {
    struct Case {
        int width;
        int height;
        Layout layout;
        std::size_t bytesPerRow;
        std::size_t size;
        Image::ErrorCode code;
    };
    // The refusals for row length and size each break one rule. In the third case 14 bytes do
    // match two rows of 7, but two RGBA8 pixels need 8. In the next two, rows of 6 are right and
    // the total misses 12 by one byte either way.
    const Case cases[] = {
        {0, 2, Layout::Grey8, 1, 0, Image::kInvalidPixels},            // empty
        {2, -1, Layout::Grey8, 2, 0, Image::kInvalidPixels},           // negative
        {2, 2, Layout::RGBA8, 7, 14, Image::kInvalidPixels},           // rows shorter than their pixels
        {2, 2, Layout::RGB8, 6, 11, Image::kInvalidPixels},            // last row short
        {2, 2, Layout::RGB8, 6, 13, Image::kInvalidPixels},            // bytes left over
        {Image::kMaximumDimension + 1, 1, Layout::Grey8, 16385, 16385, Image::kTooLarge},
    };
    for (const Case& c : cases) {
        Error error;
        EXPECT_FALSE(Image::fromPixels(c.width, c.height, c.layout, c.bytesPerRow, Data(c.size), &error));
        EXPECT_EQ(error.code(), c.code) << c.width << "x" << c.height << " in " << c.size << " bytes";
    }
}

TEST(ImageTest, PremultipliedAlphaConvertsBothWays) {
    const Image straight = fixtureImage("rgba.png");
    const Image premultiplied = straight.converted(Layout::RGBA8Premultiplied);
    // Each colour is multiplied by alpha / 255: green 255 at alpha 128 becomes 128, and blue 255
    // at alpha 64 becomes 64. The way back is exact here because the colours are 0 or 255 and the
    // fully transparent pixel is black; at alpha 0 any other colour would be lost.
    EXPECT_EQ(premultiplied.bytes(), (Data{255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 0, 0, 64, 64}));
    EXPECT_EQ(premultiplied.converted(Layout::RGBA8).bytes(), straight.bytes());

    // PNG holds straight alpha: a premultiplied picture is written straight.
    const std::optional<Image> decoded = Image::decode(*premultiplied.pngData());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bytes(), straight.bytes());
}

TEST(ImageTest, FourthByteOfRGBXIsNoColour) {
    // The fourth bytes are 7 and 0 on purpose. Read as alpha they would make the pixels almost or
    // wholly transparent, but the conversions must give 255 for both.
    const Image rgbx = *Image::fromPixels(2, 1, Layout::RGBX8, 8, {10, 20, 30, 7, 40, 50, 60, 0});
    EXPECT_EQ(rgbx.converted(Layout::RGBA8).bytes(), (Data{10, 20, 30, 255, 40, 50, 60, 255}));
    EXPECT_EQ(rgbx.converted(Layout::RGB8).converted(Layout::RGBX8).bytes(), (Data{10, 20, 30, 255, 40, 50, 60, 255}));
    const std::optional<Image> png = Image::decode(*rgbx.pngData());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->bytes(), (Data{10, 20, 30, 40, 50, 60}));
    const std::optional<Image> jpeg = Image::decode(*rgbx.jpegData(90));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->layout(), Layout::RGB8);
}

TEST(ImageTest, GreyConversionUsesLuma) {
    const Image grey = fixtureImage("rgb.png").converted(Layout::Grey8);
    // The weights are 0.299 for red, 0.587 for green and 0.114 for blue. At 255 they give 76.2,
    // 149.7 and 29.1, rounded to 76, 150 and 29. The weights add up to 1, so greys keep their
    // value, which the second check relies on.
    EXPECT_EQ(grey.bytes(), (Data{76, 150, 29, 255, 0, 128}));
    EXPECT_EQ(fixtureImage("grey.png").converted(Layout::RGB8).converted(Layout::Grey8).bytes(),
              fixtureImage("grey.png").bytes());
}

TEST(ImageTest, ReadsFilesAndReportsMissingOnes) {
    TestEnvironment environment;
    const std::optional<Image> image = Image::readFile(TestEnvironment::fixture("images/grey.jpg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->layout(), Layout::Grey8);
    Error error;
    EXPECT_FALSE(Image::readFile(environment.sandbox() / "missing.png", &error));
    EXPECT_EQ(error.code(), Image::kUnreadableFile);
}

TEST(ImageTest, ScaleIsKeptAndMustBePositive) {
    Image image = fixtureImage("grey.png");
    image.setScale(2.0);
    // A scale of 0 is ignored rather than stored or clamped, so the earlier 2.0 stays and is
    // carried over by conversions.
    image.setScale(0.0);
    EXPECT_EQ(image.scale(), 2.0);
    EXPECT_EQ(image.converted(Layout::RGB8).scale(), 2.0);
}

}  // namespace
