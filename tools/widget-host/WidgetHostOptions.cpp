#include "tools/widget-host/WidgetHostOptions.h"

#include <charconv>
#include <cmath>

#include "SkyglassWidgetExtension/data/network/WidgetSettings.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace widgethost {

namespace {

constexpr int kMaxReloads = 96;
// A request that has not answered within an hour will not; a longer wait only hangs the host.
constexpr double kMaxWaitSeconds = 3600;

// The years the device's clock may show. Time counts from 1970; the widget's dates go out with
// four-digit years, and its forecast period runs a fortnight past the device's day.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9998;

// The instant `text` ("yyyy-MM-ddTHH:mm") names as a wall time in `zone`; none for a text of
// another form or a wall time the zone skips (it reads as another one).
std::optional<pf::Date> wallTime(const std::string& text, const pf::TimeZone& zone) {
    pf::DateFormatter formatter;
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(zone);
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm");
    const std::optional<pf::Date> date = formatter.dateFromString(text);
    if (!date || formatter.stringFromDate(*date) != text) return std::nullopt;
    return date;
}

// A wall time of a year the widget's calendar handles. Whether the device's zone skips it is told
// once the zone is known.
bool isWallTime(const std::string& text) {
    const std::optional<pf::Date> date = wallTime(text, pf::TimeZone::utc());
    const std::optional<int> year = date ? pf::Calendar(pf::TimeZone::utc()).components(*date).year : std::nullopt;
    return year && *year >= kFirstYear && *year <= kLastYear;
}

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
    return wallTime(text, pf::TimeZone::defaultTimeZone());
}

const char* WidgetHostOptions::usage() {
    return "usage: widget-host [--feed URL] [--place NAME | --intent FILE] [--device LAT,LON|none] "
           "[--now yyyy-MM-ddTHH:mm] [--reloads N] [--wait SECONDS] [--out DIR]\n"
           "       widget-host --help";
}

std::optional<WidgetHostOptions> WidgetHostOptions::parse(const std::vector<std::string>& args, std::string* error) {
    WidgetHostOptions options;
    auto refuse = [error](std::string why) -> std::optional<WidgetHostOptions> {
        *error = std::move(why);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help") {
            options.help = true;
            return options;
        }
        if (i + 1 >= args.size()) return refuse("missing value for " + option);
        const std::string& value = args[++i];
        if (option == "--feed") {
            // The widget's client refuses any other address, so the host would only wait.
            if (!widget::WidgetSettings::usableBaseURL(value)) {
                return refuse("--feed takes an https address, or http to 127.0.0.1, without a path");
            }
            options.feed = value;
        } else if (option == "--place") {
            if (value.empty()) return refuse("--place takes a place's name");
            options.place = value;
        } else if (option == "--intent") {
            if (value.empty()) return refuse("--intent takes a file");
            options.intent = value;
        } else if (option == "--device") {
            bool ok = false;
            options.device = coordinate(value, &ok);
            if (!ok) return refuse("--device takes LAT,LON or none");
        } else if (option == "--now") {
            if (!isWallTime(value)) {
                return refuse("--now takes yyyy-MM-ddTHH:mm, in the years " + std::to_string(kFirstYear) + " to " +
                              std::to_string(kLastYear));
            }
            options.now = value;
        } else if (option == "--reloads") {
            const auto n = number(value);
            if (!n || *n < 0 || *n > kMaxReloads || *n != std::floor(*n)) {
                return refuse("--reloads takes a whole number from 0 to 96");
            }
            options.reloads = static_cast<int>(*n);
        } else if (option == "--wait") {
            const auto n = number(value);
            if (!n || *n <= 0 || *n > kMaxWaitSeconds) return refuse("--wait takes a positive number of seconds up to 3600");
            options.waitSeconds = *n;
        } else if (option == "--out") {
            if (value.empty()) return refuse("--out takes a folder");
            options.out = value;
        } else {
            return refuse("unknown option " + option);
        }
    }
    if (options.place && options.intent) return refuse("--place and --intent both name the configured place");
    return options;
}

}  // namespace widgethost
