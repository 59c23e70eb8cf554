/*
 * Finds the two keyframes around the current progress and blends them, or holds the earlier one in
 * discrete mode.
 */
#include "platform/ui/animation/KeyframeAnimation.h"

#include <algorithm>

namespace pf::ui {

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<KeyframeAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::vector<double> KeyframeAnimation::effectiveKeyTimes() const {
    // Key times out of order are replaced too, since the binary search in valueAt needs them
    // sorted.
    if (keyTimes_.size() == values_.size() && std::is_sorted(keyTimes_.begin(), keyTimes_.end())) return keyTimes_;
    std::vector<double> even(values_.size(), 0);
    // Four values get 0, 1/3, 2/3 and 1; a single value skips the loop, so nothing is divided by
    // zero.
    for (std::size_t i = 1; i < even.size(); ++i) even[i] = static_cast<double>(i) / static_cast<double>(even.size() - 1);
    return even;
}

std::optional<AnimatableValue> KeyframeAnimation::valueAt(double time) const {
    if (values_.empty()) return std::nullopt;
    if (values_.size() == 1) return values_.front();
    const std::vector<double> times = effectiveKeyTimes();
    const double progress = progressAt(time);
    if (progress <= times.front()) return values_.front();
    if (progress >= times.back()) return values_.back();
    // The segment whose end is the first key time past the progress.
    const auto next = std::upper_bound(times.begin(), times.end(), progress);
    // The two checks above keep this between 1 and the last index. Times 0, 0.5, 1 at progress
    // 0.75 give end 2, start 1 and fraction 0.5.
    const auto end = static_cast<std::size_t>(next - times.begin());
    const std::size_t start = end - 1;
    if (calculationMode_ == CalculationMode::Discrete) return values_[start];
    const double span = times[end] - times[start];
    const double fraction = span > 0 ? (progress - times[start]) / span : 1;
    return interpolate(values_[start], values_[end], fraction);
}

}  // namespace pf::ui
