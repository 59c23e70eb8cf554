/*
 * Turns the command line into a HostOptions value or a refusal. parse reads the arguments in pairs
 * of option and value and hands each pair to apply, which stores the value and answers with what
 * the option takes when it cannot use it. The first refusal ends the reading. Whether more than
 * one way to choose a place was given is checked after the last pair, because it depends on all of
 * them.
 */
#include "tools/host/HostOptions.h"

#include <cmath>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/feed-server/WholeNumber.h"

namespace host {
namespace {

// Splits at the first comma, so "52.5,13.4" gives latitude 52.5 and longitude 13.4. Text without a
// comma is refused.
std::optional<HostOptions::Coordinates> coordinatesFrom(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto latitude = tools::WholeNumber::of<double>(text.substr(0, comma));
    const auto longitude = tools::WholeNumber::of<double>(text.substr(comma + 1));
    // Not a number passes every comparison below as false, so it is refused first.
    if (!latitude || !longitude || !std::isfinite(*latitude) || !std::isfinite(*longitude)) return std::nullopt;
    // The limits themselves are accepted: 90,180 passes and 90.5,0 does not.
    if (std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) return std::nullopt;
    // No location record has both at zero: it stands for a position never set.
    if (*latitude == 0 && *longitude == 0) return std::nullopt;
    return HostOptions::Coordinates{*latitude, *longitude};
}

std::optional<HostOptions::Units> unitsFrom(std::string_view text) {
    if (text == "metric") return HostOptions::Units::Metric;
    if (text == "imperial") return HostOptions::Units::Imperial;
    return std::nullopt;
}

// Checks the form only, not whether any texts exist in that language: "de" passes, "DE", "d" and
// "de-at" do not.
bool isLanguageCode(std::string_view text) {
    if (text.size() < 2 || text.size() > 3) return false;
    for (char c : text) {
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

// Applies one option with its value; what the option takes when either is not understood.
std::optional<std::string> apply(HostOptions& options, std::string_view option, std::string_view value) {
    // Some branches store the value before checking it. That is harmless because parse drops the
    // whole object when anything is refused.
    if (option == "--out") {
        options.out = std::string(value);
        if (value.empty()) return "--out takes a folder";
    } else if (option == "--location") {
        options.locationID = tools::WholeNumber::of<std::int64_t>(value);
        if (!options.locationID || *options.locationID <= 0) return "--location takes a location identifier above 0";
    } else if (option == "--coordinates") {
        options.coordinates = coordinatesFrom(value);
        if (!options.coordinates) return "--coordinates takes LAT,LON in degrees, not both 0";
    } else if (option == "--units") {
        const auto units = unitsFrom(value);
        if (!units) return "--units takes metric or imperial";
        options.units = *units;
    } else if (option == "--search") {
        options.search = std::string(value);
        if (value.empty()) return "--search takes a name";
    } else if (option == "--language") {
        options.language = std::string(value);
        if (!isLanguageCode(value)) return "--language takes a code of two or three small letters";
    } else {
        return "no such option";
    }
    return std::nullopt;
}

}  // namespace

std::optional<HostOptions> HostOptions::parse(int argc, char** argv) {
    HostOptions options;
    // A pair takes two places, so "--units metric --search Bern" is read at 1 and 3. An option
    // given twice keeps its later value.
    for (int i = 1; i < argc; i += 2) {
        const std::string_view option = argv[i];
        // Tested before a value is looked for, since it has none. Arguments after it are not read.
        if (option == "--help") {
            options.help = true;
            return options;
        }
        // The last argument has no partner when i + 1 reaches argc; argv[i + 1] is then left
        // unread.
        const auto refused = i + 1 < argc ? apply(options, option, argv[i + 1]) : std::optional<std::string>("no value");
        if (refused) {
            std::cerr << "host: cannot use " << option << (i + 1 < argc ? std::string(" ") + argv[i + 1] : "") << ": "
                      << *refused << "\n";
            return std::nullopt;
        }
    }
    if ((options.locationID ? 1 : 0) + (options.coordinates ? 1 : 0) + (options.search ? 1 : 0) > 1) {
        std::cerr << "host: --location, --coordinates and --search exclude each other\n";
        return std::nullopt;
    }
    return options;
}

const char* HostOptions::usage() {
    return "usage: host [--out FOLDER] [--location ID | --coordinates LAT,LON] [--units metric|imperial]"
           " [--language CODE]\n"
           "       host [--out FOLDER] [--language CODE] --search NAME\n"
           "       host --help";
}

}  // namespace host
