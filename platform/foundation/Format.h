#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// One argument of pf::format, held as a pf::Value so that every conversion can inspect what it
// was given instead of trusting the format string the way C varargs must.
class FormatArg {
public:
    FormatArg() = default;  // a missing argument: null
    FormatArg(Value v) : value_(std::move(v)) {}
    template <class T>
        requires std::integral<T>
    FormatArg(T v) : value_(toValue(v)) {}
    template <class T>
        requires std::floating_point<T>
    FormatArg(T v) : value_(static_cast<double>(v)) {}
    FormatArg(const char* s) : value_(s ? Value(s) : Value()) {}
    FormatArg(const std::string& s) : value_(s) {}
    FormatArg(std::string_view s) : value_(s) {}
    FormatArg(Date d) : value_(d) {}
    FormatArg(const Error& e) : value_(e.description()) {}
    FormatArg(const Object& o) : value_(o.description()) {}
    template <class T>
        requires std::is_base_of_v<Object, T>
    FormatArg(const std::shared_ptr<T>& o) : value_(ObjectPtr(o)) {}
    template <class T>
    FormatArg(const std::optional<T>& o) : value_(o ? FormatArg(*o).value_ : Value()) {}

    const Value& value() const { return value_; }

private:
    template <class T>
    static Value toValue(T v) {
        if constexpr (std::is_same_v<T, bool>) return Value(v);
        // Unsigned 64-bit values keep their bits; the unsigned conversions read them back intact.
        else return Value(static_cast<long long>(v));
    }

    Value value_;
};

// printf-style formatting over pf::Value arguments: the C conversions (d i u x X o c s f F e E g G a A,
// flags, width, precision, length modifiers) plus `%@`, the argument's description. A conversion
// that does not fit its argument renders the argument's description; a missing argument reads as
// null (0 for numbers, "(null)" for texts).
std::string formatArgs(std::string_view fmt, std::span<const FormatArg> args);

template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg()};
    return formatArgs(fmt, std::span<const FormatArg>(list, sizeof...(Args)));
}

}  // namespace pf
