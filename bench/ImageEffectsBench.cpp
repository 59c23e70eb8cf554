// The light effect on a phone screen's worth of pixels (750 × 1334) beside the bare OpenCV calls
// it makes on the same pixels: three box filters of the blur's box size and the saturation
// matrix. Reports the ratio to the bare calls, measured in the same run.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>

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

void BM_ApplyLightEffect(benchmark::State& state) {
    pf::ui::Screen::mainScreen().setScale(2);
    const pf::Image picture = screenPicture();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!vui::ImageEffects::applyLightEffect(picture)) state.SkipWithError("no effect");
    }
    const double ours = nanosPerIteration(std::chrono::steady_clock::now() - start, state.iterations());

    const int box = vui::ImageEffects::boxSize(30, 2);
    const auto matrix = vui::ImageEffects::saturationMatrixRGBA(1.8);
    cv::Matx44f columns;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) columns(j, i) = matrix[4 * i + j] / 256.0f;
    }
    const cv::Mat source(kHeight, kWidth, CV_8UC4, const_cast<std::uint8_t*>(picture.row(0)), picture.bytesPerRow());
    cv::Mat a, b;
    const auto bareStart = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < state.iterations(); ++i) {
        cv::boxFilter(source, a, -1, cv::Size(box, box), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
        cv::boxFilter(a, b, -1, cv::Size(box, box), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
        cv::boxFilter(b, a, -1, cv::Size(box, box), cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
        cv::transform(a, b, columns);
        benchmark::DoNotOptimize(b.data);
    }
    state.counters["ratio_to_raw"] = ours / nanosPerIteration(std::chrono::steady_clock::now() - bareStart, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_ApplyLightEffect)->Unit(benchmark::kMillisecond);
