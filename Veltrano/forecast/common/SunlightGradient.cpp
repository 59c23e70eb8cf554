/*
 * Turns a time span and a place into the colour stops of a day and night gradient. apply is the
 * entry: it compares the request with the remembered key, has stopsFor compute raw stops from the
 * sun times, passes them through forDrawing to fit them between 0 and 1, and sets the result on
 * the layer. The raw stops stay in last_, while the layer gets the fitted ones. The key says
 * nothing about the layer, so one object should serve one layer only.
 */
#include "Veltrano/forecast/common/SunlightGradient.h"

#include <cstddef>
#include <utility>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "VeltranoBaseFramework/data/astro/NullPhenomenon.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/layer/GradientLayer.h"

namespace app {
namespace {

constexpr double kDay = 86400;

pf::Color mix(const pf::Color& a, const pf::Color& b, double t) {
    return {a.red() + (b.red() - a.red()) * t, a.green() + (b.green() - a.green()) * t,
            a.blue() + (b.blue() - a.blue()) * t, a.alpha() + (b.alpha() - a.alpha()) * t};
}

// The colour the stops give at `t`, the stops in increasing order.
pf::Color colourAt(const SunlightGradient::Stops& stops, double t) {
    // The stops must not be empty. A `t` outside them takes the nearest end's colour; between two
    // stops the colours mix in proportion, so 0.25 between stops at 0.2 and 0.3 is an even mix.
    const auto& at = stops.locations;
    if (t <= at.front()) return stops.colors.front();
    for (std::size_t i = 1; i < at.size(); ++i) {
        if (t > at[i]) continue;
        const double width = at[i] - at[i - 1];
        return width <= 0 ? stops.colors[i] : mix(stops.colors[i - 1], stops.colors[i], (t - at[i - 1]) / width);
    }
    return stops.colors.back();
}

// A day has at most eight stops, and the drawn ones two ends besides; room for them is made once.
constexpr std::size_t kMostStops = 10;

struct Builder {
    Builder() {
        stops.colors.reserve(kMostStops);
        stops.locations.reserve(kMostStops);
    }
    SunlightGradient::Stops stops;
    void add(const pf::Color& colour, double location) {
        stops.colors.push_back(colour);
        stops.locations.push_back(location);
    }
};

}  // namespace

SunlightGradient::Stops SunlightGradient::stopsFor(pf::Date start, pf::Date end, const vbase::LocationResult& location,
                                                   double margin) {
    const pf::Color& day = Colors::obsDaytime();
    const pf::Color& night = Colors::obsNighttime();
    const double s = start.timeIntervalSince1970();
    const double e = end.timeIntervalSince1970();
    const double length = e - s;
    const pf::TimeZone zone = ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone());
    Builder out;
    std::optional<pf::Date> rise;
    std::optional<pf::Date> set;
    try {
        vbase::SunCalculations sun;
        const double longitude = ForecastTexts::value(location.longitude());
        const double latitude = ForecastTexts::value(location.latitude());
        rise = sun.sunTimesforDate(start, longitude, latitude, vbase::SunCalculations::kSunrise, zone);
        set = sun.sunTimesforDate(start, longitude, latitude, vbase::SunCalculations::kSunset, zone);
    } catch (const vbase::NullPhenomenon& polar) {
        // Without a sunrise or sunset there is nothing to blend, so the same colour at both ends
        // fills the whole band.
        const pf::Color& colour = polar.isPolarDay() ? day : night;
        out.add(colour, 0), out.add(colour, 1);
        return std::move(out.stops);
    }
    if (!rise || !set) return {{}, {0, 1}};
    const double R = rise->timeIntervalSince1970();
    double T = set->timeIntervalSince1970();
    // A sunset that falls before the sunrise is moved on by a day, so that daylight runs forward
    // from R to T.
    if (T < R) T += kDay;
    if (R == T) return {};
    if (s < R) {
        // For a day starting at midnight, sunrise at 06:00 and a margin of 3600, night holds from
        // 0 to 18000/86400 = 0.208 and day is reached at 0.25. If the span starts 30 minutes
        // before sunrise, the night stop falls at -0.021 and none is set at 0; forDrawing then
        // finds the half-blended colour there.
        if ((R - s - margin) / length > 0) out.add(night, 0);
        out.add(night, (R - s - margin) / length);
        out.add(day, (R - s) / length);
    } else {
        out.add(s < T ? day : night, 0);
    }
    if (e > T) {
        // With sunset 18 hours into a 24-hour span and a margin of 3600, day ends at 0.75 and
        // night is full at 0.792. Stops that would fall at or before the start are left out.
        if ((T - s) / length > 0) out.add(day, (T - s) / length);
        if ((T - s + margin) / length > 0) out.add(night, (T - s + margin) / length);
        // The next sunrise is taken as exactly 24 hours after this one; the sun is not calculated
        // again for the following day. A span reaching past it ends in day colour.
        const double nextRise = R + kDay;
        if (e > nextRise) {
            out.add(night, (nextRise - s - margin) / length);
            out.add(day, (nextRise - s) / length);
            out.add(day, 1);
        } else {
            out.add(night, 1);
        }
    } else {
        out.add(day, 1);
    }
    return std::move(out.stops);
}

