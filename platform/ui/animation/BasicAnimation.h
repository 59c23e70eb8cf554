#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/animation/Animation.h"

namespace pf::ui {

// From one value to another along its timing function. A value left out is the layer's model
// value when the animation is added.
class BasicAnimation : public Animation {
public:
    static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);
    BasicAnimation() = default;

    const std::optional<AnimatableValue>& fromValue() const { return fromValue_; }
    void setFromValue(std::optional<AnimatableValue> value) { fromValue_ = std::move(value); }
    const std::optional<AnimatableValue>& toValue() const { return toValue_; }
    void setToValue(std::optional<AnimatableValue> value) { toValue_ = std::move(value); }

    std::optional<AnimatableValue> valueAt(double time) const override;

protected:
    void willRunOn(const Layer& layer) override;

private:
    std::optional<AnimatableValue> fromValue_;
    std::optional<AnimatableValue> toValue_;
};

}  // namespace pf::ui
