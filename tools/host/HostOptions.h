#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace host {

// What the demo host is asked to show, from its command line:
//   --out FOLDER             where the sandbox (kept between runs) and pictures go; "out"
//   --location ID            a location identifier instead of the default location
//   --coordinates LAT,LON    the place nearest to a position (degrees north, east)
//   --units metric|imperial  the unit choices; by default those of the locale
//   --language CODE          language of the weather texts, e.g. "de"; by default the locale's
//   --search NAME            only list the places the location search finds for a name
//   --help                   only the usage, on standard output
class HostOptions {
public:
    enum class Units { Locale, Metric, Imperial };
    struct Coordinates {
        double latitude = 0;
        double longitude = 0;
    };

    // None, with the reason on standard error, for arguments it does not understand.
    static std::optional<HostOptions> parse(int argc, char** argv);
    static const char* usage();

    bool help = false;
    std::filesystem::path out = "out";
    std::optional<std::int64_t> locationID;
    std::optional<Coordinates> coordinates;
    Units units = Units::Locale;
    std::optional<std::string> language;
    std::optional<std::string> search;
};

}  // namespace host
