/*
 * Cuts a chain of points into runs and boxes each one, so that a caller can pass over a whole run
 * by its box alone.
 */
#include "platform/geo/GeoChain.h"

#include <algorithm>

namespace pf::geo {

GeoChain::GeoChain(std::vector<GeoPoint> points) : points_(std::move(points)) {
    if (points_.size() < 2) {
        if (!points_.empty()) box_.add(points_.front());
        if (!points_.empty()) runs_.push_back(box_);
        return;
    }
    for (std::size_t start = 0; start + 1 < points_.size(); start += kRunLength) {
        GeoBox run;
        // Both ends are included: 40 points give runs 0 to 32 and 32 to 39.
        const std::size_t end = std::min(start + kRunLength, points_.size() - 1);
        for (std::size_t i = start; i <= end; ++i) run.add(points_[i]);
        box_.add(run);
        runs_.push_back(run);
    }
}

std::size_t GeoChain::runEnd(std::size_t run) const {
    if (points_.empty()) return 0;
    return std::min(runStart(run) + kRunLength, points_.size() - 1);
}

}  // namespace pf::geo
