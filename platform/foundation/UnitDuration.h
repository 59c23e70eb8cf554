#pragma once

#include "platform/foundation/Dimension.h"

namespace pf {

// Units of duration; the base unit is seconds.
class UnitDuration : public Dimension {
public:
    static UnitDuration seconds() { return UnitDuration("s", 1); }
    static UnitDuration minutes() { return UnitDuration("min", 60); }
    static UnitDuration hours() { return UnitDuration("hr", 3600); }
    static UnitDuration baseUnit() { return seconds(); }

private:
    using Dimension::Dimension;
};

}  // namespace pf
