#include "platform/foundation/ISO8601DateFormatter.h"

#include <cstddef>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace pf {

namespace {

// ICU reads zones leniently ("+0200", "+02", " +02:00" and "z" all pass), so the shape is
// checked here first and ICU only checks the ranges of the fields.
constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
constexpr std::string_view kOffsetShape = "sdd:dd";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool fits(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char want = shape[i];
        const char got = text[i];
        if (want == 'd' && !isDigit(got)) return false;
        if (want == 's' && got != '+' && got != '-') return false;
        if (want != 'd' && want != 's' && got != want) return false;
    }
    return true;
}

bool hasInternetShape(std::string_view text) {
    if (text.size() < kShape.size() || !fits(text.substr(0, kShape.size()), kShape)) return false;
    const std::string_view zone = text.substr(kShape.size());
    return zone == "Z" || fits(zone, kOffsetShape);
}

}  // namespace

ISO8601DateFormatter::ISO8601DateFormatter() : formatter_(std::make_unique<DateFormatter>()) {
    formatter_->setLocale(Locale("en_US_POSIX"));
    formatter_->setTimeZone(TimeZone::utc());
    formatter_->setDateFormat("yyyy-MM-dd'T'HH:mm:ssXXXXX");
}

ISO8601DateFormatter::~ISO8601DateFormatter() = default;

std::optional<Date> ISO8601DateFormatter::dateFromString(std::string_view text) const {
    if (!hasInternetShape(text)) return std::nullopt;
    return formatter_->dateFromString(text);
}

}  // namespace pf
