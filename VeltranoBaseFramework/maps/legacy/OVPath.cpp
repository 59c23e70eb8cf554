/*
 * Builds outlines and tests points against them by casting a ray eastward and flipping the answer
 * at each edge it crosses.
 */
#include "VeltranoBaseFramework/maps/legacy/OVPath.h"

#include <utility>

namespace vbase {

OVPath::OVPath(Path path) : path_(std::move(path)) {}

OVPath::OVPath(double x, double y, double width, double height)
    : path_{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}} {}

bool OVPath::contains(MapPoint point) const {
    bool inside = false;
    for (std::size_t i = 0, j = path_.size() - 1; i < path_.size(); j = i++) {
        const MapPoint& a = path_[i];
        const MapPoint& b = path_[j];
        // Edges with both ends on one side are skipped, horizontal ones included, so b.y - a.y
        // below is never zero.
        if ((a.y > point.y) == (b.y > point.y)) continue;
        const double crossingX = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (point.x < crossingX) inside = !inside;
    }
    return inside;
}

}  // namespace vbase
