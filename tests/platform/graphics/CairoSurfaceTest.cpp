/*
 * Checks how pictures pass to Cairo surfaces and back. Pictures with patterned pixels become
 * surfaces either as a copy or for drawing, and the tests compare the bytes of those surfaces as
 * well as their data addresses, since equal addresses show that one conversion is shared. Further
 * tests follow how long that conversion lives, draw one picture from several threads at once, and
 * compare the image taken from a PictureSurface with one copied out of an ordinary surface.
 */
#include "platform/graphics/CairoSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <optional>
#include <vector>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/graphics/PictureSurface.h"

namespace {

using pf::CairoSurface;
using pf::Image;
using Layout = Image::PixelLayout;

// A picture of every layout with colours and alphas that premultiplying rounds differently.
Image sample(Layout layout, int width = 5, int height = 3) {
    const std::size_t bytes = Image::bytesPerPixel(layout);
    pf::Data pixels(bytes * static_cast<std::size_t>(width * height));
    // The cast wraps modulo 256, which scatters the values: byte 0 is 11, byte 6 is 233 and byte 7
    // is 270 - 256 = 14.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    if (layout == Layout::RGBA8Premultiplied) {
        // Valid premultiplied pixels: no colour above its alpha.
        for (std::size_t p = 0; p < pixels.size(); p += 4) {
            // The second pixel starts as 159, 196, 233 with alpha 14, so its three colours are cut
            // to 14. The first, 11, 48, 85 with alpha 122, stays as it is.
            for (int c = 0; c < 3; ++c) pixels[p + c] = std::min(pixels[p + c], pixels[p + 3]);
        }
    }
    return *Image::fromPixels(width, height, layout, bytes * static_cast<std::size_t>(width), pixels);
}

// Copies the visible bytes row by row, leaving out any padding between the width and the stride,
// so surfaces of different stride compare equal. It counts four bytes per pixel, so it is only for
// 32-bit surfaces. The flush completes pending drawing before memory is read directly.
std::vector<std::uint8_t> wordsOf(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int rowBytes = 4 * cairo_image_surface_get_width(surface);
    std::vector<std::uint8_t> words;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        words.insert(words.end(), row, row + rowBytes);
    }
    return words;
}

// Each layout reaches Cairo as the platform's conversion to premultiplied RGBA gives it.
TEST(CairoSurfaceTest, DrawingPixelsAreTheCopysPixelsInEveryLayout) {
    for (const Layout layout : {Layout::Grey8, Layout::RGB8, Layout::RGBX8, Layout::RGBA8, Layout::RGBA8Premultiplied}) {
        const Image image = sample(layout);
        const CairoSurface::Pointer copy = CairoSurface::fromImage(image);
        const CairoSurface::Pointer shared = CairoSurface::forDrawing(image);
        ASSERT_TRUE(copy && shared);
        EXPECT_EQ(wordsOf(copy.get()), wordsOf(shared.get())) << static_cast<int>(layout);
        const std::optional<Image> back = CairoSurface::toImage(copy.get());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->bytes(), image.converted(Layout::RGBA8Premultiplied).bytes()) << static_cast<int>(layout);
    }
}

TEST(CairoSurfaceTest, CopiesOfAPictureShareOneConversionThatOutlivesThem) {
    // Optional so that this picture can be destroyed midway, while its surfaces are still in use.
    std::optional<Image> image = sample(Layout::RGBA8, 4, 4);
    const Image copy = *image;
    const CairoSurface::Pointer first = CairoSurface::forDrawing(*image);
    const CairoSurface::Pointer second = CairoSurface::forDrawing(copy);
    ASSERT_TRUE(first && second);
    // Two surfaces over one block of pixels: the handles differ and the data address is the same.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(cairo_image_surface_get_data(first.get()), cairo_image_surface_get_data(second.get()));
    // A picture made from the same pixel values is a picture of its own.
    const Image other = sample(Layout::RGBA8, 4, 4);
    // The temporary surface lives until the whole comparison is done, so its memory cannot have
    // been freed and reused for an equal address.
    EXPECT_NE(cairo_image_surface_get_data(CairoSurface::forDrawing(other).get()),
              cairo_image_surface_get_data(first.get()));
    const std::vector<std::uint8_t> before = wordsOf(first.get());
    image.reset();
    EXPECT_EQ(wordsOf(first.get()), before);
}

