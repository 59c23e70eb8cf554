#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/animation/Animation.h"

namespace pf::ui {

// Through a list of values at key times (fractions of one pass, rising from 0 to 1). Without key
// times, or with a count other than the values', the values are spread evenly. Between two values
// the layer shows a blend of them (linear) or the earlier one until the next is due (discrete).
class KeyframeAnimation : public Animation {
public:
    enum class CalculationMode { Linear, Discrete };

    static std::shared_ptr<KeyframeAnimation> animationWithKeyPath(std::string keyPath);
    KeyframeAnimation() = default;

    const std::vector<AnimatableValue>& values() const { return values_; }
    void setValues(std::vector<AnimatableValue> values) { values_ = std::move(values); }
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> keyTimes) { keyTimes_ = std::move(keyTimes); }
    CalculationMode calculationMode() const { return calculationMode_; }
    void setCalculationMode(CalculationMode mode) { calculationMode_ = mode; }

    std::optional<AnimatableValue> valueAt(double time) const override;

private:
    std::vector<double> effectiveKeyTimes() const;

    std::vector<AnimatableValue> values_;
    std::vector<double> keyTimes_;
    CalculationMode calculationMode_ = CalculationMode::Linear;
};

}  // namespace pf::ui
