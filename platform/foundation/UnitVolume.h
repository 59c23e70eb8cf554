/*
 * Defines volume units by their size in litres.
 */
#pragma once

#include "platform/foundation/Dimension.h"

namespace pf {

// Units of volume; the base unit is liters.
class UnitVolume : public Dimension {
public:
    static UnitVolume liters() { return UnitVolume("L", 1); }
    static UnitVolume milliliters() { return UnitVolume("mL", 0.001); }
    // A litre is a cube of 100 mm edges, 1,000,000 mm³.
    static UnitVolume cubicMillimeters() { return UnitVolume("mm³", 1e-6); }
    static UnitVolume cubicCentimeters() { return UnitVolume("cm³", 0.001); }
    // 1 m³ holds 10 × 10 × 10 cubes of one litre.
    static UnitVolume cubicMeters() { return UnitVolume("m³", 1000); }
    static UnitVolume baseUnit() { return liters(); }

private:
    using Dimension::Dimension;
};

}  // namespace pf
