#pragma once

#include "platform/foundation/Date.h"

namespace widget {

// A lower and an upper instant, both included; lower never after upper.
struct ClosedDateRange {
    pf::Date lower;
    pf::Date upper;

    bool contains(pf::Date date) const { return lower <= date && date <= upper; }
    bool operator==(const ClosedDateRange&) const = default;
};

}  // namespace widget
