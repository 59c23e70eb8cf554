/*
 * Keeps the ends of running animations in time order and finishes those whose time has come. add
 * files an entry and sets the timer when the new end is earlier than the one it is set for; fire
 * takes the due entries out, ends them through their layers and sets the timer for what remains.
 */
#include "platform/ui/animation/AnimationScheduler.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/layer/Layer.h"

namespace pf::ui {
namespace {

double now() { return Environment::current().clock().now().timeIntervalSince1970(); }

}  // namespace

void AnimationScheduler::add(double endTime, const std::shared_ptr<Animation>& animation,
                             const std::shared_ptr<Layer>& layer) {
    ends_.emplace(endTime, Entry{animation.get(), animation, layer});
    if (!armedFor_ || endTime < *armedFor_) arm(endTime);
}

// The timer stays as it is: with ends at 5 and 8, removing 5 still lets it fire at 5, find nothing
// due and rearm for 8.
void AnimationScheduler::remove(double endTime, const Animation& animation) {
    const auto [first, last] = ends_.equal_range(endTime);
    const auto found = std::find_if(first, last, [&](const auto& entry) { return entry.second.key == &animation; });
    if (found != last) ends_.erase(found);
}

void AnimationScheduler::arm(double endTime) {
    armedFor_ = endTime;
    timer_ = Timer::timerWithTimeInterval(std::max(endTime - now(), 0.0), false, [this] { fire(); });
    RunLoop::main().addTimer(timer_, RunLoop::kCommonModes);
}

void AnimationScheduler::fire() {
    armedFor_.reset();
    // Taken out first: what ends may start new animations, which come in here.
    std::vector<Entry> due;
    // A timer firing slightly early still finds its entry due.
    const double limit = now() + RunLoop::kFireTolerance;
    while (!ends_.empty() && ends_.begin()->first <= limit) {
        due.push_back(std::move(ends_.begin()->second));
        ends_.erase(ends_.begin());
    }
    for (const Entry& entry : due) {
        const std::shared_ptr<Animation> animation = entry.animation.lock();
        // The end of an earlier entry may have stopped this one.
        if (!animation || !animation->isRunning()) continue;
        if (const std::shared_ptr<Layer> layer = entry.layer.lock()) {
            layer->animationDidEnd(*animation);
        } else {
            animation->stop(true, false);
        }
    }
    if (!ends_.empty() && (!armedFor_ || ends_.begin()->first < *armedFor_)) arm(ends_.begin()->first);
}

}  // namespace pf::ui
