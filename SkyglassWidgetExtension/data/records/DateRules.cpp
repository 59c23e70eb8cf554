/*
 * Parses the two date notations of the service answers into instants. Each notation has one
 * formatter, built on first use and kept for the life of the process. Sun times must pass a strict
 * shape test before the more lenient pattern formatter sees them.
 */
#include "SkyglassWidgetExtension/data/records/DateRules.h"

#include <cctype>
#include <memory>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/ISO8601DateFormatter.h"

namespace widget {

namespace {

// The cast matters: std::isdigit is undefined for negative values, which a plain char may hold for
// non-ASCII bytes.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// "dddd-dd-ddTdd:dd±dddd", character by character.
bool hasSunTimeShape(std::string_view text) {
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd+dddd";
    // The shape has 21 characters, so a text ending in "Z" (17) or "+02:00" (22) already fails
    // here. Equal lengths also keep text[i] in range below.
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char want = shape[i];
        const char c = text[i];
        // In the shape, 'd' stands for a digit and '+' for either sign; the rest, 'T' included,
        // must match exactly. Number ranges are not tested, so month 13 passes.
        if (want == 'd' && !isDigit(c)) return false;
        if (want == '+' && c != '+' && c != '-') return false;
        if (want != 'd' && want != '+' && c != want) return false;
    }
    return true;
}

// One reader for every sun answer: formatters lock themselves, so threads may share it.
const pf::DateFormatter& sunFormatter() {
    static const std::unique_ptr<pf::DateFormatter> formatter = [] {
        auto f = std::make_unique<pf::DateFormatter>();
        f->setLocale(pf::Locale("en_US"));
        f->setTimeZone(pf::TimeZone::utc());
        f->setDateFormat("yyyy-MM-dd'T'HH:mmZZZ");
        return f;
    }();
    return *formatter;
}

}  // namespace

std::optional<pf::Date> DateRules::internetDateTime(std::string_view text) {
    static const pf::ISO8601DateFormatter formatter;
    return formatter.dateFromString(text);
}

std::optional<pf::Date> DateRules::sunTime(std::string_view text) {
    if (!hasSunTimeShape(text)) return std::nullopt;
    return sunFormatter().dateFromString(text);
}

}  // namespace widget
