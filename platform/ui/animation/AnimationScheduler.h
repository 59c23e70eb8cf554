#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>

namespace pf {
class Timer;
}

namespace pf::ui {

class Animation;
class Layer;

// Ends running animations when the environment's clock passes their end: one timer on the main
// loop, set for the earliest end, however many animations run (each would otherwise cost the loop
// a timer of its own). An animation stopped before its end leaves the schedule at once: its entry
// would keep the memory of the animation and of its layer (both held weakly, made together with
// their counts) until the end time passed, however long ago the layer went. Main thread only.
class AnimationScheduler {
public:
    void add(double endTime, const std::shared_ptr<Animation>& animation, const std::shared_ptr<Layer>& layer);
    // Forgets the animation added for `endTime`, if it is still waiting.
    void remove(double endTime, const Animation& animation);
    // Animations waiting for their end.
    std::size_t waitingCount() const { return ends_.size(); }

private:
    struct Entry {
        const Animation* key;
        std::weak_ptr<Animation> animation;
        std::weak_ptr<Layer> layer;
    };

    void arm(double endTime);
    void fire();

    std::multimap<double, Entry> ends_;
    std::shared_ptr<Timer> timer_;
    std::optional<double> armedFor_;
};

}  // namespace pf::ui
