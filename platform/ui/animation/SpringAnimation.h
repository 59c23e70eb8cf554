#pragma once

#include <memory>
#include <string>

#include "platform/ui/animation/BasicAnimation.h"

namespace pf::ui {

// A basic animation that moves like a damped spring settling on its end value within its
// duration: a damping ratio of 1 comes to rest without overshooting, smaller ratios swing past
// the end first. The initial velocity counts whole distances (from → to) per second. The timing
// function is not used.
class SpringAnimation : public BasicAnimation {
public:
    static std::shared_ptr<SpringAnimation> animationWithKeyPath(std::string keyPath);

    double dampingRatio() const { return dampingRatio_; }
    // Kept within 0.05…1: a spring damped harder than critically settles no sooner.
    void setDampingRatio(double ratio);
    double initialVelocity() const { return initialVelocity_; }
    void setInitialVelocity(double velocity);

protected:
    double easedProgress(double fraction) const override;

private:
    double dampingRatio_ = 1;
    double initialVelocity_ = 0;
};

}  // namespace pf::ui
