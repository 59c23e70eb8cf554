#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace intentshost {

// What the intents host is asked to do, from its command line: the intent the user edits
// (follow the device, or a chosen place), the device's fix, and where the configured intent goes.
struct IntentsHostOptions {
    struct Place {
        double latitude = 0;
        double longitude = 0;
        std::string name;
    };

    bool help = false;  // only the usage, on standard output
    bool follow = false;
    std::optional<Place> place;
    std::optional<std::pair<double, double>> device;  // latitude, longitude; none: no fix
    std::string out = "out/intent.archive";
    double timeoutSeconds = 10;  // how long each call may take, in real time

    // None, with `error` set, for an unknown option or a bad value.
    static std::optional<IntentsHostOptions> parse(const std::vector<std::string>& args, std::string* error);
    static const char* usage();
};

}  // namespace intentshost
