#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

namespace pf::ui {

// A value of a layer property that animations carry and blend: opacity and lengths as numbers,
// geometry, transforms and colours (a background colour may be none, read as clear).
using AnimatableValue = std::variant<double, Point, Size, Rect, AffineTransform, Color, std::optional<Color>>;

// The value `fraction` of the way from `from` to `to`, component by component; fractions beyond
// 0…1 overshoot (springs). Values of different kinds do not blend: the result jumps at the end.
AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double fraction);

// For test messages and logs.
std::string describe(const AnimatableValue& value);

}  // namespace pf::ui
