#pragma once

#include <deque>

#include "platform/graphics/Point.h"

namespace pf::ui {

// The recent places of a moving point, for a velocity over the last moment of the movement.
class TouchSamples {
public:
    // How far back the velocity looks.
    static constexpr double kWindow = 0.1;

    void clear() { samples_.clear(); }
    void add(double timestamp, const Point& point);
    // Points per second; zero with fewer than two samples or no time between them, and zero at
    // `now` when the point has not moved for longer than the window (a finger held, then lifted).
    Point velocity(double now) const;
    // One number per sample (a pinch's scale) fits the same way: velocity(now).x.

private:
    struct Sample {
        double time;
        Point point;
    };
    std::deque<Sample> samples_;
};

}  // namespace pf::ui
