#pragma once

#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/geometry/MapPoint.h"
#include "platform/foundation/Object.h"

namespace vbase {

// A named closed area of the plane, such as a satellite region in degrees (x longitude,
// y latitude). The outline is the object's own copy and cannot change.
class OVPath : public pf::Object {
public:
    // The corners of a closed outline, in order; the last joins the first.
    using Path = std::vector<MapPoint>;

    explicit OVPath(Path path);
    // The rectangle from (x, y) over width and height.
    OVPath(double x, double y, double width, double height);

    const Path& path() const { return path_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Even-odd rule. A point on a west or south edge is inside, one on an east or north edge
    // outside, so neighbouring rectangles never both hold a point of their shared edge.
    bool contains(MapPoint point) const;

    std::string description() const override { return name_; }

private:
    Path path_;
    std::string name_;
};

}  // namespace vbase
