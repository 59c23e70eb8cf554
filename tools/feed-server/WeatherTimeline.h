#pragma once

#include <vector>

#include "platform/foundation/Date.h"
#include "tools/feed-server/SyntheticWeather.h"

namespace tools {

// The made-up weather sampled every five minutes over a span, and what the feed says about a
// stretch of it: the values at its end, the extremes, sums and means over it, and the code and
// cover of its most significant weather. Steps whose ends lie on local full hours land on the
// grid in every zone (offsets are whole quarter hours), so a step's value at its end is one of
// the samples its day's extremes are taken from.
class WeatherTimeline {
public:
    static constexpr double kGridSeconds = 300.0;

    struct Summary {
        SyntheticWeather::Sample end;  // the sample at the stretch's end
        double ttMin = 0;
        double ttMax = 0;
        double ttMean = 0;
        double ffMean = 0;
        double ddMean = 0;       // direction of the mean wind
        double ffgMax = 0;
        double rrr = 0;          // mm fallen during the stretch
        bool precipitates = false;
        double wetnessMax = 0;
        double sunMinutes = 0;
        double sunElevationMax = 0;
        int ww = 0;              // the most significant weather of the stretch
        int n = 0;               // the mean cover, made to agree with ww
    };

    // Samples every grid point from `from` to `to` (both rounded outwards to the grid).
    WeatherTimeline(const SyntheticWeather& weather, pf::Date from, pf::Date to);

    // The stretch after `start` up to and including `end`; both must lie within the sampled span.
    Summary summary(pf::Date start, pf::Date end) const;
    const SyntheticWeather::Sample& sampleAt(pf::Date date) const;

private:
    std::size_t indexOf(pf::Date date) const;

    double first_ = 0;
    std::vector<SyntheticWeather::Sample> samples_;
};

}  // namespace tools
