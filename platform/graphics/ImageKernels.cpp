/*
 * Runs a box average and a colour matrix over four-byte pictures through OpenCV. Each kernel
 * checks its arguments, wraps the source's rows as a matrix without copying them, and has makeLike
 * allocate the target, run the kernel into it and turn the buffer into a picture. No state is kept
 * between calls.
 */
#include "platform/graphics/ImageKernels.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <utility>

namespace pf {
namespace {

bool hasFourBytes(const Image& image) { return image.bytesPerPixel() == 4 && image.width() > 0 && image.height() > 0; }

// OpenCV reads the picture in place; it never writes through this view.
cv::Mat view(const Image& image) {
    // The stride is passed on, so padding after a row is skipped. The matrix owns no pixels: the
    // picture must outlive it.
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<std::uint8_t*>(image.row(0)),
                   image.bytesPerRow());
}

// A picture like `like` whose pixels `fill` writes into the matrix it is given.
template <class Fill>
std::optional<Image> makeLike(const Image& like, Fill fill) {
    const std::size_t bytesPerRow = 4 * static_cast<std::size_t>(like.width());
    Data pixels(bytesPerRow * static_cast<std::size_t>(like.height()));
    cv::Mat target(like.height(), like.width(), CV_8UC4, pixels.data(), bytesPerRow);
    // OpenCV reallocates a destination of another size or type, and the result would then miss
    // `pixels`. Both kernels produce CV_8UC4 at the source's size, so they write into this buffer.
    fill(target);
    std::optional<Image> made = Image::fromPixels(like.width(), like.height(), like.layout(), bytesPerRow,
                                                  std::move(pixels));
    if (!made) return std::nullopt;
    made->setScale(like.scale());
    made->setOrientation(like.orientation());
    return made;
}

}  // namespace

std::optional<Image> ImageKernels::boxFilter(const Image& image, int boxSize) {
    if (!hasFourBytes(image) || boxSize < 1 || boxSize % 2 == 0) return std::nullopt;
    return makeLike(image, [&](cv::Mat& target) {
        cv::boxFilter(view(image), target, -1, cv::Size(boxSize, boxSize), cv::Point(-1, -1), true,
                      cv::BORDER_REPLICATE);
    });
}

std::optional<Image> ImageKernels::colorMatrix(const Image& image, const std::array<std::int16_t, 16>& matrix,
                                               int divisor) {
    if (!hasFourBytes(image) || divisor <= 0) return std::nullopt;
    // OpenCV multiplies column vectors: its matrix is ours transposed.
    cv::Matx44f columns;
    for (int i = 0; i < 4; ++i) {
        // matrix[4·i + j] is the weight of input i in output j, hence row j, column i: matrix[1],
        // channel 0's share in channel 1, lands at columns(1, 0). With a divisor of 256, an entry
        // of 128 weighs 0.5.
        for (int j = 0; j < 4; ++j) columns(j, i) = static_cast<float>(matrix[4 * i + j]) / static_cast<float>(divisor);
    }
    return makeLike(image, [&](cv::Mat& target) { cv::transform(view(image), target, columns); });
}

}  // namespace pf
