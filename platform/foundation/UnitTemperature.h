#pragma once

#include "platform/foundation/Dimension.h"

namespace pf {

// Units of temperature; the base unit is kelvin.
class UnitTemperature : public Dimension {
public:
    static UnitTemperature kelvin() { return UnitTemperature("K", 1); }
    static UnitTemperature celsius() { return UnitTemperature("°C", 1, 273.15); }
    static UnitTemperature fahrenheit() { return UnitTemperature("°F", 5.0 / 9.0, 459.67 * 5.0 / 9.0); }
    static UnitTemperature baseUnit() { return kelvin(); }

private:
    using Dimension::Dimension;
};

}  // namespace pf
