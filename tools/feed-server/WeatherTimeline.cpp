/*
 * Samples the weather once, on multiples of five minutes since 1970, and afterwards only reads
 * what it stored. Single samples and summaries both turn an instant into a position through the
 * same lookup, which throws outside the span. A summary walks its samples once for extremes and
 * sums, then derives the means, and settles the weather code before the cover that must agree with
 * it.
 */
#include "tools/feed-server/WeatherTimeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tools/feed-server/PresentWeather.h"

namespace tools {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kGridMinutes = WeatherTimeline::kGridSeconds / 60.0;

// The share of the sky's light that reaches the ground as sunshine.
double sunshineShare(const SyntheticWeather::Sample& s) {
    if (s.sunElevation <= 0) return 0;
    // Steady precipitation hides the sun altogether, while a shower leaves 30 percent of what the
    // cover lets through: at cover 4 that is 0.15.
    if (s.rate > 0 && !s.showery) return 0;
    return std::clamp(1.0 - s.cover / 8.0, 0.0, 1.0) * (s.rate > 0 ? 0.3 : 1.0);
}

}  // namespace

WeatherTimeline::WeatherTimeline(const SyntheticWeather& weather, pf::Date from, pf::Date to) {
    first_ = std::floor(from.timeIntervalSince1970() / kGridSeconds) * kGridSeconds;
    const double last = std::ceil(to.timeIntervalSince1970() / kGridSeconds) * kGridSeconds;
    // Both ends are sampled, hence the one extra: 12:02 to 12:58 widens to 12:00 to 13:00 and
    // holds 13 samples.
    samples_.reserve(static_cast<std::size_t>((last - first_) / kGridSeconds) + 1);
    for (double t = first_; t <= last; t += kGridSeconds) samples_.push_back(weather.at(pf::Date(t)));
}

std::size_t WeatherTimeline::indexOf(pf::Date date) const {
    // Takes the nearest grid point: 12:02 reads the sample of 12:00, 12:03 that of 12:05.
    const double steps = std::round((date.timeIntervalSince1970() - first_) / kGridSeconds);
    if (steps < 0 || steps >= static_cast<double>(samples_.size()))
        throw std::out_of_range("weather timeline: instant outside the sampled span");
    return static_cast<std::size_t>(steps);
}

const SyntheticWeather::Sample& WeatherTimeline::sampleAt(pf::Date date) const { return samples_[indexOf(date)]; }

WeatherTimeline::Summary WeatherTimeline::summary(pf::Date start, pf::Date end) const {
    const std::size_t last = indexOf(end);
    // The first grid point after the start; a start between grid points counts from the next one.
    const double firstAfter = std::floor(start.timeIntervalSince1970() / kGridSeconds) * kGridSeconds + kGridSeconds;
    // When start and end share a grid point the first would lie after the last; the limit keeps
    // one sample, so the means never divide by zero.
    const std::size_t first = std::min(indexOf(pf::Date(firstAfter)), last);

    Summary s;
    s.end = samples_[last];
    // Starting from a real sample matters because these can be negative: a maximum starting at 0
    // would hide a day of frost.
    s.ttMin = s.ttMax = s.end.tt;
    s.sunElevationMax = s.end.sunElevation;
    double tt = 0, ff = 0, cover = 0, east = 0, north = 0;
    for (std::size_t i = first; i <= last; ++i) {
        const SyntheticWeather::Sample& x = samples_[i];
        s.ttMin = std::min(s.ttMin, x.tt);
        s.ttMax = std::max(s.ttMax, x.tt);
        s.ffgMax = std::max(s.ffgMax, x.ffg);
        s.wetnessMax = std::max(s.wetnessMax, x.wetness);
        s.sunElevationMax = std::max(s.sunElevationMax, x.sunElevation);
        // The rate is per hour and each sample stands for five minutes, so a rate of 1.2 adds 0.1.
        s.rrr += x.rate * kGridMinutes / 60.0;
        s.precipitates = s.precipitates || x.rate > 0;
        s.sunMinutes += sunshineShare(x) * kGridMinutes;
        s.ww = std::max(s.ww, PresentWeather::momentCode(x));
        tt += x.tt;
        ff += x.ff;
        cover += x.cover;
        // Directions are averaged as vectors weighted by speed: equal winds from 350 and 10
        // degrees give north, where a plain mean would give 180.
        east += x.ff * std::sin(x.dd * kDegree);
        north += x.ff * std::cos(x.dd * kDegree);
    }
    const double count = static_cast<double>(last - first + 1);
    s.ttMean = tt / count;
    s.ffMean = ff / count;
    // The arc tangent runs from -180 to 180; the shift turns -90 into 270.
    s.ddMean = std::fmod(std::atan2(east, north) / kDegree + 360.0, 360.0);
    const double meanCover = cover / count;
    // Only a stretch without any significant weather is described by how its cover changed from
    // first to last sample.
    if (s.ww == 0) s.ww = PresentWeather::coverCode(samples_[first].cover, s.end.cover);
    s.n = PresentWeather::consistentCover(static_cast<int>(std::lround(meanCover)), s.ww);
    return s;
}

}  // namespace tools
