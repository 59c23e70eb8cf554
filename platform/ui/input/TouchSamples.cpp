/*
 * Estimates the speed of a moving point from its latest samples: add trims the queue as it grows,
 * and velocity divides distance by time over the window.
 */
#include "platform/ui/input/TouchSamples.h"

namespace pf::ui {

void TouchSamples::add(double timestamp, const Point& point) {
    samples_.push_back({timestamp, point});
    // One sample older than the window stays, so the window is always spanned.
    while (samples_.size() > 2 && timestamp - samples_[1].time > kWindow) samples_.pop_front();
}

Point TouchSamples::velocity(double now) const {
    if (samples_.size() < 2) return {0, 0};
    const Sample& last = samples_.back();
    if (now - last.time > kWindow) return {0, 0};
    const Sample* first = &samples_.front();
    for (const Sample& s : samples_) {
        if (last.time - s.time <= kWindow) {
            first = &s;
            break;
        }
    }
    // With samples at 0.05 and 0.20 only the last lies within 0.1, so the one before it is used
    // and dt is 0.15, not zero.
    if (first == &last) first = &samples_[samples_.size() - 2];
    const double dt = last.time - first->time;
    if (dt <= 0) return {0, 0};
    return Point{(last.point.x - first->point.x) / dt, (last.point.y - first->point.y) / dt};
}

}  // namespace pf::ui
