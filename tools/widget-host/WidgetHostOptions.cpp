#include "tools/widget-host/WidgetHostOptions.h"

#include <charconv>
#include <cmath>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace widgethost {

namespace {

constexpr int kMaxReloads = 96;
// A request that has not answered within an hour will not; a longer wait only hangs the host.
constexpr double kMaxWaitSeconds = 3600;

std::optional<double> number(const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::pair<double, double>> coordinate(const std::string& text, bool* ok) {
    *ok = true;
    if (text == "none") return std::nullopt;
    const auto comma = text.find(',');
    const auto lat = comma == std::string::npos ? std::nullopt : number(text.substr(0, comma));
    const auto lon = comma == std::string::npos ? std::nullopt : number(text.substr(comma + 1));
    if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) {
        *ok = false;
        return std::nullopt;
    }
    return std::pair{*lat, *lon};
}

}  // namespace

std::optional<pf::Date> WidgetHostOptions::deviceTime(const std::string& text) {
    pf::DateFormatter formatter;
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(pf::TimeZone::defaultTimeZone());
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm");
    const std::optional<pf::Date> date = formatter.dateFromString(text);
    // A time the zone skips reads as another wall time; it names no moment of that day.
    if (!date || formatter.stringFromDate(*date) != text) return std::nullopt;
    return date;
}

const char* WidgetHostOptions::usage() {
    return "usage: widget-host [--feed URL] [--place NAME | --intent FILE] [--device LAT,LON|none] "
           "[--now yyyy-MM-ddTHH:mm] [--reloads N] [--wait SECONDS] [--out DIR]";
}

std::optional<WidgetHostOptions> WidgetHostOptions::parse(const std::vector<std::string>& args, std::string* error) {
    WidgetHostOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (i + 1 >= args.size()) {
            *error = "missing value for " + option;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (option == "--feed") {
            options.feed = value;
        } else if (option == "--place") {
            options.place = value;
        } else if (option == "--intent") {
            options.intent = value;
        } else if (option == "--device") {
            bool ok = false;
            options.device = coordinate(value, &ok);
            if (!ok) {
                *error = "--device takes LAT,LON or none";
                return std::nullopt;
            }
        } else if (option == "--now") {
            options.now = value;
        } else if (option == "--reloads") {
            const auto n = number(value);
            if (!n || *n < 0 || *n > kMaxReloads || *n != std::floor(*n)) {
                *error = "--reloads takes a whole number from 0 to 96";
                return std::nullopt;
            }
            options.reloads = static_cast<int>(*n);
        } else if (option == "--wait") {
            const auto n = number(value);
            if (!n || *n <= 0 || *n > kMaxWaitSeconds) {
                *error = "--wait takes a positive number of seconds up to 3600";
                return std::nullopt;
            }
            options.waitSeconds = *n;
        } else if (option == "--out") {
            options.out = value;
        } else {
            *error = "unknown option " + option;
            return std::nullopt;
        }
    }
    if (options.place && options.intent) {
        *error = "--place and --intent both name the configured place";
        return std::nullopt;
    }
    return options;
}

}  // namespace widgethost
