#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/ui/view/MotionEffect.h"
#include "platform/ui/view/View.h"

namespace forecasttest {

// Whether `view` follows the tilt as the small map pictures do: with one effect, a group of two,
// "center.x" along the horizontal axis and "center.y" along the vertical one, each from +15 to -15.
inline ::testing::AssertionResult tiltsAsOneGroup(const pf::ui::View& view) {
    const auto& effects = view.motionEffects();
    if (effects.size() != 1) return ::testing::AssertionFailure() << effects.size() << " effects on the view";
    const auto* group = dynamic_cast<const pf::ui::MotionEffectGroup*>(effects.front().get());
    if (!group) return ::testing::AssertionFailure() << "its effect is no group";
    if (group->motionEffects().size() != 2) return ::testing::AssertionFailure() << group->motionEffects().size() << " effects in the group";
    using Effect = pf::ui::InterpolatingMotionEffect;
    struct Axis {
        const char* keyPath;
        Effect::Type type;
    };
    const Axis axes[] = {{"center.x", Effect::Type::TiltAlongHorizontalAxis}, {"center.y", Effect::Type::TiltAlongVerticalAxis}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* effect = dynamic_cast<const Effect*>(group->motionEffects()[i].get());
        if (!effect || effect->keyPath() != axes[i].keyPath || effect->type() != axes[i].type ||
            effect->minimumRelativeValue() != 15 || effect->maximumRelativeValue() != -15) {
            return ::testing::AssertionFailure() << "effect " << i << " of the group is not the tilt along " << axes[i].keyPath;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace forecasttest
