#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace widgethost {

// What the widget host is asked to do, from its command line.
struct WidgetHostOptions {
    bool help = false;                          // only the usage, on standard output
    std::optional<std::string> feed;            // the forecast hosts; else an embedded feed server
    std::optional<std::string> place;           // a gazetteer place configured as the widget's placemark
    std::optional<std::string> intent;          // an archived SearchLocationIntent
    std::optional<std::pair<double, double>> device{{52.4311, 13.5403}};  // latitude, longitude; none: no fix
    std::optional<std::string> now;             // "yyyy-MM-dd'T'HH:mm", the device's wall-clock time
    int reloads = 0;
    double waitSeconds = 30;                    // how long a timeline request may take, in real time
    std::string out = "out";

    // None, with `error` set, for an unknown option or a bad value.
    static std::optional<WidgetHostOptions> parse(const std::vector<std::string>& args, std::string* error);
    static const char* usage();
    // `now` as the instant it names on the device's clock, in the device's current time zone; none
    // for a text of another form or a wall time the zone skips.
    static std::optional<pf::Date> deviceTime(const std::string& text);
};

}  // namespace widgethost
