#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"

namespace vbase {

// Colours as designers write them: 8-bit components or hexadecimal notation.

// Components 0 to 255, alpha 0 to 1.
pf::Color colorWith8BitRed(int red, int green, int blue, double alpha);
// 0xRRGGBB, opaque.
pf::Color colorWithHexValue(std::uint32_t value);
// "#RRGGBB"; none for any other text.
std::optional<pf::Color> colorWithHexString(std::string_view hex, double alpha);
// "#rrggbb" in lower case; each component's fraction of 255 is dropped.
std::string asHex(const pf::Color& color);

// The RGB components, 0 to 1. Our colours are always RGB, so there is no colour without them.
double redComponent(const pf::Color& color);
double greenComponent(const pf::Color& color);
double blueComponent(const pf::Color& color);

}  // namespace vbase
