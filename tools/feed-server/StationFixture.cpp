/*
 * Plays two fixed weather stations whose readings are computed from the time with sine waves, so
 * the same module, type and time give the same value. stationsBody lists the stations with their
 * modules, kindOf finds the kind of a device or module, and typesOf names the readings of that
 * kind. measureBody lays out a period as rows of measure() values, with a gap and a null reading
 * worked in on purpose. The only state is constant tables built on first use.
 */
#include "tools/feed-server/StationFixture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools {

namespace {

// An empty name marks a module without one; stationsBody then leaves out its "module_name".
struct Module {
    const char* id;
    const char* type;
    const char* name;
};

// `modules` holds only the additional modules. The main unit is the station itself, with
// `mainName` as its module name and the kind "NAMain".
struct Station {
    const char* id;
    const char* name;
    const char* mainName;
    double longitude;
    double latitude;
    int altitude;
    const char* city;
    std::vector<Module> modules;
};

const std::vector<Station>& stations() {
    static const std::vector<Station> list{
        {StationFixture::kPotsdamStation, "Potsdam Garden", "Living Room", 13.0612, 52.3989, 35, "Potsdam",
         {{StationFixture::kPotsdamIndoor, "NAModule4", "Bedroom"},
          {StationFixture::kPotsdamOutdoor, "NAModule1", "Garden"},
          {StationFixture::kPotsdamRain, "NAModule3", ""},
          {StationFixture::kPotsdamWind, "NAModule2", "Roof"}}},
        {StationFixture::kHamburgStation, "Hamburg Office", "Office", 9.9921, 53.5507, 6, "Hamburg", {}},
    };
    return list;
}

// Comparing a std::string with the C string compares the text, not the addresses. The pointer
// stays valid because the list is static and constant.
const Station* stationNamed(const std::string& id) {
    for (const Station& station : stations()) {
        if (id == station.id) return &station;
    }
    return nullptr;
}

// The phase is a fraction of the period, not an angle. With period 86400 and phase -0.3 the peak
// lies where time / 86400 is 0.25 + 0.3 = 0.55 of a day, at 13:12 UTC.
double wave(std::int64_t time, double period, double phase) {
    return std::sin(2 * std::numbers::pi * (static_cast<double>(time) / period + phase));
}

double tenths(double value) { return std::round(value * 10) / 10; }

}  // namespace

// The modules are gathered first and then moved into their device. The location is written
// longitude first. Battery level and reachability are the same for every module, and `now` sets
// only the time of the last status.
pf::Dictionary StationFixture::stationsBody(const std::string& mail, pf::Date now) {
    pf::Array devices;
    const auto time = static_cast<std::int64_t>(now.timeIntervalSince1970());
    for (const Station& station : stations()) {
        pf::Array modules;
        for (const Module& module : station.modules) {
            pf::Dictionary entry{{"_id", module.id}, {"type", module.type}, {"battery_percent", 80}, {"reachable", true}};
            // The rain gauge was never named in the vendor's application.
            if (*module.name) entry["module_name"] = module.name;
            modules.emplace_back(std::move(entry));
        }
        devices.emplace_back(pf::Dictionary{
            {"_id", station.id},
            {"type", "NAMain"},
            {"station_name", station.name},
            {"module_name", station.mainName},
            {"place", pf::Dictionary{{"location", pf::Array{station.longitude, station.latitude}},
                                     {"altitude", station.altitude},
                                     {"timezone", "Europe/Berlin"},
                                     {"city", station.city},
                                     {"country", "DE"}}},
            {"last_status_store", time},
            {"modules", std::move(modules)},
        });
    }
    pf::Dictionary user{{"mail", mail},
                        {"administrative", pf::Dictionary{{"lang", "en-US"}, {"reg_locale", "de-DE"}, {"unit", 0}, {"windunit", 0}, {"pressureunit", 0}}}};
    return {{"devices", std::move(devices)}, {"user", std::move(user)}};
}

// Without a module the question is about the main unit. A module counts only under its own
// station: a Potsdam module asked for with the Hamburg device gives none.
std::optional<std::string> StationFixture::kindOf(const std::string& device, const std::optional<std::string>& module) {
    const Station* station = stationNamed(device);
    if (!station) return std::nullopt;
    if (!module) return std::string("NAMain");
    for (const Module& own : station->modules) {
        if (*module == own.id) return std::string(own.type);
    }
    return std::nullopt;
}

