#include "platform/ui/animation/SpringAnimation.h"

#include <algorithm>
#include <cmath>

namespace pf::ui {
namespace {

// The spring's swing has shrunk to this share of the distance when its duration is over; what
// is left is dropped at the end.
constexpr double kSettledShare = 0.001;

}  // namespace

std::shared_ptr<SpringAnimation> SpringAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<SpringAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

void SpringAnimation::setDampingRatio(double ratio) {
    dampingRatio_ = std::isfinite(ratio) ? std::clamp(ratio, 0.05, 1.0) : 1;
}

void SpringAnimation::setInitialVelocity(double velocity) { initialVelocity_ = std::isfinite(velocity) ? velocity : 0; }

double SpringAnimation::easedProgress(double fraction) const {
    if (fraction <= 0) return 0;
    if (fraction >= 1) return 1;
    // In time measured in durations: the envelope e^(−ζωt) reaches the settled share at t = 1.
    const double zeta = dampingRatio_;
    const double omega = -std::log(kSettledShare) / zeta;
    const double velocity = initialVelocity_ * duration();
    const double t = fraction;
    if (zeta >= 1) return 1 - std::exp(-omega * t) * (1 + (omega - velocity) * t);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double decay = zeta * omega;
    return 1 - std::exp(-decay * t) * (std::cos(damped * t) + (decay - velocity) / damped * std::sin(damped * t));
}

}  // namespace pf::ui
