#pragma once

#include "platform/foundation/Date.h"

namespace pf {

// One barometer reading: the change of altitude since updates started, and the air pressure.
struct AltitudeData {
    double relativeAltitude = 0;  // metres
    double pressure = 0;          // kilopascals
    Date timestamp;
};

}  // namespace pf
