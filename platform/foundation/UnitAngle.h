#pragma once

#include "platform/foundation/Dimension.h"

namespace pf {

// Units of angle; the base unit is degrees.
class UnitAngle : public Dimension {
public:
    static UnitAngle degrees() { return UnitAngle("°", 1); }
    static UnitAngle radians() { return UnitAngle("rad", 180.0 / 3.14159265358979323846); }
    static UnitAngle baseUnit() { return degrees(); }

private:
    using Dimension::Dimension;
};

}  // namespace pf
