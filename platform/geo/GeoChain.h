#pragma once

#include <cstddef>
#include <vector>

#include "platform/geo/GeoBox.h"
#include "platform/geo/GeoPoint.h"

namespace pf::geo {

// Consecutive points (a coast's ring or a border) with the bounding box of each run of
// `kRunLength` segments, so that drawing one tile passes over the stretches far from it. Run k
// holds the points k·L to (k+1)·L, so neighbouring runs share a point and every segment lies in one.
class GeoChain {
public:
    static constexpr std::size_t kRunLength = 32;

    explicit GeoChain(std::vector<GeoPoint> points);

    const std::vector<GeoPoint>& points() const { return points_; }
    const GeoBox& box() const { return box_; }
    std::size_t runCount() const { return runs_.size(); }
    const GeoBox& runBox(std::size_t run) const { return runs_[run]; }
    std::size_t runStart(std::size_t run) const { return run * kRunLength; }
    std::size_t runEnd(std::size_t run) const;

private:
    std::vector<GeoPoint> points_;
    std::vector<GeoBox> runs_;
    GeoBox box_;
};

}  // namespace pf::geo
