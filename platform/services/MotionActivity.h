#pragma once

#include "platform/foundation/Date.h"

namespace pf {

// What the device's motion coprocessor made of a stretch of time, from `startDate` on.
struct MotionActivity {
    enum class Confidence { Low = 0, Medium = 1, High = 2 };

    Date startDate;
    Confidence confidence = Confidence::Low;
    bool stationary = false;
    bool walking = false;
    bool running = false;
    bool automotive = false;
    bool cycling = false;
    bool unknown = false;
};

}  // namespace pf
