/*
 * Turns one request and one moment into the weather document. The entry point checks the
 * identifier and hands over to a composer, which fixes the place, its time zone and its local date
 * once and then samples the weather a single time. Observation, days and steps are all read from
 * that one timeline, so they agree with each other, and the span chosen at the start must cover
 * every instant the writing methods ask for, because the timeline throws outside it. Elements go
 * to one shared writer in document order. The small functions in front turn numbers into attribute
 * text.
 */
#include "tools/feed-server/WeatherFeedGenerator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "tools/feed-server/FeedXMLWriter.h"
#include "tools/feed-server/PresentWeather.h"
#include "tools/feed-server/SyntheticWeather.h"
#include "tools/feed-server/WeatherTimeline.h"

namespace tools {

namespace {

using Attributes = FeedXMLWriter::Attributes;
using Summary = WeatherTimeline::Summary;

// The timeline ends at the local midnight that begins this day, so the last day written is day 14
// and its final step ends exactly on the last sample.
constexpr int kForecastDays = 15;
constexpr int kHourlyUntilDay = 3;       // hourly steps end before this day begins
constexpr int kThreeHourlyUntilDay = 7;  // then three-hourly steps
constexpr int kIntervalHours = 6;
constexpr int kIntervalsUntilDay = 4;
// Observations are measured on the half hour and published ten minutes later; the forecast is
// computed every hour and published a quarter of an hour later.
constexpr double kObservationCycle = 1800;
constexpr double kObservationDelay = 600;
constexpr double kForecastCycle = 3600;
constexpr double kForecastDelay = 900;
constexpr double kHour = 3600;

// Rounds half away from zero before formatting, since the formatter alone would settle exact ties
// to the even digit: 0.25 at one decimal gives "0.3" here, not "0.2". The decimal sign is a point
// in every locale.
std::string fixed(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    // Negative zero compares equal to zero, so the assignment replaces it: -0.04 at one decimal
    // reads "0.0".
    if (rounded == 0) rounded = 0;  // no "-0.0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string whole(double value) { return fixed(value, 0); }

// Rounding comes before the remainder, so 359.6 becomes 360 and then "0"; the other order would
// print "360".
std::string direction(double degrees) { return whole(std::fmod(std::round(degrees), 360.0)); }

// A trace that rounds away still shows, so an amount is never 0 while the code says it falls.
std::string amount(const Summary& s) { return fixed(s.precipitates ? std::max(s.rrr, 0.1) : 0.0, 1); }

std::string probability(const Summary& s) {
    // Wetness 0.4 or less gives 0 and 0.8 or more gives 100, with steps of ten between. A peak of
    // 0.57 is 0.425 of the way and prints "40".
    return whole(10.0 * std::round(10.0 * std::clamp((s.wetnessMax - 0.4) / 0.4, 0.0, 1.0)));
}

// Clear-sky UV index from the sun's highest elevation, dimmed by cloud.
double uvIndex(double sunElevationMax, int cover) {
    // A sun that stays below the horizon has a negative sine, whose cube would make the index
    // negative.
    if (sunElevationMax <= 0) return 0;
    // At 60 degrees this is about 7.8. A clear sky gives 8, half cover (4 of 8) keeps 85 percent
    // and gives 7, and full cover keeps 40 percent and gives 3.
    const double clearSky = 12.0 * std::pow(std::sin(sunElevationMax * std::numbers::pi / 180.0), 3.0);
    const double share = cover / 8.0;
    return std::round(clearSky * (1.0 - 0.6 * share * share));
}

// Each limit belongs to the class above it: 3 is class 2 and 11 is class 5. The day writer passes
// the index already rounded, so the printed index and its class agree.
int uvClass(double uvi) {
    if (uvi < 1) return 0;
    if (uvi < 3) return 1;
    if (uvi < 6) return 2;
    if (uvi < 8) return 3;
    if (uvi < 11) return 4;
    return 5;
}

struct Place {
    double latitude;
    double longitude;
    pf::TimeZone zone;
};

// Latitude and longitude fall back to the defaults independently, and values out of range are
// clamped, not refused. The zone follows the longitude: without one the place sits on the default
// meridian and takes the default zone too.
Place placeFor(const WeatherFeedGenerator::Request& request) {
    const bool isDefault = request.locationID == WeatherFeedGenerator::kDefaultLocationID;
    const double latitude = std::clamp(request.latitude.value_or(WeatherFeedGenerator::kDefaultLatitude), -90.0, 90.0);
    const double longitude =
        std::clamp(request.longitude.value_or(WeatherFeedGenerator::kDefaultLongitude), -180.0, 180.0);
    // Without a known zone the place keeps the solar one, in whole hours.
    const bool knownZone = isDefault || !request.longitude;
    auto zone = knownZone ? pf::TimeZone::named(WeatherFeedGenerator::kDefaultTimeZone) : std::nullopt;
    // Fifteen degrees make one hour: longitude -70 is -4.67 hours and becomes -5, and the range
    // ends at 12 hours either way. This also catches a default zone that cannot be found by name.
    if (!zone) zone = pf::TimeZone::forSecondsFromGMT(static_cast<int>(std::lround(longitude / 15.0)) * 3600);
    return {latitude, longitude, *zone};
}

// Writes one document; lives for one request.
class Composer {
public:
    // The initialisers depend on one another: weather and calendar need the place, and today's
    // date needs the calendar. They run in the order the members are declared, so those
    // declarations must keep their order.
    Composer(const WeatherFeedGenerator::Request& request, pf::Date now)
        : request_(request),
          now_(now),
          place_(placeFor(request)),
          weather_(SyntheticWeather::seedFor(request.locationID), place_.latitude, place_.longitude),
          calendar_(place_.zone),
          today_(calendar_.components(now)) {
        // The fixed locale keeps the stamps independent of the machine's regional settings, while
        // the zone makes them show the place's own wall time and offset.
        localTimes_.setLocale(pf::Locale("en_US_POSIX"));
        localTimes_.setTimeZone(place_.zone);
        localTimes_.setDateFormat("yyyy-MM-dd'T'HH:mm:ssxxx");
    }

    std::string compose() {
        const bool premium = request_.module == WeatherFeedGenerator::Module::Premium;
        writer_.startElement("weatherfeed",
                             {{"lid", request_.locationID}, {"mode", premium ? "premium" : "observation"}});
        // The newest half hour that is at least ten minutes old: at 12:09 this is still 11:30, at
        // 12:10 it becomes 12:00.
        const double observed = std::floor((now_.timeIntervalSince1970() - kObservationDelay) / kObservationCycle) *
                                kObservationCycle;
        // Day 0 includes the night that began at 18:00 yesterday, and the observation looks back
        // an hour, so the span starts early enough for both.
        const pf::Date from(std::min(observed - 2 * kHour, localTime(-1, 18).timeIntervalSince1970()));
        // Without a forecast nothing later than the observation is read, and that never lies after
        // now, so the span can stop there and far fewer samples are made.
        const pf::Date to = premium ? localTime(kForecastDays, 0) : now_;
        const WeatherTimeline timeline(weather_, from, to);
        writeObservation(timeline, pf::Date(observed));
        if (premium) writeForecast(timeline);
        return writer_.finish();
    }

private:
    // Counts days and hours from today's local midnight and lets the calendar carry what
    // overflows: day 0 at hour 72 is the start of day 3, and day -1 on the first of a month is the
    // last day of the month before. The callers rely on this. Working with wall times instead of
    // adding seconds keeps steps on local full hours when a day has 23 or 25 of them.
    pf::Date localTime(int day, int hour) {
        pf::Calendar::Components fields;
        fields.year = today_.year;
        fields.month = today_.month;
        fields.day = *today_.day + day;
        fields.hour = hour;
        const auto date = calendar_.date(fields);
        if (!date) throw std::runtime_error("feed generator: local time out of the calendar's range");
        return *date;
    }

    std::string stamp(pf::Date date) const { return localTimes_.stringFromDate(date); }

    std::string dayStamp(int day) {
        // Noon is far enough from midnight that a clock change cannot push the result onto a
        // neighbouring date. That local date is then labelled as midnight UTC: at offset +01:00
        // the true local midnight would be 23:00 UTC of the day before.
        const auto c = calendar_.components(localTime(day, 12));
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT00:00:00Z", c.year.value_or(1970), c.month.value_or(1),
                      c.day.value_or(1));
        return buffer;
    }

    // The day or night picture depends on the sun at the given instant, so the caller chooses
    // which instant stands for a step.
    std::string symbol(int n, int ww, pf::Date at) const {
        return std::to_string(PresentWeather::symbol(n, ww, weather_.isDaylight(at)));
    }

    void writeObservation(const WeatherTimeline& timeline, pf::Date observed) {
        // The moment the next observation replaces this one: a value of 12:00 expires at 12:40,
        // when the one of 12:30 is ten minutes old.
        const double expires = observed.timeIntervalSince1970() + kObservationCycle + kObservationDelay;
        writer_.startElement("observation", {{"expires", whole(expires)}});
        const SyntheticWeather::Sample& now = timeline.sampleAt(observed);
        // Gust and rain cover the hour before the observation, as "rrrh" tells the reader; the
        // other values are those of the moment itself.
        const Summary lastHour = timeline.summary(observed.dateByAddingTimeInterval(-kHour), observed);
        // The code is settled first because the cover is then adjusted to agree with it, and the
        // symbol needs both.
        const int ww = observationCode(timeline, observed, now);
        const int n = PresentWeather::consistentCover(static_cast<int>(std::lround(now.cover)), ww);
        writer_.emptyElement("obs", {
                                        {"dtg", stamp(observed)},
                                        {"tt", fixed(now.tt, 1)},
                                        {"td", fixed(now.td, 1)},
                                        {"ff", whole(now.ff)},
                                        {"dd", direction(now.dd)},
                                        {"ppp", fixed(now.ppp, 1)},
                                        {"ffg", whole(lastHour.ffgMax)},
                                        {"rrr", amount(lastHour)},
                                        {"rrrh", "1"},
                                        {"n", std::to_string(n)},
                                        {"ww", std::to_string(ww)},
                                        {"symbol", symbol(n, ww, observed)},
                                    });
        writer_.endElement();
    }

    // An observer reports what falls now, else what fell within the hour, else the sky's trend.
    static int observationCode(const WeatherTimeline& timeline, pf::Date observed,
                               const SyntheticWeather::Sample& now) {
        const int current = PresentWeather::momentCode(now);
        if (current != 0) return current;
        // Goes back in five-minute steps up to the full hour, nearest first, so the latest
        // precipitation decides when several kinds fell. The timeline must reach at least an hour
        // before the observation.
        for (double back = WeatherTimeline::kGridSeconds; back <= kHour; back += WeatherTimeline::kGridSeconds) {
            const SyntheticWeather::Sample& earlier = timeline.sampleAt(observed.dateByAddingTimeInterval(-back));
            if (earlier.rate > 0) return PresentWeather::recentCode(earlier.kind, earlier.showery, earlier.thunder);
        }
        const SyntheticWeather::Sample& hourAgo = timeline.sampleAt(observed.dateByAddingTimeInterval(-kHour));
        return PresentWeather::coverCode(hourAgo.cover, now.cover);
    }

    void writeForecast(const WeatherTimeline& timeline) {
        // The latest quarter past the hour: at 12:10 the forecast is that of 11:15 and expires at
        // 12:15; from 12:15 on the expiry is 13:15.
        const double issued =
            std::floor((now_.timeIntervalSince1970() - kForecastDelay) / kForecastCycle) * kForecastCycle +
            kForecastDelay;
        writer_.startElement("forecast", {{"expires", whole(issued + kForecastCycle)}});
        for (int day = 0; day < kForecastDays; ++day) writeDay(timeline, day);
        writeSteps(timeline, "hour", hourBoundaries());
        writeSteps(timeline, "interval", intervalBoundaries());
        writer_.endElement();
    }

    // A day carries its daytime (06–18) and, under the "_n" keys, the night that ends on its
    // morning; its extremes span both, so every step of those 24 hours lies between them.
    void writeDay(const WeatherTimeline& timeline, int day) {
        // The night begins on the evening before, so day 0 reads samples from yesterday and its
        // first values may lie in the past.
        const Summary night = timeline.summary(localTime(day - 1, 18), localTime(day, 6));
        const Summary daytime = timeline.summary(localTime(day, 6), localTime(day, 18));
        // Sunshine and the highest sun are taken from midnight to midnight, since in summer the
        // sun can shine before 06:00 and after 18:00.
        const Summary calendarDay = timeline.summary(localTime(day, 0), localTime(day + 1, 0));
        const double uvi = uvIndex(calendarDay.sunElevationMax, daytime.n);
        // The two symbols are fixed to day and night whatever the sun does at that latitude.
        // Sunshine is written in hours here, while the steps give it in minutes.
        writer_.emptyElement(
            "day", {
                       {"dtg", dayStamp(day)},
                       {"tx", fixed(std::max(night.ttMax, daytime.ttMax), 1)},
                       {"tn", fixed(std::min(night.ttMin, daytime.ttMin), 1)},
                       {"ww", std::to_string(daytime.ww)},
                       {"ww_n", std::to_string(night.ww)},
                       {"n", std::to_string(daytime.n)},
                       {"n_n", std::to_string(night.n)},
                       {"symbol", std::to_string(PresentWeather::symbol(daytime.n, daytime.ww, true))},
                       {"symbol_n", std::to_string(PresentWeather::symbol(night.n, night.ww, false))},
                       {"dd", direction(daytime.ddMean)},
                       {"dd_n", direction(night.ddMean)},
                       {"ff", whole(daytime.ffMean)},
                       {"ff_n", whole(night.ffMean)},
                       {"ffg", whole(daytime.ffgMax)},
                       {"ffg_n", whole(night.ffgMax)},
                       {"sun", fixed(calendarDay.sunMinutes / 60.0, 1)},
                       {"rrr", amount(daytime)},
                       {"rrr_n", amount(night)},
                       {"prrr", probability(daytime)},
                       {"prrr_n", probability(night)},
                       {"uvi", whole(uvi)},
                       {"uvic", std::to_string(uvClass(uvi))},
                   });
    }

    // The step starts, then every step's end: first the local hour that holds now.
    std::vector<pf::Date> hourBoundaries() {
        // At 14:20 the first bound is 14:00, so the first step ends at 15:00 and already contains
        // now.
        std::vector<pf::Date> bounds{localTime(0, *today_.hour)};
        // Hours keep counting past 24 from today's midnight, up to 72, the start of day 3.
        // Starting at 14:00 this gives 58 hourly steps.
        for (int hour = *today_.hour + 1; hour <= 24 * kHourlyUntilDay; ++hour) append(bounds, localTime(0, hour));
        for (int day = kHourlyUntilDay; day < kForecastDays; ++day) {
            const int step = day < kThreeHourlyUntilDay ? 3 : 6;
            // Hour 0 is left out because it is hour 24 of the day before, already the last bound.
            // Days 3 to 6 add eight steps each and days 7 to 14 four each.
            for (int hour = step; hour <= 24; hour += step) append(bounds, localTime(day, hour));
        }
        return bounds;
    }

    std::vector<pf::Date> intervalBoundaries() {
        // Integer division rounds down to a multiple of six: hour 14 gives 12, so the first
        // interval runs from 12:00 to 18:00 and may be partly over.
        const int first = *today_.hour / kIntervalHours * kIntervalHours;
        std::vector<pf::Date> bounds{localTime(0, first)};
        for (int hour = first + kIntervalHours; hour <= 24 * kIntervalsUntilDay; hour += kIntervalHours)
            append(bounds, localTime(0, hour));
        return bounds;
    }

    // Across a daylight-saving change two wall times can meet; the step then spans both.
    static void append(std::vector<pf::Date>& bounds, pf::Date end) {
        // Expects at least one bound, which both callers put in first. Keeping the bounds strictly
        // rising means no step has zero length.
        if (end > bounds.back()) bounds.push_back(end);
    }

    // A forecast hour gives the values at its end; an outlook interval the means over it.
    void writeSteps(const WeatherTimeline& timeline, const char* element, const std::vector<pf::Date>& bounds) {
        const bool isHour = std::string_view(element) == "hour";
        for (std::size_t i = 1; i < bounds.size(); ++i) {
            const pf::Date start = bounds[i - 1], end = bounds[i];
            const double length = end.timeIntervalSinceDate(start);
            // Each summary leaves out its start and includes its end, so neighbouring steps share
            // no sample and rain at a boundary is counted once.
            const Summary s = timeline.summary(start, end);
            // The middle decides between day and night symbol: a step from 12:00 to 18:00 is
            // judged at 15:00, not by the possibly dark evening at its end.
            const pf::Date middle = start.dateByAddingTimeInterval(length / 2);
            Attributes attributes{{"dtg", stamp(end)}};
            if (isHour) {
                attributes.insert(attributes.end(), {{"tt", fixed(s.end.tt, 1)},
                                                     {"td", fixed(s.end.td, 1)},
                                                     {"dd", direction(s.end.dd)},
                                                     {"ff", whole(s.end.ff)},
                                                     {"ffg", whole(s.ffgMax)},
                                                     {"prrr", probability(s)},
                                                     {"rrr", amount(s)},
                                                     {"ppp", fixed(s.end.ppp, 1)}});
            } else {
                attributes.insert(attributes.end(), {{"tt", fixed(s.ttMean, 1)},
                                                     {"dd", direction(s.ddMean)},
                                                     {"ff", whole(s.ffMean)},
                                                     {"prrr", probability(s)},
                                                     {"rrr", amount(s)}});
            }
            // The length is in seconds, 3600, 10800 or 21600 on ordinary days; it is measured
            // between the real instants, so a clock change shows in it.
            attributes.insert(attributes.end(), {{"ww", std::to_string(s.ww)},
                                                 {"n", std::to_string(s.n)},
                                                 {"interval", whole(length)},
                                                 {"symbol", symbol(s.n, s.ww, middle)},
                                                 {"sun", whole(s.sunMinutes)}});
            writer_.emptyElement(element, attributes);
        }
    }

    // Only a reference, so the request must outlive the composer; the entry point builds and uses
    // it within one expression.
    const WeatherFeedGenerator::Request& request_;
    pf::Date now_;
    Place place_;
    SyntheticWeather weather_;
    pf::Calendar calendar_;
    pf::Calendar::Components today_;
    pf::DateFormatter localTimes_;
    FeedXMLWriter writer_;
};

}  // namespace

// The comparison is exact, including case; any other name gives no value and leaves the choice of
// answer to the caller.
std::optional<WeatherFeedGenerator::Module> WeatherFeedGenerator::moduleNamed(std::string_view name) {
    if (name == "observation") return Module::Observation;
    if (name == "premium") return Module::Premium;
    return std::nullopt;
}

bool WeatherFeedGenerator::isValidLocationID(std::string_view id) {
    // Refusing a leading zero rules out "0" itself and also a second spelling of the same number,
    // such as "07" for "7".
    if (id.empty() || id.size() > 10 || id.front() == '0') return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string WeatherFeedGenerator::document(const Request& request, pf::Date now) {
    // Checked before anything is composed, because the identifier seeds the weather and is written
    // into the document.
    if (!isValidLocationID(request.locationID))
        throw std::invalid_argument("feed generator: not a location identifier: " + request.locationID);
    return Composer(request, now).compose();
}

}  // namespace tools
