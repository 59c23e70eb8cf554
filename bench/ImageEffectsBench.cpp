// The light effect on a phone screen's worth of pixels (750 × 1334) beside the same work done
// with Cairo and OpenCV alone, to the same kind of picture: the effect bitmap drawn, three box
// filters of the blur's box size, the saturation matrix, the colours held to their alpha, and
// the picture, the effect and the tint painted together. The two pictures are compared before
// anything is timed; each iteration times both, and the ratio is reported.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "VeltranoUIFramework/image/ImageEffects.h"
#include "platform/ui/view/Screen.h"

namespace {

constexpr int kWidth = 750;
constexpr int kHeight = 1334;

pf::Image screenPicture() {
    pf::Data pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = pixels.data() + 4 * (static_cast<std::size_t>(y) * kWidth + x);
            p[0] = static_cast<std::uint8_t>(x * 255 / kWidth);
            p[1] = static_cast<std::uint8_t>(y * 255 / kHeight);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
            p[3] = 255;
        }
    }
    pf::Image image = *pf::Image::fromPixels(kWidth, kHeight, pf::Image::PixelLayout::RGBA8Premultiplied, 4 * kWidth, pixels);
    image.setScale(2);
    return image;
}

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

// The light effect with Cairo and OpenCV alone: the picture drawn into a bitmap, three box
// filters and the saturation matrix on its pixels, each colour held to its alpha, then the picture,
// the effect and the white tint painted over each other and the result turned into a picture
// (RGBA, premultiplied, as the platform's images hold them).
pf::Image bareLightEffect(const pf::Image& picture, int box, const cv::Matx44f& columns) {
    const int width = picture.width(), height = picture.height();
    cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* pixels = cairo_image_surface_get_data(drawn);
    const int stride = cairo_image_surface_get_stride(drawn);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = picture.row(y);
        auto* target = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(stride) * y);
        for (int x = 0; x < width; ++x, source += 4) {
            target[x] = std::uint32_t{source[3]} << 24 | std::uint32_t{source[0]} << 16 | std::uint32_t{source[1]} << 8 | source[2];
        }
    }
    cairo_surface_mark_dirty(drawn);

    const cv::Mat bitmap(height, width, CV_8UC4, pixels, static_cast<std::size_t>(stride));
    cv::Mat a, b;
    cv::boxFilter(bitmap, a, -1, cv::Size(box, box), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    cv::boxFilter(a, b, -1, cv::Size(box, box), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    cv::boxFilter(b, a, -1, cv::Size(box, box), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
    cv::transform(a, b, columns);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = b.ptr<std::uint8_t>(y);
        for (int x = 0; x < width; ++x, p += 4) {
            for (int c = 0; c < 3; ++c) p[c] = std::min(p[c], p[3]);
        }
    }
    cairo_surface_t* effect =
        cairo_image_surface_create_for_data(b.data, CAIRO_FORMAT_ARGB32, width, height, static_cast<int>(b.step));

    cairo_surface_t* result = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(result);
    cairo_set_source_surface(cr, drawn, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, effect, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(result);

    const unsigned char* made = cairo_image_surface_get_data(result);
    const int madeStride = cairo_image_surface_get_stride(result);
    pf::Data rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(made + static_cast<std::size_t>(madeStride) * y);
        std::uint8_t* target = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, target += 4) {
            target[0] = static_cast<std::uint8_t>(source[x] >> 16);
            target[1] = static_cast<std::uint8_t>(source[x] >> 8);
            target[2] = static_cast<std::uint8_t>(source[x]);
            target[3] = static_cast<std::uint8_t>(source[x] >> 24);
        }
    }
    cairo_surface_destroy(result);
    cairo_surface_destroy(effect);
    cairo_surface_destroy(drawn);
    pf::Image image = *pf::Image::fromPixels(width, height, pf::Image::PixelLayout::RGBA8Premultiplied,
                                             static_cast<std::size_t>(width) * 4, std::move(rgba));
    image.setScale(picture.scale());
    return image;
}

// The largest difference of one byte between two pictures of the same size; 256 for pictures
// that cannot be compared.
int largestDifference(const pf::Image& a, const pf::Image& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.layout() != b.layout()) return 256;
    const pf::Data& x = a.bytes();
    const pf::Data& y = b.bytes();
    if (x.size() != y.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < x.size(); ++i) largest = std::max(largest, std::abs(int{x[i]} - int{y[i]}));
    return largest;
}

void BM_ApplyLightEffect(benchmark::State& state) {
    pf::ui::Screen::mainScreen().setScale(2);
    const pf::Image picture = screenPicture();
    const int box = vui::ImageEffects::boxSize(30, 2);
    // The matrix in the byte order of Cairo's pixels (blue, green, red, alpha); OpenCV
    // multiplies column vectors, so it takes the matrix transposed.
    const auto matrix = vui::ImageEffects::saturationMatrix(1.8);
    cv::Matx44f columns;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) columns(j, i) = static_cast<float>(matrix[4 * i + j]) / vui::ImageEffects::kMatrixDivisor;
    }
    const std::optional<pf::Image> reference = vui::ImageEffects::applyLightEffect(picture);
    if (!reference) return state.SkipWithError("no effect");
    // Rounding in the two painting paths may differ by a unit or two, never more.
    const int difference = largestDifference(*reference, bareLightEffect(picture, box, columns));
    state.counters["largest_byte_difference"] = difference;
    if (difference > 3) return state.SkipWithError("the bare side makes another picture");

    std::chrono::steady_clock::duration ours{}, bare{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!vui::ImageEffects::applyLightEffect(picture)) state.SkipWithError("no effect");
        const auto between = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bareLightEffect(picture, box, columns));
        const auto end = std::chrono::steady_clock::now();
        ours += between - start;
        bare += end - between;
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
    }
    state.counters["ratio_to_raw"] =
        nanosPerIteration(ours, state.iterations()) / nanosPerIteration(bare, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_ApplyLightEffect)->UseManualTime()->Unit(benchmark::kMillisecond);
