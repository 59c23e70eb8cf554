/*
 * Converts pixels between the byte layouts of pf::Image and the 32-bit words Cairo draws with. On
 * the way in, rowToWords picks a converter for the layout and writes one row, both for a surface's
 * own memory and for the padding-free words that forDrawing shares between surfaces. On the way
 * out, wordsToRGBA and wordsToRGB unpack words to bytes. Code that touches a surface's memory
 * directly flushes it first and marks it dirty after writing, or Cairo could work from stale
 * contents.
 */
#include "platform/graphics/CairoSurface.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace pf {
namespace {

// Copying through memcpy keeps the read valid for a byte pointer of any alignment; the word comes
// out in the machine's own byte order, which is how Cairo stores it.
std::uint32_t loadWord(const std::uint8_t* pixel) {
    std::uint32_t value = 0;
    std::memcpy(&value, pixel, sizeof value);
    return value;
}

void storeWord(std::uint8_t* pixel, std::uint32_t value) { std::memcpy(pixel, &value, sizeof value); }

// Straight colour under its alpha, rounded as pf::Image premultiplies.
std::uint32_t premultiplied(std::uint32_t component, std::uint32_t alpha) { return (component * alpha + 127) / 255; }

// Each argument must fit in 8 bits, or it would spill into the channel above: 255, 16, 32, 48 give
// 0xFF102030.
std::uint32_t cairoWord(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// One row of the picture as Cairo's premultiplied words, a pixel at a time by `word`.
template <typename Word>
void convertRow(const std::uint8_t* source, int width, std::size_t bytesPerPixel, std::uint8_t* target, Word word) {
    for (int x = 0; x < width; ++x, source += bytesPerPixel, target += 4) storeWord(target, word(source));
}

// One row of the picture as Cairo's premultiplied words; the layout is chosen once a row, so each
// loop is a plain pass the compiler can unroll.
void rowToWords(const std::uint8_t* source, Image::PixelLayout layout, int width, std::uint8_t* target) {
    using L = Image::PixelLayout;
    switch (layout) {
        case L::Grey8:
            return convertRow(source, width, 1, target, [](const std::uint8_t* p) {
                return cairoWord(255, p[0], p[0], p[0]);
            });
        case L::RGB8:
            return convertRow(source, width, 3, target, [](const std::uint8_t* p) {
                return cairoWord(255, p[0], p[1], p[2]);
            });
        case L::RGBX8:
            return convertRow(source, width, 4, target, [](const std::uint8_t* p) {
                return cairoWord(255, p[0], p[1], p[2]);
            });
        case L::RGBA8:
            return convertRow(source, width, 4, target, [](const std::uint8_t* p) {
                const std::uint32_t a = p[3];
                // Straight colours are scaled by alpha here: 200 at alpha 128 becomes (25600 +
                // 127) / 255 = 100.
                return cairoWord(a, premultiplied(p[0], a), premultiplied(p[1], a), premultiplied(p[2], a));
            });
        case L::RGBA8Premultiplied:
            return convertRow(source, width, 4, target, [](const std::uint8_t* p) {
                return cairoWord(p[3], p[0], p[1], p[2]);
            });
    }
}

void imageToWords(const Image& image, std::uint8_t* target, std::size_t stride) {
    for (int y = 0; y < image.height(); ++y) {
        rowToWords(image.row(y), image.layout(), image.width(), target + stride * static_cast<std::size_t>(y));
    }
}

// `rows` rows of `bytesPerRow` bytes, each made by `makeRow` into a small buffer and appended to
// reserved memory: every byte is written once, none is cleared first.
template <typename MakeRow>
Data rowByRow(int rows, std::size_t bytesPerRow, MakeRow makeRow) {
    Data out;
    out.reserve(bytesPerRow * static_cast<std::size_t>(rows));
    // One scratch row is reused for the whole picture, so makeRow must fill all of it; a byte left
    // alone would carry over from the row before.
    Data row(bytesPerRow);
    for (int y = 0; y < rows; ++y) {
        makeRow(y, row.data());
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Cairo's words to RGBA bytes; `source` and `target` may be the same memory.
void wordsToRGBA(const std::uint8_t* source, std::uint8_t* target, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t argb = loadWord(source + 4 * i);
        if constexpr (std::endian::native == std::endian::little) {
            // RGBA bytes read as a little-endian word are 0xAABBGGRR, so alpha and green stay
            // while red and blue trade places: 0x80102030 becomes 0x80302010, stored as 10 20 30
            // 80.
            storeWord(target + 4 * i, (argb & 0xFF00FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16);
        } else {
            // In big-endian order the bytes run from the high end, so moving alpha from top to
            // bottom is enough: 0x80102030 becomes 0x10203080.
            storeWord(target + 4 * i, argb << 8 | argb >> 24);
        }
    }
}

// Cairo's words to RGB bytes; `target` may be `source`, as each pixel is read before it is overwritten.
void wordsToRGB(const std::uint8_t* source, std::uint8_t* target, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t argb = loadWord(source + 4 * i);
        // Pixel i writes up to byte 3i + 2 and the next read starts at 4i + 4, so working forwards
        // in place loses nothing.
        target[3 * i] = static_cast<std::uint8_t>(argb >> 16);
        target[3 * i + 1] = static_cast<std::uint8_t>(argb >> 8);
        target[3 * i + 2] = static_cast<std::uint8_t>(argb);
    }
}

// The picture's pixels as Cairo's premultiplied ARGB words. ARGB rows are exactly 4 × width bytes:
// no padding is left unwritten.
Data drawingWords(const Image& image) {
    return rowByRow(image.height(), 4 * static_cast<std::size_t>(image.width()), [&](int y, std::uint8_t* target) {
        rowToWords(image.row(y), image.layout(), image.width(), target);
    });
}

// Keeps a picture's drawing words alive for as long as a surface reads them.
const cairo_user_data_key_t kDrawingWordsKey{};

// Cairo calls this when the surface goes away; it drops that surface's share in the words, which
// are freed with the last share.
void releaseDrawingWords(void* words) { delete static_cast<std::shared_ptr<const Data>*>(words); }

}  // namespace

CairoSurface::Pointer CairoSurface::create(int width, int height, bool opaque) {
    Pointer surface(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height));
    // Cairo answers a surface in an error state rather than null, so the status tells whether it
    // worked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

CairoSurface::Pointer CairoSurface::fromImage(const Image& image) {
    Pointer surface = create(image.width(), image.height(), false);
    if (!surface) return nullptr;
    cairo_surface_flush(surface.get());
    imageToWords(image, cairo_image_surface_get_data(surface.get()),
                 static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get())));
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

CairoSurface::Pointer CairoSurface::forDrawing(const Image& image) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.width());
    // Cairo answers -1 for a width it cannot take; the shared words have no padding, so another
    // stride would not fit them.
    if (stride != 4 * image.width()) return nullptr;
    std::shared_ptr<const Data> words;
    {
        const Image::Storage& storage = *image.storage_;
        const std::lock_guard lock(storage.drawingMutex);
        // The first call leaves only a weak reference, so a picture drawn once does not keep a
        // second copy of its pixels. The second call reuses those words if they are still alive,
        // converts again otherwise, and then keeps them strongly. The lock is held during the
        // conversion, so threads asking together wait rather than convert at the same time.
        words = storage.drawingWords ? storage.drawingWords : storage.firstDrawingWords.lock();
        if (!words) words = std::make_shared<const Data>(drawingWords(image));
        if (storage.drawn) {
            storage.drawingWords = words;
            storage.firstDrawingWords.reset();
        } else {
            storage.firstDrawingWords = words;
            storage.drawn = true;
        }
    }
    // Cairo takes the memory as writable; it is only ever read as a source.
    Pointer surface(cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(words->data()), CAIRO_FORMAT_ARGB32,
                                                        image.width(), image.height(), stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    // Until Cairo accepts the user data this pointer owns the heap copy, so a failed call frees it
    // on return.
    auto keep = std::make_unique<std::shared_ptr<const Data>>(std::move(words));
    if (cairo_surface_set_user_data(surface.get(), &kDrawingWordsKey, keep.get(), releaseDrawingWords) !=
        CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    keep.release();  // the surface owns it now
    return surface;
}

CairoSurface::Pointer CairoSurface::alphaFromImage(const Image& image) {
    Pointer surface(cairo_image_surface_create(CAIRO_FORMAT_A8, image.width(), image.height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const bool grey = image.layout() == Image::PixelLayout::Grey8;
    const bool opaque = image.layout() == Image::PixelLayout::RGB8 || image.layout() == Image::PixelLayout::RGBX8;
    const std::size_t bytesPerPixel = image.bytesPerPixel();
    cairo_surface_flush(surface.get());
    std::uint8_t* data = cairo_image_surface_get_data(surface.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* source = image.row(y);
        std::uint8_t* target = data + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < image.width(); ++x, source += bytesPerPixel) {
            // RGB8 has no fourth byte of its own, so opaque layouts must be settled before
            // source[3] is read.
            target[x] = grey ? source[0] : opaque ? 255 : source[3];
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

std::optional<Image> CairoSurface::toImage(cairo_surface_t* surface, Error* error) {
    cairo_surface_flush(surface);
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    const Image::PixelLayout layout = opaque ? Image::PixelLayout::RGB8 : Image::PixelLayout::RGBA8Premultiplied;
    // The result's rows are packed: an opaque surface 5 wide gives 15 bytes a row from 20 of
    // words.
    const std::size_t bytesPerRow = Image::bytesPerPixel(layout) * static_cast<std::size_t>(width);
    Data pixels = rowByRow(height, bytesPerRow, [&](int y, std::uint8_t* target) {
        const std::uint8_t* source = data + stride * static_cast<std::size_t>(y);
        if (opaque) {
            wordsToRGB(source, target, static_cast<std::size_t>(width));
        } else {
            wordsToRGBA(source, target, static_cast<std::size_t>(width));
        }
    });
    return Image::fromPixels(width, height, layout, bytesPerRow, std::move(pixels), error);
}

// The words must lie next to each other: padding between rows would be converted as if it were
// pixels, so a padded surface has to go row by row.
void CairoSurface::wordsToPixels(std::uint8_t* pixels, std::size_t count, bool opaque) {
    if (opaque) {
        wordsToRGB(pixels, pixels, count);
    } else {
        wordsToRGBA(pixels, pixels, count);
    }
}

}  // namespace pf
