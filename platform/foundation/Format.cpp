#include "platform/foundation/Format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace pf {

namespace {

// Widths and precisions beyond this come from broken format strings, not from layouts.
constexpr int kMaxFieldLength = 4096;

struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    char conversion = '\0';
    std::size_t end = 0;  // index just past the conversion in the format
};

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; }

int readNumber(std::string_view fmt, std::size_t& i) {
    int n = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        n = std::min(n * 10 + (fmt[i] - '0'), kMaxFieldLength);
        ++i;
    }
    return n;
}

std::string readLength(std::string_view fmt, std::size_t& i) {
    for (std::string_view m : {"hh", "ll", "h", "l", "q", "j", "z", "t", "L"}) {
        if (fmt.substr(i, m.size()) == m) {
            i += m.size();
            return std::string(m);
        }
    }
    return {};
}

// Reads the conversion that starts after the '%' at `start`.
Spec parseSpec(std::string_view fmt, std::size_t start) {
    Spec spec;
    std::size_t i = start;
    while (i < fmt.size() && isFlag(fmt[i])) spec.flags += fmt[i++];
    if (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') spec.width = readNumber(fmt, i);
    if (i < fmt.size() && fmt[i] == '.') {
        ++i;
        spec.precision = readNumber(fmt, i);
    }
    spec.length = readLength(fmt, i);
    if (i < fmt.size()) spec.conversion = fmt[i++];
    spec.end = i;
    return spec;
}

// The C format of one conversion, built on the stack: layouts format many numbers per line.
struct CFormat {
    char text[48];
};

CFormat cSpec(const Spec& spec, std::string_view length, char conversion) {
    CFormat out{};
    std::size_t n = 0;
    const auto put = [&](char c) {
        if (n + 1 < sizeof out.text) out.text[n++] = c;
    };
    const auto putNumber = [&](int value) {
        char digits[12];
        const int count = std::snprintf(digits, sizeof digits, "%d", value);
        for (int i = 0; i < count; ++i) put(digits[i]);
    };
    put('%');
    // A repeated flag means what it means once, so each is written once and the format stays short.
    for (char flag : std::string_view("-+ #0'")) {
        if (spec.flags.find(flag) != std::string::npos) put(flag);
    }
    if (spec.width >= 0) putNumber(spec.width);
    if (spec.precision >= 0) {
        put('.');
        putNumber(spec.precision);
    }
    for (char c : length) put(c);
    put(conversion);
    return out;
}

// `value` is a scalar, so this never hands a non-trivial type to C varargs. Most numbers fit the
// stack buffer, so one call prints them; only wide fields print twice.
template <class T>
std::string printScalar(const CFormat& cFormat, T value) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, cFormat.text, value);
    if (n <= 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), cFormat.text, value);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Texts are padded here rather than by %s so that embedded NULs survive.
std::string padText(std::string text, const Spec& spec) {
    if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision))
        text.resize(static_cast<std::size_t>(spec.precision));
    if (spec.width < 0 || text.size() >= static_cast<std::size_t>(spec.width)) return text;
    std::string pad(static_cast<std::size_t>(spec.width) - text.size(), ' ');
    return spec.flags.find('-') != std::string::npos ? text + pad : pad + text;
}

std::string textOf(const Value& v) { return v.description(); }

std::optional<std::int64_t> integerOf(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: return 0;
        case Value::Type::Bool: return *v.boolValue() ? 1 : 0;
        case Value::Type::Integer: return *v.integerValue();
        case Value::Type::Real: {
            double d = *v.realValue();
            if (!std::isfinite(d)) return 0;
            if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
            if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
            return static_cast<std::int64_t>(d);
        }
        default: return std::nullopt;
    }
}

std::optional<double> realOf(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null: return 0.0;
        case Value::Type::Bool: return *v.boolValue() ? 1.0 : 0.0;
        case Value::Type::Integer:
        case Value::Type::Real: return v.numberValue();
        default: return std::nullopt;
    }
}

bool isLong(const std::string& length) {
    return length == "l" || length == "ll" || length == "q" || length == "j" || length == "z" || length == "t";
}

std::string formatSigned(const Spec& spec, std::int64_t n) {
    long long wide = n;
    // Without a long modifier the platform reads an int, so wider values are cut the same way.
    if (spec.length == "hh") wide = static_cast<signed char>(n);
    else if (spec.length == "h") wide = static_cast<short>(n);
    else if (!isLong(spec.length)) wide = static_cast<int>(n);
    return printScalar(cSpec(spec, "ll", spec.conversion), wide);
}

std::string formatUnsigned(const Spec& spec, std::int64_t n) {
    auto bits = static_cast<unsigned long long>(n);
    if (spec.length == "hh") bits = static_cast<unsigned char>(bits);
    else if (spec.length == "h") bits = static_cast<unsigned short>(bits);
    else if (!isLong(spec.length)) bits = static_cast<unsigned int>(bits);
    return printScalar(cSpec(spec, "ll", spec.conversion), bits);
}

std::string formatOne(const Spec& spec, const Value& arg) {
    switch (spec.conversion) {
        case '@':
        case 's':
        case 'S': return padText(textOf(arg), spec);
        case 'c':
        case 'C': {
            auto n = integerOf(arg);
            if (!n || arg.isNull()) return padText(arg.isNull() ? "" : textOf(arg), spec);
            return padText(std::string(1, static_cast<char>(*n)), spec);
        }
        case 'd':
        case 'i': {
            auto n = integerOf(arg);
            return n ? formatSigned(spec, *n) : padText(textOf(arg), spec);
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            auto n = integerOf(arg);
            return n ? formatUnsigned(spec, *n) : padText(textOf(arg), spec);
        }
        default: {
            auto d = realOf(arg);
            return d ? printScalar(cSpec(spec, "", spec.conversion), *d) : padText(textOf(arg), spec);
        }
    }
}

bool isConversion(char c) {
    static constexpr std::string_view kConversions = "@sScCdiuxXofFeEgGaA";
    return c != '\0' && kConversions.find(c) != std::string_view::npos;
}

}  // namespace

std::string formatArgs(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < fmt.size()) {
        if (fmt[i] != '%') {
            out += fmt[i++];
            continue;
        }
        Spec spec = parseSpec(fmt, i + 1);
        if (spec.conversion == '%') {
            out += '%';
        } else if (isConversion(spec.conversion)) {
            static const FormatArg kMissing;
            const FormatArg& arg = next < args.size() ? args[next] : kMissing;
            ++next;
            out += formatOne(spec, arg.value());
        } else {
            // Not a conversion we know (or the text ended): keep it as written.
            out += fmt.substr(i, spec.end - i);
        }
        i = spec.end;
    }
    return out;
}

}  // namespace pf
