/*
 * Reads, compares and renders the dynamic values that settings, property lists and other data are
 * passed around in. A checked read tests which alternative the variant holds and gives none for
 * another one; the subscripts give a shared null instead, so lookups can be chained through data
 * of unknown shape. `description` walks a value recursively and hands reals, bytes and dates to
 * the helpers at the top.
 */
#include "platform/foundation/Value.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace pf {

namespace {

// The subscripts return references, so a miss needs an object that outlives the call. With it,
// `v["a"]["b"]` gives null even when "a" is absent.
const Value& nullValue() {
    static const Value kNull;
    return kNull;
}

// Whole numbers below 1e15 in size print without a fraction or exponent: 3.0 gives "3". Others get
// up to 15 significant digits, so 0.1 gives "0.1" and 1e15 gives "1e+15".
std::string describeReal(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

std::string describeData(const Data& d) {
    static const char* hex = "0123456789abcdef";
    std::string out = "<";
    for (std::size_t i = 0; i < d.size(); ++i) {
        // A space goes before every fourth byte except the first: 01 02 03 04 05 gives "<01020304
        // 05>".
        if (i > 0 && i % 4 == 0) out += ' ';
        out += hex[d[i] >> 4];
        out += hex[d[i] & 0xF];
    }
    return out + ">";
}

std::string describeDate(Date d) {
    char buf[40];
    // Rounds down, as the cast alone would round towards zero: half a second before 1970 is -0.5,
    // which must give 23:59:59 and not 00:00:00.
    std::time_t t = static_cast<std::time_t>(std::floor(d.timeIntervalSince1970()));
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm);
    return buf;
}

}  // namespace

std::optional<bool> Value::boolValue() const {
    if (const bool* b = std::get_if<bool>(&storage_)) return *b;
    return std::nullopt;
}

std::optional<std::int64_t> Value::integerValue() const {
    if (const std::int64_t* i = std::get_if<std::int64_t>(&storage_)) return *i;
    return std::nullopt;
}

std::optional<double> Value::realValue() const {
    if (const double* d = std::get_if<double>(&storage_)) return *d;
    return std::nullopt;
}

// Integers beyond 2^53 may lose their low digits here. A boolean is not a number to this read.
std::optional<double> Value::numberValue() const {
    if (const std::int64_t* i = std::get_if<std::int64_t>(&storage_)) return static_cast<double>(*i);
    return realValue();
}

std::optional<std::string> Value::stringValue() const {
    if (const std::string* s = string()) return *s;
    return std::nullopt;
}

std::optional<Date> Value::dateValue() const {
    if (const Date* d = std::get_if<Date>(&storage_)) return *d;
    return std::nullopt;
}

const Value& Value::operator[](std::string_view key) const {
    const Dictionary* dict = dictionary();
    if (!dict) return nullValue();
    auto it = dict->find(key);
    return it == dict->end() ? nullValue() : it->second;
}

const Value& Value::operator[](std::size_t index) const {
    const Array* arr = array();
    if (!arr || index >= arr->size()) return nullValue();
    return (*arr)[index];
}

std::string Value::description() const {
    // `type()` is the variant's index, so the enumerators and the alternatives must stay in the
    // same order.
    switch (type()) {
        case Type::Null: return "(null)";
        case Type::Bool: return std::get<bool>(storage_) ? "1" : "0";
        case Type::Integer: return std::to_string(std::get<std::int64_t>(storage_));
        case Type::Real: return describeReal(std::get<double>(storage_));
        case Type::String: return std::get<std::string>(storage_);
        case Type::Data: return describeData(std::get<Data>(storage_));
        case Type::Date: return describeDate(std::get<Date>(storage_));
        case Type::Array: {
            std::string out = "(";
            const Array& arr = std::get<Array>(storage_);
            for (std::size_t i = 0; i < arr.size(); ++i) out += (i ? ", " : "") + arr[i].description();
            return out + ")";
        }
        case Type::Dictionary: {
            std::string out = "{";
            bool first = true;
            for (const auto& [k, v] : std::get<Dictionary>(storage_)) {
                out += (first ? "" : "; ") + k + " = " + v.description();
                first = false;
            }
            return out + "}";
        }
        case Type::Object: {
            const ObjectPtr& o = std::get<ObjectPtr>(storage_);
            return o ? o->description() : "(null)";
        }
    }
    return {};
}

// Objects are equal when they are the same instance. Other values must hold the same alternative:
// integer 1 and real 1.0 differ.
bool Value::operator==(const Value& other) const {
    if (type() == Type::Object && other.type() == Type::Object)
        return std::get<ObjectPtr>(storage_) == std::get<ObjectPtr>(other.storage_);
    return storage_ == other.storage_;
}

// Unlike the subscript, tells an absent key (a null pointer) from a key that holds a null value.
const Value* find(const Dictionary& dict, std::string_view key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

}  // namespace pf
