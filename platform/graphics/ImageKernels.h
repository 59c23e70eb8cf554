#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/graphics/Image.h"

namespace pf {

// The two pixel kernels of the image effects, on OpenCV: a box average and a colour matrix over
// pictures of four bytes a pixel (any of the four-byte layouts; channels stay in memory order).
// Each answers a new picture of the same size, layout, scale and orientation, or none for a
// picture of another layout or a kernel it cannot take.
class ImageKernels {
public:
    // Every channel averaged over the box × box square around each pixel, edge pixels repeated
    // past the border. The box size must be odd and positive.
    static std::optional<Image> boxFilter(const Image& image, int boxSize);

    // Each pixel as a row vector of its four channels times `matrix` (row by row as stored):
    // out_j = Σ_i in_i · matrix[4·i + j] / divisor, rounded and held to 0…255. The divisor must be
    // positive.
    static std::optional<Image> colorMatrix(const Image& image, const std::array<std::int16_t, 16>& matrix,
                                            int divisor);
};

}  // namespace pf
