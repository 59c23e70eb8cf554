#pragma once

#include <memory>
#include <vector>

#include <string>

namespace pf::ui {

// A motion effect attached to a view. Headless there is no device motion, so effects are only
// recorded on their view for those who look.
class MotionEffect {
public:
    virtual ~MotionEffect() = default;
};

// Moves a key path of its view between two values as the device tilts along one axis.
class InterpolatingMotionEffect : public MotionEffect {
public:
    enum class Type { TiltAlongHorizontalAxis, TiltAlongVerticalAxis };

    InterpolatingMotionEffect(std::string keyPath, Type type) : keyPath_(std::move(keyPath)), type_(type) {}

    const std::string& keyPath() const { return keyPath_; }
    Type type() const { return type_; }
    double minimumRelativeValue() const { return minimum_; }
    void setMinimumRelativeValue(double value) { minimum_ = value; }
    double maximumRelativeValue() const { return maximum_; }
    void setMaximumRelativeValue(double value) { maximum_ = value; }

private:
    std::string keyPath_;
    Type type_;
    double minimum_ = 0;
    double maximum_ = 0;
};

// Several effects applied together.
class MotionEffectGroup : public MotionEffect {
public:
    const std::vector<std::shared_ptr<MotionEffect>>& motionEffects() const { return motionEffects_; }
    void setMotionEffects(std::vector<std::shared_ptr<MotionEffect>> effects) { motionEffects_ = std::move(effects); }

private:
    std::vector<std::shared_ptr<MotionEffect>> motionEffects_;
};

}  // namespace pf::ui
