/*
 * Converts boxed numbers to and from dictionary values and narrows them to the type a reader asks
 * for, clamping instead of overflowing.
 */
#include "VeltranoBaseFramework/data/records/Number.h"

#include <cmath>
#include <limits>

namespace vbase {

namespace {

// A plain cast of a real outside the integer's range is undefined, and feeds do carry odd values.
template <class Int>
Int truncated(double value) {
    // NaN fails both range tests below and would reach the cast, so it is caught first.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::lowest());
    constexpr double highest = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lowest) {
        return std::numeric_limits<Int>::lowest();
    }
    // For 64 bits `highest` rounds up to 2^63, which no longer fits, hence >= and not >. Within
    // the range the cast cuts towards zero: -3.7 gives -3.
    if (value >= highest) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

}  // namespace

std::optional<Number> Number::fromValue(const pf::Value& value) {
    // Integers are asked for first, so that a code stays an integer when written back.
    if (auto integer = value.integerValue()) {
        return Number(*integer);
    }
    if (auto real = value.realValue()) {
        return Number(*real);
    }
    return std::nullopt;
}

pf::Value Number::toValue() const {
    if (isInteger()) {
        return pf::Value(static_cast<long long>(std::get<std::int64_t>(value_)));
    }
    return pf::Value(std::get<double>(value_));
}

double Number::doubleValue() const {
    if (isInteger()) {
        return static_cast<double>(std::get<std::int64_t>(value_));
    }
    return std::get<double>(value_);
}

std::int64_t Number::integerValue() const {
    if (isInteger()) {
        return std::get<std::int64_t>(value_);
    }
    return truncated<std::int64_t>(std::get<double>(value_));
}

int Number::intValue() const {
    if (isInteger()) {
        // Going through double may round large integers, but those are far outside int and get
        // clamped anyway: 5000000000 gives 2147483647.
        return truncated<int>(static_cast<double>(std::get<std::int64_t>(value_)));
    }
    return truncated<int>(std::get<double>(value_));
}

bool Number::operator==(const Number& other) const {
    // Two integers are compared as such, because doubles cannot tell 2^53 from 2^53 + 1.
    if (isInteger() && other.isInteger()) {
        return integerValue() == other.integerValue();
    }
    return doubleValue() == other.doubleValue();
}

}  // namespace vbase
