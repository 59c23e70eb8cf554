#include "SkyglassWidgetExtension/data/network/QueryFormat.h"

#include <charconv>
#include <cmath>

#include "platform/foundation/DateFormatter.h"

namespace widget {

namespace {

constexpr double kExponentBelow = 1e-4;

std::string shortest(double value, std::chars_format form) {
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, form).ptr;
    return std::string(buffer, end);
}

}  // namespace

std::optional<std::string> QueryFormat::coordinate(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // -0.0 is no negative number and equals 0.0 as a position, so both are sent as "0.0".
    if (value == 0) value = 0.0;
    if (value != 0 && std::fabs(value) < kExponentBelow) return shortest(value, std::chars_format::scientific);
    std::string text = shortest(value, std::chars_format::fixed);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::optional<std::string> QueryFormat::locatedAt(const Location& location) {
    auto longitude = coordinate(location.longitude());
    auto latitude = coordinate(location.latitude());
    if (!longitude || !latitude) return std::nullopt;
    return *longitude + "," + *latitude;
}

std::string QueryFormat::internetDateTimeUTC(pf::Date date) {
    pf::DateFormatter formatter;
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(pf::TimeZone::utc());
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
    return formatter.stringFromDate(date);
}

std::string QueryFormat::dayInDeviceZone(pf::Date date) {
    // The device's locale could write other digits (ar_EG writes Arabic-Indic ones), which the
    // service cannot read; the device's zone still decides the day.
    pf::DateFormatter formatter;
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(pf::TimeZone::defaultTimeZone());
    formatter.setDateFormat("yyyy-MM-dd");
    return formatter.stringFromDate(date);
}

}  // namespace widget
