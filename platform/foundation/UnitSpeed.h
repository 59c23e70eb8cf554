/*
 * Defines speed units by their size in metres per second.
 */
#pragma once

#include "platform/foundation/Dimension.h"

namespace pf {

// Units of speed; the base unit is metersPerSecond.
class UnitSpeed : public Dimension {
public:
    static UnitSpeed metersPerSecond() { return UnitSpeed("m/s", 1); }
    // 1000 m in 3600 s, so 36 km/h is 10 m/s.
    static UnitSpeed kilometersPerHour() { return UnitSpeed("km/h", 1.0 / 3.6); }
    static UnitSpeed milesPerHour() { return UnitSpeed("mph", 0.44704); }
    // A knot is one nautical mile, 1852 m, per hour.
    static UnitSpeed knots() { return UnitSpeed("kn", 1852.0 / 3600.0); }
    static UnitSpeed baseUnit() { return metersPerSecond(); }

private:
    using Dimension::Dimension;
};

}  // namespace pf
