#pragma once

#include <optional>

#include "platform/foundation/Value.h"

namespace pf {

// How predicates and sort descriptors compare values in memory, the way SQLite compares the
// same values in the file: numbers (booleans as 0 and 1) by value across integer and real,
// texts by their bytes, dates by instant, and nothing is less or greater than a null (a NaN,
// which the file keeps as null, counts as one).
class ValueComparison {
public:
    static bool equal(const Value& a, const Value& b);
    // Negative, zero or positive; none when either is null or the kinds do not compare.
    static std::optional<int> compare(const Value& a, const Value& b);
    // A total order for sorting: nulls first, then values by `compare`, unlike kinds by kind.
    static int sortOrder(const Value& a, const Value& b);
};

}  // namespace pf
