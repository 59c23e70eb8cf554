#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/graphics/Image.h"

namespace testsupport {

// Red, green, blue and alpha from 0 to 255, colours straight (not premultiplied).
using Pixel = std::array<int, 4>;

// Colours the drawing tests look for.
inline constexpr Pixel kClearPixel{0, 0, 0, 0};
inline constexpr Pixel kRedPixel{255, 0, 0, 255};
inline constexpr Pixel kBluePixel{0, 0, 255, 255};
inline constexpr Pixel kWhitePixel{255, 255, 255, 255};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3] << ")";
}

// The pixel at column x, row y (from the top edge) of a picture of any layout.
inline Pixel pixelAt(const pf::Image& image, int x, int y) {
    const pf::Image straight = image.layout() == pf::Image::PixelLayout::RGBA8
                                   ? image
                                   : image.converted(pf::Image::PixelLayout::RGBA8);
    const std::uint8_t* p = straight.row(y) + 4 * static_cast<std::size_t>(x);
    return {p[0], p[1], p[2], p[3]};
}

// Every component within `tolerance` of the expected one; a fully transparent pixel has no colour.
inline ::testing::AssertionResult pixelNear(const pf::Image& image, int x, int y, const Pixel& expected,
                                            int tolerance = 2) {
    const Pixel actual = pixelAt(image, x, y);
    const int components = actual[3] == 0 && expected[3] == 0 ? 0 : 3;
    bool near = std::abs(actual[3] - expected[3]) <= tolerance;
    for (int i = 0; i < components; ++i) near = near && std::abs(actual[i] - expected[i]) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    std::ostringstream text;
    text << "pixel (" << x << ", " << y << ") is " << actual << ", expected " << expected << " ±" << tolerance;
    return ::testing::AssertionFailure() << text.str();
}

}  // namespace testsupport
