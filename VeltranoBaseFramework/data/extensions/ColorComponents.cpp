/*
 * Converts between colours with fractional components and their 8-bit or hexadecimal notation. The
 * two readers reduce their input to three integers and meet in colorWith8BitRed, which divides by
 * 255; asHex goes the other way through eightBit.
 */
#include "VeltranoBaseFramework/data/extensions/ColorComponents.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/foundation/Format.h"

namespace vbase {

namespace {

constexpr double kComponentMaximum = 255.0;
constexpr std::size_t kHexStringLength = 7;

std::optional<int> hexPair(std::string_view pair) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(pair.data(), pair.data() + pair.size(), value, 16);
    // Parsing must consume both characters, otherwise "1g" would pass as 1. Either letter case is
    // read; a sign or blank fails.
    if (error != std::errc() || end != pair.data() + pair.size()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Components outside 0 to 1 (or not numbers) still give two hexadecimal digits.
int eightBit(double component) {
    // clamp would let a NaN through, and converting that to int is undefined.
    if (std::isnan(component)) {
        return 0;
    }
    // The cast truncates: 0.5 gives 127.5, then 127, written "7f".
    return static_cast<int>(std::clamp(component * kComponentMaximum, 0.0, kComponentMaximum));
}

}  // namespace

pf::Color colorWith8BitRed(int red, int green, int blue, double alpha) {
    // Nothing is clamped here, so a component above 255 is handed on as a fraction above 1.
    return pf::Color(red / kComponentMaximum, green / kComponentMaximum, blue / kComponentMaximum, alpha);
}

pf::Color colorWithHexValue(std::uint32_t value) {
    return colorWith8BitRed(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                            static_cast<int>(value & 0xFF), 1.0);
}

std::optional<pf::Color> colorWithHexString(std::string_view hex, double alpha) {
    // The exact length also keeps the three substr calls below within the text.
    if (hex.size() != kHexStringLength || hex.front() != '#') {
        return std::nullopt;
    }
    const std::optional<int> red = hexPair(hex.substr(1, 2));
    const std::optional<int> green = hexPair(hex.substr(3, 2));
    const std::optional<int> blue = hexPair(hex.substr(5, 2));
    if (!red || !green || !blue) {
        return std::nullopt;
    }
    return colorWith8BitRed(*red, *green, *blue, alpha);
}

std::string asHex(const pf::Color& color) {
    return pf::format("#%02x%02x%02x", eightBit(redComponent(color)), eightBit(greenComponent(color)),
                      eightBit(blueComponent(color)));
}

double redComponent(const pf::Color& color) { return color.red(); }

double greenComponent(const pf::Color& color) { return color.green(); }

double blueComponent(const pf::Color& color) { return color.blue(); }

}  // namespace vbase
