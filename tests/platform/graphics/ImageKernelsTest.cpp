/*
 * Checks the image kernels against answers worked out separately: the box filter against a plain
 * average in floating point, the colour matrix against products done by hand. pattern() supplies a
 * varied picture and referenceBox() the slow but simple average; filter and reference each run on
 * their own previous result, pass after pass. The kernels return an optional, which is empty when
 * they refuse their input. The other tests cover that refusal, repeated edges, padded rows and the
 * scale and orientation carried over to the result.
 */
#include "platform/graphics/ImageKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using pf::Image;
using pf::ImageKernels;

// Pixels that differ from each neighbour in every channel, so a kernel that mixes up channels,
// rows or edges shows.
Image pattern(int width, int height, Image::PixelLayout layout = Image::PixelLayout::RGBA8Premultiplied) {
    pf::Data bytes(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = bytes.data() + 4 * (y * width + x);
            // Alpha stays within 128..255, and each colour is taken modulo alpha + 1 so that it
            // never exceeds alpha, as premultiplied pixels require. Pixel (1, 0) gets alpha 165
            // and colours 53, 7, 1.
            const int alpha = 128 + (x * 37 + y * 11) % 128;
            p[0] = static_cast<std::uint8_t>((x * 53 + y * 29) % (alpha + 1));
            p[1] = static_cast<std::uint8_t>((x * 7 + y * 71) % (alpha + 1));
            p[2] = static_cast<std::uint8_t>((x * x + 3 * y) % (alpha + 1));
            p[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return *Image::fromPixels(width, height, layout, 4 * static_cast<std::size_t>(width), bytes);
}

// One box pass computed the plain way: every channel averaged over the box, edges repeated.
std::vector<double> referenceBox(const std::vector<double>& in, int width, int height, int box) {
    std::vector<double> out(in.size());
    // The box has to be odd: 5 gives half = 2 and 5 × 5 samples, matching the divisor below. A box
    // of 4 would also take 25 samples but divide by 16.
    const int half = box / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (int dy = -half; dy <= half; ++dy) {
                    for (int dx = -half; dx <= half; ++dx) {
                        // Clamping repeats the border pixel: at x = 0, offsets -2 and -1 both read
                        // column 0.
                        const int sx = std::clamp(x + dx, 0, width - 1);
                        const int sy = std::clamp(y + dy, 0, height - 1);
                        sum += in[4 * (sy * width + sx) + c];
                    }
                }
                out[4 * (y * width + x) + c] = sum / (box * box);
            }
        }
    }
    return out;
}

TEST(ImageKernelsTest, ThreeBoxPassesMatchThePlainAverageWithinOneStep) {
    const Image source = pattern(23, 17);
    // The reference keeps its fractions between passes, while the filter stores whole bytes after
    // each one. That is why a difference of one step is allowed at the end.
    std::vector<double> reference(source.bytes().begin(), source.bytes().end());
    Image filtered = source;
    for (int pass = 0; pass < 3; ++pass) {
        filtered = *ImageKernels::boxFilter(filtered, 5);
        reference = referenceBox(reference, 23, 17, 5);
    }
    int worst = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        // The difference is rounded before it is compared, so anything below 1.5 counts as at most
        // one step.
        worst = std::max(worst, static_cast<int>(std::lround(std::fabs(filtered.bytes()[i] - reference[i]))));
    }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(filtered.layout(), source.layout());
}

TEST(ImageKernelsTest, BoxLargerThanThePictureRepeatsItsEdges) {
    // Both pixels are equal, so every sample of the box, nearly all of them repeated edges, has
    // the same value and the average must return the bytes exactly.
    const pf::Data one{10, 20, 30, 40, 10, 20, 30, 40};
    const Image flat = *Image::fromPixels(2, 1, Image::PixelLayout::RGBA8, 8, one);
    const std::optional<Image> blurred = ImageKernels::boxFilter(flat, 101);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->bytes(), one);
}

TEST(ImageKernelsTest, MatrixTakesPixelsAsRowVectorsInMemoryOrder) {
    // Channel 0 goes to channel 2 at half strength, channel 2 to channel 0 whole; 3 stays.
    std::array<std::int16_t, 16> matrix{};
    // An entry sits at 4 * source channel + target channel, and 256 stands for a factor of one
    // because the divisor passed below is 256.
    matrix[4 * 0 + 2] = 128;
    matrix[4 * 2 + 0] = 256;
    matrix[4 * 1 + 1] = 512;  // doubled, held at 255
    matrix[4 * 3 + 3] = 256;
    const Image pixel = *Image::fromPixels(1, 1, Image::PixelLayout::RGBA8, 4, pf::Data{200, 150, 60, 255});
    const std::optional<Image> out = ImageKernels::colorMatrix(pixel, matrix, 256);
    ASSERT_TRUE(out);
    // Channel 0 is 60 × 256 / 256 = 60, channel 1 is 150 × 512 / 256 = 300 held at 255, and
    // channel 2 is 200 × 128 / 256 = 100.
    EXPECT_EQ(out->bytes(), (pf::Data{60, 255, 100, 255}));
}

TEST(ImageKernelsTest, RefusesWhatTheKernelsCannotTake) {
    const Image grey = *Image::fromPixels(2, 2, Image::PixelLayout::Grey8, 2, pf::Data(4, 9));
    EXPECT_FALSE(ImageKernels::boxFilter(grey, 3));
    EXPECT_FALSE(ImageKernels::colorMatrix(grey, {}, 256));
    const Image colour = pattern(4, 4);
    // An even box has no middle pixel to centre on.
    EXPECT_FALSE(ImageKernels::boxFilter(colour, 4));
    EXPECT_FALSE(ImageKernels::boxFilter(colour, 0));
    // Here the layout is accepted, so the refusal comes from the divisor of 0.
    EXPECT_FALSE(ImageKernels::colorMatrix(colour, {}, 0));
}

TEST(ImageKernelsTest, PaddedRowsAreReadAndScaleAndOrientationKept) {
    // Each row has 8 bytes of pixels and 4 of zero padding. Were the padding read as pixels, its
    // zeros would pull the averages below 100.
    pf::Data padded(2 * 12, 0);
    for (int y = 0; y < 2; ++y) {
        for (int i = 0; i < 8; ++i) padded[y * 12 + i] = 100;
    }
    Image image = *Image::fromPixels(2, 2, Image::PixelLayout::RGBX8, 12, padded);
    image.setScale(3);
    image.setOrientation(Image::Orientation::Left);
    const std::optional<Image> out = ImageKernels::boxFilter(image, 3);
    ASSERT_TRUE(out);
    // The result has 16 bytes, so its rows are packed and the padding is not carried over.
    EXPECT_EQ(out->bytes(), pf::Data(16, 100));
    EXPECT_EQ(out->scale(), 3);
    EXPECT_EQ(out->orientation(), Image::Orientation::Left);
}

}  // namespace
