/*
 * Compares values by trying their kinds in turn: absent ones first, then numbers, dates, texts and
 * bytes. Equality and sorting both go through that one comparison and differ in what they do when
 * it gives no order: equality falls back to the values' own ==, sorting to their type tags.
 */
#include "platform/store/ValueComparison.h"

#include <cmath>
#include <compare>

namespace pf {

namespace {

// The file keeps a NaN as null, so memory treats it as one too: otherwise a value just saved
// would differ from what the file gives back, and sorting would lose its strict order.
bool isAbsent(const Value& v) {
    if (v.isNull()) return true;
    const std::optional<double> real = v.type() == Value::Type::Real ? v.realValue() : std::nullopt;
    return real && std::isnan(*real);
}

bool isNumeric(const Value& v) {
    return v.type() == Value::Type::Integer || v.type() == Value::Type::Real || v.type() == Value::Type::Bool;
}

double numeric(const Value& v) {
    if (auto b = v.boolValue()) return *b ? 1.0 : 0.0;
    return v.numberValue().value_or(0.0);
}

std::optional<std::int64_t> exactInteger(const Value& v) {
    if (auto i = v.integerValue()) return i;
    if (auto b = v.boolValue()) return *b ? 1 : 0;
    return std::nullopt;
}

template <class T>
int sign(const T& a, const T& b) {
    auto order = a <=> b;
    if (order < 0) return -1;
    if (order > 0) return 1;
    return 0;
}

std::optional<int> compareNumbers(const Value& a, const Value& b) {
    auto ia = exactInteger(a), ib = exactInteger(b);
    // Integers skip the conversion to double, which cannot tell 9007199254740993 from
    // 9007199254740992. Booleans count as exact too, so true equals 1 here.
    if (ia && ib) return sign(*ia, *ib);
    const double da = numeric(a), db = numeric(b);
    if (da < db) return -1;
    if (da > db) return 1;
    if (da == db) return 0;
    return std::nullopt;  // NaN
}

}  // namespace

bool ValueComparison::equal(const Value& a, const Value& b) {
    if (isAbsent(a) || isAbsent(b)) return isAbsent(a) && isAbsent(b);
    if (auto order = compare(a, b)) return *order == 0;
    return a == b;
}

std::optional<int> ValueComparison::compare(const Value& a, const Value& b) {
    if (isAbsent(a) || isAbsent(b)) return std::nullopt;
    if (isNumeric(a) && isNumeric(b)) return compareNumbers(a, b);
    if (auto da = a.dateValue(), db = b.dateValue(); da && db) {
        // The seconds turn into Values on the way in, so dates share the number path.
        return compareNumbers(da->timeIntervalSince1970(), db->timeIntervalSince1970());
    }
    if (a.string() && b.string()) {
        // The library promises just the sign of this result, so it is cut down to -1, 0 or 1.
        const int c = a.string()->compare(*b.string());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.data() && b.data()) return sign(*a.data(), *b.data());
    return std::nullopt;
}

int ValueComparison::sortOrder(const Value& a, const Value& b) {
    // Present counts as true and false sorts before true: null against 5 gives -1, and two absent
    // values tie at 0.
    if (isAbsent(a) || isAbsent(b)) return sign(!isAbsent(a), !isAbsent(b));
    if (auto order = compare(a, b)) return *order;
    return sign(static_cast<int>(a.type()), static_cast<int>(b.type()));
}

}  // namespace pf