SunlightGradient::Stops SunlightGradient::forDrawing(const Stops& stops) {
    // Stops without colours, such as the bare 0 and 1 given when sun times are missing, pass
    // through unchanged, because colourAt needs at least one colour.
    if (stops.colors.empty() || stops.colors.size() != stops.locations.size()) return stops;
    Stops ordered;
    ordered.colors.reserve(stops.colors.size());
    ordered.locations.reserve(stops.locations.size());
    for (std::size_t i = 0; i < stops.colors.size(); ++i) {
        // Blends can overlap when the night is shorter than two margins. If night is full at 0.90
        // and the next blend would start at 0.88, the 0.88 stop is dropped, which keeps the order
        // colourAt relies on.
        if (!ordered.locations.empty() && stops.locations[i] < ordered.locations.back()) continue;
        ordered.colors.push_back(stops.colors[i]);
        ordered.locations.push_back(stops.locations[i]);
    }
    Builder out;
    out.add(colourAt(ordered, 0), 0);
    for (std::size_t i = 0; i < ordered.colors.size(); ++i) {
        // Stops exactly at 0 or 1 are skipped since the interpolated ends already cover them.
        if (ordered.locations[i] > 0 && ordered.locations[i] < 1) out.add(ordered.colors[i], ordered.locations[i]);
    }
    out.add(colourAt(ordered, 1), 1);
    return std::move(out.stops);
}

bool SunlightGradient::apply(std::optional<pf::Date> start, std::optional<pf::Date> end,
                             const vbase::LocationResult& location, pf::ui::GradientLayer& layer) {
    if (!start || !end) {
        clear(layer);
        return true;
    }
    const auto uid = location.uid() ? std::optional<long long>(location.uid()->integerValue()) : std::nullopt;
    if (uid == uid_ && start == startDtg_ && end == endDtg_) return false;
    // The key is stored before the length is checked, so repeating the same empty span returns
    // early and logs nothing more.
    uid_ = uid, startDtg_ = start, endDtg_ = end;
    if (end->timeIntervalSinceDate(*start) <= 0) {
        // A span without length has no fractions to place stops at.
        pf::Log::write("SunlightGradient: span without length, gradient cleared");
        layer.setColors({}), layer.setLocations({});
        last_ = {};
        return true;
    }
    last_ = stopsFor(*start, *end, location, margin_);
    const Stops drawn = forDrawing(last_);
    layer.setStartPoint({0, 0});
    layer.setEndPoint({1, 0});
    layer.setColors(drawn.colors);
    layer.setLocations(drawn.locations);
    // Counts real builds only; clearing the layer leaves it alone.
    ++builds_;
    return true;
}

void SunlightGradient::clear(pf::ui::GradientLayer& layer) {
    layer.setColors({});
    layer.setLocations({});
    // Forgetting the key makes the next call build again, even for the span drawn before the
    // clearing.
    uid_.reset(), startDtg_.reset(), endDtg_.reset();
    last_ = {};
}

}  // namespace app
