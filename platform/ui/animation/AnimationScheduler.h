#pragma once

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
// a timer of its own). Animations removed before their end are skipped when their time comes.
// Main thread only.
class AnimationScheduler {
public:
    void add(double endTime, const std::shared_ptr<Animation>& animation, const std::shared_ptr<Layer>& layer);

private:
    struct Entry {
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