// A picture drawn once lets its conversion go with that drawing's surface; from the second drawing
// on the conversion stays with the pixels, the one already made when its surface still lives.
TEST(CairoSurfaceTest, APictureDrawnAgainKeepsTheConversionItIsDrawnFrom) {
    const Image image = sample(Layout::RGBA8, 4, 4);
    CairoSurface::Pointer first = CairoSurface::forDrawing(image);
    CairoSurface::Pointer second = CairoSurface::forDrawing(image);
    ASSERT_TRUE(first && second);
    // Kept for its address only. After both surfaces are released it is compared but not read; the
    // copy in drawn holds the contents.
    const std::uint8_t* words = cairo_image_surface_get_data(first.get());
    EXPECT_EQ(cairo_image_surface_get_data(second.get()), words);
    const std::vector<std::uint8_t> drawn = wordsOf(first.get());
    // Both surfaces have to go before the third drawing, or the conversion could be shared merely
    // because a surface still holds it.
    first.reset();
    second.reset();
    const CairoSurface::Pointer third = CairoSurface::forDrawing(image);
    ASSERT_TRUE(third);
    EXPECT_EQ(cairo_image_surface_get_data(third.get()), words);
    EXPECT_EQ(wordsOf(third.get()), drawn);
}

// Tiles draw on worker threads: pictures converted by several at once come out the same.
TEST(CairoSurfaceTest, ThreadsDrawingOnePictureAtOnceGetTheSamePixels) {
    const Image picture = sample(Layout::RGBA8, 64, 64);
    // Holds the picture by reference, so the picture has to outlive every task. It does, being
    // declared before the futures, whose destructors wait for tasks started by std::async.
    const auto draw = [&picture] {
        return pf::ImageRenderer({32, 32}, 2).image([&](pf::GraphicsContext& context) {
            context.drawImageInRect(picture, {0, 0, 32, 32});
            context.drawImageInRect(picture, {4, 4, 10, 10}, pf::GraphicsContext::BlendMode::Multiply, 0.5);
        });
    };
    std::vector<std::future<std::optional<Image>>> drawn;
    // The explicit launch policy forces real threads; the default one may put the work off until
    // get is called.
    for (int i = 0; i < 8; ++i) drawn.push_back(std::async(std::launch::async, draw));
    // Drawn on the test's own thread while the others may still be running, so it joins the race
    // and also serves as the reference.
    const std::optional<Image> here = draw();
    ASSERT_TRUE(here);
    for (auto& future : drawn) {
        const std::optional<Image> there = future.get();
        ASSERT_TRUE(there);
        EXPECT_EQ(there->bytes(), here->bytes());
    }
}

// A picture surface gives what drawing on a surface of its own and copying it out gives.
TEST(CairoSurfaceTest, APictureSurfaceHandsOverWhatACopyWouldGive) {
    for (const bool opaque : {false, true}) {
        // The same drawing for both surfaces. The arc's end of 6.3 is just past a full turn of
        // about 6.283, so the circle closes. Destroying the context gives up its reference to the
        // surface before the pixels are taken.
        const auto paint = [](cairo_surface_t* surface) {
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgba(cr, 0.9, 0.4, 0.1, 0.6);
            cairo_arc(cr, 6, 5, 4, 0, 6.3);
            cairo_fill(cr);
            cairo_destroy(cr);
        };
        const CairoSurface::Pointer plain = CairoSurface::create(13, 9, opaque);
        paint(plain.get());
        const std::optional<Image> copied = CairoSurface::toImage(plain.get());
        std::optional<pf::PictureSurface> surface = pf::PictureSurface::create(13, 9, opaque);
        ASSERT_TRUE(surface && copied);
        paint(surface->surface());
        const std::optional<Image> handed = surface->takeImage();
        ASSERT_TRUE(handed);
        EXPECT_EQ(handed->layout(), opaque ? Layout::RGB8 : Layout::RGBA8Premultiplied);
        // Row lengths are compared too, because equal pixels with different padding would not be
        // the same bytes.
        EXPECT_EQ(handed->bytesPerRow(), copied->bytesPerRow());
        EXPECT_EQ(handed->bytes(), copied->bytes()) << "opaque " << opaque;
        EXPECT_FALSE(surface->takeImage()) << "the pixels went with the first picture";
    }
    EXPECT_FALSE(pf::PictureSurface::create(0, 4, false));
}

}  // namespace
