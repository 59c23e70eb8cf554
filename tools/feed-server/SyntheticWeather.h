#pragma once

#include <cstdint>
#include <string_view>

#include "platform/foundation/Date.h"

namespace tools {

// The made-up "true" weather of one place: a smooth, deterministic function of the instant,
// seeded by the location identifier. Noise values hang on fixed nodes in absolute time, so a
// feed asked for at 10:05 and one asked for at 10:40 describe the same weather, and the same
// request always gives the same numbers. Temperatures follow the place's season and the sun's
// daily course; cloud, precipitation, pressure and humidity follow one shared "wetness", so
// rain falls only from a full or broken sky and the air is damp while it does.
class SyntheticWeather {
public:
    enum class Precipitation { None, Drizzle, Rain, Sleet, Snow };

    struct Sample {
        double tt = 0;            // °C
        double td = 0;            // °C, never above tt
        double ff = 0;            // knots
        double ffg = 0;           // knots, never below ff
        double dd = 0;            // degrees, 0 up to 360
        double ppp = 0;           // hPa
        double cover = 0;         // eighths, 0 to 8
        double rate = 0;          // mm per hour, 0 when dry
        double wetness = 0;       // 0 to 1; precipitation above kPrecipitationWetness
        double sunElevation = 0;  // degrees above the horizon
        Precipitation kind = Precipitation::None;
        bool showery = false;     // convective: broken sky and showers instead of steady rain
        bool thunder = false;
    };

    static constexpr double kPrecipitationWetness = 0.65;
    // The sun's centre this far below the horizon is the official sunrise or sunset.
    static constexpr double kHorizonElevation = -0.833;

    SyntheticWeather(std::uint64_t seed, double latitude, double longitude);

    // A stable seed for a location identifier.
    static std::uint64_t seedFor(std::string_view locationID);

    Sample at(pf::Date date) const;
    double sunElevation(pf::Date date) const;
    bool isDaylight(pf::Date date) const { return sunElevation(date) > kHorizonElevation; }

private:
    enum Channel : std::uint64_t {
        kTemperature = 1,
        kTemperatureShort,
        kWetness,
        kWetnessShort,
        kWind,
        kWindShort,
        kGust,
        kDirection,
        kDirectionShort,
        kPressure,
        kInstability,
        kHumidity,
    };

    // Smooth noise in [0, 1) with one random node every `periodHours`.
    double noise(Channel channel, double seconds, double periodHours) const;
    double climateMean(double seconds) const;

    std::uint64_t seed_;
    double latitude_;
    double longitude_;
};

}  // namespace tools
