/*
 * Draws a transparent square with one soft-edged disc and encodes it as PNG. The kind sets the
 * disc's colour and size, while the area and the time of day set its place on a circle round the
 * middle, so successive times make it drift.
 */
#include "tools/feed-server/PictureFileGenerator.h"

#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "platform/graphics/Image.h"

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    std::uint8_t red, green, blue;
};

// The prefix test catches any kind starting with "prog"; "radar" and unknown kinds end up green.
Colour colourOf(const std::string& kind) {
    if (kind == "satellit") return {235, 235, 240};
    if (kind.starts_with("prog")) return {250, 160, 40};
    if (kind == "precradar") return {40, 120, 250};
    return {40, 200, 90};
}

// RGBA rows of a disc of `colour` that fades out towards its rim.
pf::Data disc(const Colour& colour, double centreX, double centreY, double radius) {
    pf::Data pixels;
    pixels.reserve(static_cast<std::size_t>(PictureFileGenerator::kSize) * 4 * PictureFileGenerator::kSize);
    for (int y = 0; y < PictureFileGenerator::kSize; ++y) {
        for (int x = 0; x < PictureFileGenerator::kSize; ++x) {
            const double distance = std::hypot(x - centreX, y - centreY) / radius;
            // Opacity is 200 at the centre, 150 halfway out and 0 at the rim. Testing for the rim
            // first keeps out negative values, whose conversion to a byte is undefined.
            const double alpha = distance >= 1 ? 0 : 200 * (1 - distance * distance);
            pixels.insert(pixels.end(), {colour.red, colour.green, colour.blue, static_cast<std::uint8_t>(alpha)});
        }
    }
    return pixels;
}

// Where an area's drift starts, in degrees; the same on every machine.
unsigned startOf(const std::string& area) {
    // Unsigned overflow wraps by definition, and unlike `std::hash` this sum does not depend on
    // the library.
    return std::accumulate(area.begin(), area.end(), 0u, [](unsigned sum, char c) { return sum * 31 + static_cast<unsigned char>(c); }) % 360;
}

}  // namespace

pf::Data PictureFileGenerator::png(const std::string& kind, const std::string& area, pf::Date time) {
    // One turn of the drift a day; the area only shifts where it starts.
    const double phase = 2 * kPi * (std::fmod(time.timeIntervalSince1970(), 86400) / 86400 +
                                    static_cast<double>(startOf(area)) / 360);
    const double half = kSize / 2.0;
    // The centre circles at 0.3 of the size and the radius is at least 0.3 more, so at some times
    // the picture's edge cuts the disc.
    pf::Data pixels = disc(colourOf(kind), half + 0.3 * kSize * std::cos(phase),
                                 half + 0.3 * kSize * std::sin(phase), kind == "satellit" ? 0.45 * kSize : 0.3 * kSize);
    const auto picture = pf::Image::fromPixels(kSize, kSize, pf::Image::PixelLayout::RGBA8,
                                               static_cast<std::size_t>(kSize) * 4, std::move(pixels));
    if (!picture) return {};
    return picture->pngData().value_or(pf::Data{});
}

}  // namespace tools
