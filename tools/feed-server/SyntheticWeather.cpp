/*
 * Computes the weather of a place at any instant from a seed and the coordinates alone, with no
 * stored state between calls. Hashed node values are blended into smooth noise, one channel per
 * quantity, and at() combines them with the season and the sun's height. The order inside at()
 * matters: wetness decides cover and precipitation, these shape temperature and dew point, and the
 * temperature then decides the kind of precipitation.
 */
#include "tools/feed-server/SyntheticWeather.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
constexpr double kDay = 86400.0;
constexpr double kYearDays = 365.2422;
// Day of the year (from 1 January) when the northern summer is warmest on average.
constexpr double kWarmestDay = 201.0;

// The SplitMix64 step: neighbouring inputs give unrelated outputs, so plain node numbers can be
// hashed. The unsigned arithmetic wraps by design.
std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// A double holds 53 bits exactly, so the top 53 are kept and scaled by 2^-53; the result stays
// below 1.
double unitFromHash(std::uint64_t h) { return static_cast<double>(h >> 11) * 0x1.0p-53; }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The slope is 0 at both ends, so the noise has no kinks at its nodes.
double smooth(double f) { return f * f * (3.0 - 2.0 * f); }

// Days since 2000-01-01 12:00 UTC, the epoch of the solar formulas below.
double daysSinceJ2000(double seconds) { return seconds / kDay - 10957.5; }

}  // namespace

SyntheticWeather::SyntheticWeather(std::uint64_t seed, double latitude, double longitude)
    : seed_(seed), latitude_(latitude), longitude_(longitude) {}

std::uint64_t SyntheticWeather::seedFor(std::string_view locationID) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (const char c : locationID) {
        // The cast makes bytes above 127 hash alike whether char is signed or not.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001B3ULL;
    }
    return splitMix(h);
}

double SyntheticWeather::noise(Channel channel, double seconds, double periodHours) const {
    const double position = seconds / (periodHours * 3600.0);
    // floor() and not a plain cast, so that instants before 1970 also get a fraction from 0 to 1.
    // With a period of 30 hours, hour 45 is position 1.5: halfway between nodes 1 and 2, giving
    // their mean.
    const double node = std::floor(position);
    const auto index = static_cast<std::int64_t>(node);
    const std::uint64_t base = splitMix(seed_ ^ (channel * 0xD6E8FEB86659FD93ULL));
    const double a = unitFromHash(splitMix(base + static_cast<std::uint64_t>(index)));
    const double b = unitFromHash(splitMix(base + static_cast<std::uint64_t>(index + 1)));
    return a + (b - a) * smooth(position - node);
}

// A year's mean and swing shrink towards the equator; the southern summer comes half a year later.
double SyntheticWeather::climateMean(double seconds) const {
    // At latitude 52 the mean is 28 - 18.2 = 9.8 °C and the swing 10.4, so the year runs from -0.6
    // to 20.2 °C. At the equator the swing is 0.
    const double absLatitude = std::fabs(latitude_);
    const double yearMean = 28.0 - 0.35 * absLatitude;
    const double swing = 0.2 * absLatitude;
    const double day = std::fmod(seconds / kDay, kYearDays);
    const double warmest = latitude_ >= 0 ? kWarmestDay : kWarmestDay - kYearDays / 2;
    return yearMean + swing * std::cos(2 * kPi * (day - warmest) / kYearDays);
}

// The sun's position by the low-precision formulas of the astronomical almanac (about 0.01°).
double SyntheticWeather::sunElevation(pf::Date date) const {
    const double d = daysSinceJ2000(date.timeIntervalSince1970());
    const double g = (357.529 + 0.98560028 * d) * kDegree;
    const double q = 280.459 + 0.98564736 * d;
    const double eclipticLongitude = (q + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g)) * kDegree;
    const double obliquity = (23.439 - 0.00000036 * d) * kDegree;
    const double rightAscension =
        std::atan2(std::cos(obliquity) * std::sin(eclipticLongitude), std::cos(eclipticLongitude));
    const double declination = std::asin(std::sin(obliquity) * std::sin(eclipticLongitude));
    const double siderealDegrees = 280.46061837 + 360.98564736629 * d;
    // Sidereal time plus the eastern longitude is the local one. The angle needs no wrapping, as
    // only its cosine is used.
    const double hourAngle = (siderealDegrees + longitude_) * kDegree - rightAscension;
    const double latitude = latitude_ * kDegree;
    const double sine = std::sin(latitude) * std::sin(declination) +
                        std::cos(latitude) * std::cos(declination) * std::cos(hourAngle);
    // Rounding can push the sine slightly past 1, where asin() would give NaN.
    return std::asin(std::clamp(sine, -1.0, 1.0)) / kDegree;
}