// Returns references to static lists, so callers may hold on to them. An unknown kind gives the
// empty list rather than an error.
const std::vector<std::string>& StationFixture::typesOf(const std::string& kind) {
    static const std::vector<std::string> main{"Temperature", "Humidity", "Pressure", "CO2", "Noise", "min_temp", "max_temp"};
    static const std::vector<std::string> indoor{"Temperature", "Humidity", "CO2", "min_temp", "max_temp"};
    static const std::vector<std::string> outdoor{"Temperature", "Humidity", "min_temp", "max_temp"};
    static const std::vector<std::string> rain{"sum_rain", "Rain"};
    static const std::vector<std::string> wind{"WindStrength", "GustStrength", "WindAngle", "GustAngle"};
    static const std::vector<std::string> none;
    if (kind == "NAMain") return main;
    if (kind == "NAModule4") return indoor;
    if (kind == "NAModule1") return outdoor;
    if (kind == "NAModule3") return rain;
    if (kind == "NAModule2") return wind;
    return none;
}

pf::Value StationFixture::measure(const std::string& moduleId, const std::string& type, std::int64_t time) {
    const bool outdoor = moduleId == kPotsdamOutdoor;
    // The bedroom is cooler, damper and less used by day than the living room: two lines apart.
    const bool bedroom = moduleId == kPotsdamIndoor;
    const double day = wave(time, 86400, -0.3);
    if (type == "Temperature" || type == "min_temp" || type == "max_temp") {
        const double base = outdoor ? 7 + 5 * day : bedroom ? 18.5 + 0.8 * wave(time, 86400, -0.1) : 21 + 1.5 * day;
        // The minimum and maximum are offsets from the temperature at the same moment, not
        // extremes over a period. Outdoors at the daily peak the base is 7 + 5 = 12, giving 10.8
        // and 13.4.
        return tenths(base + (type == "min_temp" ? -1.2 : type == "max_temp" ? 1.4 : 0));
    }
    // The daily wave is subtracted, so humidity is lowest when `day` peaks: 60 outdoors, against
    // 80 at the lowest point.
    if (type == "Humidity") return static_cast<int>(std::lround((outdoor ? 70 : bedroom ? 55 : 45) - 10 * day));
    if (type == "Pressure") return tenths(1013 + 6 * wave(time, 3 * 86400, 0.1));
    if (type == "CO2") return static_cast<int>(std::lround((bedroom ? 560 : 650) + 250 * wave(time, 86400, bedroom ? 0.6 : 0.2)));
    if (type == "Noise") return static_cast<int>(std::lround(40 + 6 * day));
    // The negative half of the two-day wave is cut to 0, so one day with rain is followed by a dry
    // one.
    if (type == "sum_rain" || type == "Rain") return tenths(std::max(0.0, 2.4 * wave(time, 2 * 86400, 0.0)));
    if (type == "WindStrength") return static_cast<int>(std::lround(12 + 7 * wave(time, 86400 / 2.0, 0.4)));
    // Same period and phase as the wind, so gusts stay above it: the difference before rounding is
    // 10 + 4 * wave, at least 6.
    if (type == "GustStrength") return static_cast<int>(std::lround(22 + 11 * wave(time, 86400 / 2.0, 0.4)));
    // The wind and gust angles end here, as does any type not named above; the values swing
    // between 90 and 270.
    return static_cast<int>(std::lround(180 + 90 * day));
}

pf::Array StationFixture::measureBody(const std::string& moduleId, const std::vector<std::string>& types, pf::Date begin,
                                      pf::Date now) {
    const auto step = static_cast<std::int64_t>(kStepSeconds);
    // The start is rounded up to a whole step, so no reading lies before `begin` and overlapping
    // requests share the same times. A reading exactly at `now` is included; a `begin` after the
    // last step gives an empty array.
    const auto from = static_cast<std::int64_t>(std::ceil(begin.timeIntervalSince1970() / kStepSeconds)) * step;
    const auto until = static_cast<std::int64_t>(std::floor(now.timeIntervalSince1970()));
    std::vector<std::int64_t> times;
    for (std::int64_t t = from; t <= until; t += step) times.push_back(t);
    if (times.empty()) return {};
    // The station was offline for one step in the middle: two blocks.
    const std::size_t gap = times.size() >= 4 ? times.size() / 2 : times.size();
    pf::Array blocks;
    // Makes a block of the times from `first` up to but not including `end`, with the values of
    // each row in the order of `types`.
    const auto block = [&](std::size_t first, std::size_t end) {
        pf::Array rows;
        for (std::size_t i = first; i < end; ++i) {
            pf::Array values;
            for (const std::string& type : types) values.push_back(measure(moduleId, type, times[i]));
            rows.emplace_back(std::move(values));
        }
        if (rows.empty()) return;
        blocks.emplace_back(pf::Dictionary{{"beg_time", times[first]}, {"step_time", step}, {"value", std::move(rows)}});
    };
    block(0, gap);
    if (gap + 1 < times.size()) block(gap + 1, times.size());
    // One reading the module did not take.
    auto* first = blocks.front().dictionary();
    auto* rows = (*first)["value"].array();
    // The last type of the second row becomes null; a block with a single row is left complete.
    if (rows->size() > 1) (*(*rows)[1].array()).back() = pf::Value();
    return blocks;
}

}  // namespace tools
