/*
 * Turns the command line's words into options, or into the reason they are refused. The parser
 * walks the words once from left to right and stops at the first one it cannot accept. Numbers and
 * coordinates go through two helpers that read a text whole or not at all. An option given twice
 * keeps its last value.
 */
#include "tools/intents-host/IntentsHostOptions.h"

#include <charconv>
#include <cmath>

namespace intentshost {

namespace {

// A call that has not answered within an hour will not; a longer wait only hangs the host.
constexpr double kMaxTimeoutSeconds = 3600;

// The end check refuses trailing text such as "10s", and the finite check drops "inf" and "nan",
// which from_chars reads as numbers. An empty text fails through `ec`.
std::optional<double> number(const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "LAT,LON" followed by `rest` more comma-separated texts (kept whole, commas and all).
std::optional<std::pair<double, double>> coordinate(const std::string& text, std::string* tail) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto second = text.find(',', comma + 1);
    const bool wantsTail = tail != nullptr;
    // The pointer decides the shape: with a tail a second comma must be there, without one it must
    // not. So "45.5,9.2" fails for --place and "45.5,9.2,Como" fails for --device.
    if (wantsTail != (second != std::string::npos)) return std::nullopt;
    const auto lat = number(text.substr(0, comma));
    // For "45.5,9.2,Como, Italy" the commas stand at 4 and 8, so three characters, "9.2", are read
    // here and the tail becomes "Como, Italy".
    const auto lon = number(text.substr(comma + 1, wantsTail ? second - comma - 1 : std::string::npos));
    if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
    if (wantsTail) *tail = text.substr(second + 1);
    return std::pair{*lat, *lon};
}

}  // namespace

const char* IntentsHostOptions::usage() {
    return "usage: intents-host [--follow] [--place LAT,LON,NAME] [--device LAT,LON|none] [--timeout SECONDS] "
           "[--out FILE]\n"
           "       intents-host --help";
}

std::optional<IntentsHostOptions> IntentsHostOptions::parse(const std::vector<std::string>& args, std::string* error) {
    IntentsHostOptions options;
    // `error` must point to a string, since it is written without a check; it stays untouched when
    // parsing succeeds.
    auto refuse = [error](std::string why) -> std::optional<IntentsHostOptions> {
        *error = std::move(why);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help") {
            // Returns at once, so words after --help are not checked, while a bad one before it
            // has already been refused.
            options.help = true;
            return options;
        }
        if (option == "--follow") {
            options.follow = true;
            continue;
        }
        if (i + 1 >= args.size()) return refuse("missing value for " + option);
        const std::string& value = args[++i];
        if (option == "--place") {
            std::string name;
            const auto at = coordinate(value, &name);
            if (!at || name.empty()) return refuse("--place takes LAT,LON,NAME");
            options.place = Place{at->first, at->second, name};
        } else if (option == "--device") {
            if (value == "none") {
                // Clears a fix that an earlier --device set.
                options.device.reset();
                continue;
            }
            options.device = coordinate(value, nullptr);
            if (!options.device) return refuse("--device takes LAT,LON or none");
        } else if (option == "--timeout") {
            const auto n = number(value);
            if (!n || *n <= 0 || *n > kMaxTimeoutSeconds) {
                return refuse("--timeout takes a positive number of seconds up to 3600");
            }
            options.timeoutSeconds = *n;
        } else if (option == "--out") {
            if (value.empty()) return refuse("--out takes a file");
            options.out = value;
        } else {
            return refuse("unknown option " + option);
        }
    }
    return options;
}

}  // namespace intentshost
