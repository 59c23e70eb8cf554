#pragma once

#include <mutex>
#include <string>

#include "VeltranoBaseFramework/maps/geometry/MapRect.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"

namespace pf {
class KeyedUnarchiver;
}

namespace vbase {

// One rectangle of a layer's area: a corner and the opposite corner, in degrees. The archive
// keeps the corners at single precision.
class BoundingRect : public pf::Object, public pf::Coding {
public:
    static constexpr const char* kClassName = "BoundingRect";

    BoundingRect() = default;
    explicit BoundingRect(pf::KeyedUnarchiver& coder);

    double latitude1() const { return latitude1_; }
    void setLatitude1(double v) { latitude1_ = v; }
    double longitude1() const { return longitude1_; }
    void setLongitude1(double v) { longitude1_ = v; }
    double latitude2() const { return latitude2_; }
    void setLatitude2(double v) { latitude2_ = v; }
    double longitude2() const { return longitude2_; }
    void setLongitude2(double v) { longitude2_ = v; }

    // The caller's own rectangle, read and written whole even across threads.
    MapRect frame() const;
    void setFrame(const MapRect& frame);

    // Origin (longitude1, latitude1), extending to the opposite corner.
    MapRect boundingFrame() const;

    std::string className() const override { return kClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;
    std::string description() const override;

private:
    double latitude1_ = 0;
    double longitude1_ = 0;
    double latitude2_ = 0;
    double longitude2_ = 0;
    mutable std::mutex frameLock_;
    MapRect frame_;
};

}  // namespace vbase