SyntheticWeather::Sample SyntheticWeather::at(pf::Date date) const {
    const double t = date.timeIntervalSince1970();
    Sample s;
    s.sunElevation = sunElevation(date);
    const double daySun = std::max(0.0, std::sin(s.sunElevation * kDegree));
    // 1 at the afternoon's warmest hour (15:00 solar time), 0 before dawn.
    const double solarHour = std::fmod(t / 3600.0 + longitude_ / 15.0 + 48.0, 24.0);
    const double warmth = 0.5 + 0.5 * std::cos(2 * kPi * (solarHour - 15.0) / 24.0);

    // Kept apart because the pressure below uses it again: wet spells then come with low pressure.
    const double slowWetness = noise(kWetness, t, 30);
    s.wetness = 0.65 * slowWetness + 0.35 * noise(kWetnessShort, t, 7);
    const double instability = 0.6 * noise(kInstability, t, 18) + 0.4 * daySun;
    s.showery = instability > 0.55;
    // The sky is clear up to a wetness of 0.12 and full from 0.62, just before precipitation
    // starts at 0.65.
    s.cover = 8.0 * clamp01((s.wetness - 0.12) / 0.5);

    const double excess = (s.wetness - kPrecipitationWetness) / (1.0 - kPrecipitationWetness);
    if (excess > 0) {
        // The added constants keep the rate above 0 from the onset, so the later tests for rate >
        // 0 match this branch. At a wetness of 0.825 the excess is 0.5, which gives about 4.6 mm
        // per hour in showers and 1.8 in steady rain.
        s.rate = s.showery ? 10.0 * std::pow(excess, 1.2) + 0.2 : 5.0 * std::pow(excess, 1.5) + 0.05;
        // Showers fall from a broken sky, steady precipitation from an overcast one.
        s.cover = s.showery ? std::clamp(s.cover, 5.0, 7.0) : 8.0;
    } else if (s.showery) {
        s.cover = std::min(s.cover, 7.0);
    }

    // Cloud damps the daily course: 9 degrees between night and afternoon under a clear sky, 3.6
    // under a full one.
    const double dailySwing = 9.0 * (1.0 - 0.6 * s.cover / 8.0);
    const double anomaly = 10.0 * (noise(kTemperature, t, 36) - 0.5) + 3.0 * (noise(kTemperatureShort, t, 11) - 0.5);
    s.tt = climateMean(t) + anomaly + dailySwing * (warmth - 0.5) - (s.rate > 0 ? 1.0 : 0.0);

    double spread = (0.2 + 6.5 * (1.0 - s.wetness) * (0.45 + 0.55 * warmth)) * (0.8 + 0.4 * noise(kHumidity, t, 10));
    // Precipitation keeps the air damp. The lower bound of 0.2 in the next step is what holds td
    // below tt.
    if (s.rate > 0) spread = std::min(spread, 1.5);
    s.td = s.tt - std::max(spread, 0.2);

    if (s.rate > 0) {
        if (s.tt <= 0.5) {
            s.kind = Precipitation::Snow;
        } else if (s.tt <= 2.0) {
            s.kind = Precipitation::Sleet;
        } else if (!s.showery && s.rate < 0.4) {
            s.kind = Precipitation::Drizzle;
        } else {
            s.kind = Precipitation::Rain;
        }
        // The instability needed here is above the 0.55 for showers, so only the stronger ones in
        // mild air bring thunder.
        s.thunder = s.showery && instability > 0.75 && s.tt > 14.0;
    }

    const double front = std::max(0.0, s.wetness - 0.5) * 16.0;
    s.ff = (3.0 + 15.0 * noise(kWind, t, 20) + 3.0 * (noise(kWindShort, t, 5) - 0.5) + front) * (0.85 + 0.3 * daySun);
    s.ff = std::max(0.0, s.ff);
    const double squall = s.thunder ? 15.0 : (s.showery && s.rate > 0 ? 8.0 : 0.0);
    // The factor is at least 1.35 and the squall not negative, so gusts can't fall below the mean
    // wind.
    s.ffg = s.ff * (1.35 + 0.3 * noise(kGust, t, 3)) + squall;
    // Mostly from the west, turning slowly.
    s.dd = std::fmod(250.0 + 220.0 * (noise(kDirection, t, 60) - 0.5) + 40.0 * (noise(kDirectionShort, t, 8) - 0.5) +
                         360.0,
                     360.0);

    // A small half-daily wave with its peaks at 10:00 and 22:00 solar time.
    const double tide = 0.6 * std::cos(2 * kPi * (solarHour - 10.0) / 12.0);
    s.ppp = 1034.0 - 38.0 * (0.55 * slowWetness + 0.45 * noise(kPressure, t, 48)) + tide;
    return s;
}

}  // namespace tools
