/*
 * Builds two JSON answers, point forecasts and sunrise and sunset times, from synthetic weather
 * instead of measurements. Both begin at placeNear, which ties the asked position to a gazetteer
 * place, so positions nearest to the same place see the same weather. A forecast walks the local
 * full hours, asks endOf which periods start there, samples each period with samplesOver, reduces
 * the samples with valuesOver and copies out the fields asked for. The sun answer scans each local
 * day minute by minute for changes between dark and light. Nothing is kept between calls except
 * constant tables built on first use.
 */
#include "tools/feed-server/WidgetForecastGenerator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/feed-server/SyntheticWeather.h"

namespace tools {

namespace {

using json = nlohmann::json;
using Sample = SyntheticWeather::Sample;

constexpr double kHour = 3600;
// The samples carry wind speed and gusts in knots, while the field names promise kilometres per
// hour: 10 knots are written as 18.5.
constexpr double kKnotsToKmh = 1.852;
constexpr double kPi = 3.14159265358979323846;

// The keys each period carries, of those the widget asks for.
const std::map<std::string, std::set<std::string>>& keysOfPeriods() {
    // This table has to stay in step with two other places. Every text in periods() needs an
    // entry, because forecasts() looks it up with at(), which throws for a missing one. Every
    // field named here must also be set in valuesOver, because forecasts() reads it from a const
    // json, where a missing key is undefined behaviour.
    static const std::map<std::string, std::set<std::string>> keys = {
        {"PT0S",
         {"airPressureAtSeaLevelInHectoPascal", "airTemperatureInCelsius", "clearSkyUVIndex",
          "cloudCoverLowerThan2000MeterInOcta", "dewPointTemperatureInCelsius", "effectiveCloudCoverInPercent",
          "effectiveCloudCoverInOcta", "feelsLikeTemperatureInCelsius", "precipitationType", "relativeHumidityInPercent",
          "weatherCode", "windDirectionInDegree", "windSpeedInKilometerPerHour"}},
        {"PT1H", {"maxWindGustInKilometerPerHour", "precipitationAmountInMillimeter", "sunshineDurationInMinutes"}},
        {"PT3H",
         {"averageAirPressureAtSeaLevelInHectoPascal", "averageRelativeHumidityInPercent",
          "averageWindSpeedInKilometerPerHour", "dominantWindDirectionInDegree", "maxAirTemperatureInCelsius",
          "minAirTemperatureInCelsius", "maxFeelsLikeTemperatureInCelsius", "minFeelsLikeTemperatureInCelsius",
          "maxUVIndexWithClouds", "maxWindGustInKilometerPerHour", "maxWindSpeedInKilometerPerHour", "weatherCode"}},
        {"PT6H",
         {"averageRelativeHumidityInPercent", "averageWindSpeedInKilometerPerHour", "dominantWindDirectionInDegree",
          "effectiveCloudCoverInPercent", "effectiveCloudCoverInOcta", "maxAirTemperatureInCelsius",
          "minAirTemperatureInCelsius", "maxFeelsLikeTemperatureInCelsius", "minFeelsLikeTemperatureInCelsius",
          "maxUVIndexWithClouds", "maxWindGustInKilometerPerHour", "maxWindSpeedInKilometerPerHour",
          "precipitationAmountInMillimeter", "precipitationDurationInMinutes",
          "precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent", "weatherCode"}},
        {"PT12H",
         {"averageAirPressureAtSeaLevelInHectoPascal", "averageRelativeHumidityInPercent",
          "averageWindSpeedInKilometerPerHour", "dominantWindDirectionInDegree", "effectiveCloudCoverInPercent",
          "effectiveCloudCoverInOcta", "maxAirTemperatureInCelsius", "minAirTemperatureInCelsius",
          "maxFeelsLikeTemperatureInCelsius", "minFeelsLikeTemperatureInCelsius", "maxUVIndexWithClouds",
          "maxWindGustInKilometerPerHour", "maxWindSpeedInKilometerPerHour", "mostSignificantWeatherCode",
          "precipitationAmountInMillimeter", "precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent",
          "weatherCode"}},
        {"PT24H",
         {"averageRelativeHumidityInPercent", "averageWindSpeedInKilometerPerHour", "dominantWindDirectionInDegree",
          "maxAirTemperatureInCelsius", "minAirTemperatureInCelsius", "maxWindGustInKilometerPerHour",
          "maxWindSpeedInKilometerPerHour", "precipitationAmountInMillimeter",
          "precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent", "sunshineDurationInMinutes",
          "maxFeelsLikeTemperatureInCelsius", "minFeelsLikeTemperatureInCelsius", "maxUVIndexWithClouds",
          "mostSignificantWeatherCode", "mostSignificantPrecipitationType"}},
    };
    return keys;
}

// Rounds to one decimal, halves away from zero: 12.34 becomes 12.3 and -0.25 becomes -0.3.
double tenths(double v) { return std::round(v * 10) / 10; }

// Wind chill from the temperature in Celsius and the wind in km/h. The formula only holds for
// cold, moving air, so above 10 degrees or up to 4.8 km/h the air temperature itself is returned.
// At 0 degrees and 10 knots (18.52 km/h), v is about 1.595 and the result about -5.0.
double feelsLike(const Sample& s) {
    const double kmh = s.ff * kKnotsToKmh;
    if (s.tt > 10 || kmh <= 4.8) return s.tt;
    const double v = std::pow(kmh, 0.16);
    return 13.12 + 0.6215 * s.tt - 11.37 * v + 0.3965 * s.tt * v;
}

// Relative humidity as the ratio of the vapour pressures at dew point and at air temperature
// (Magnus formula; its constant factor cancels out). A dew point of 10 at 20 degrees gives about
// 2.007 / 3.819, or 53 percent. The clamp holds the result at 100 should the dew point lie above
// the temperature.
double humidity(const Sample& s) {
    auto e = [](double t) { return std::exp(17.625 * t / (243.04 + t)); };
    return std::clamp(100 * e(s.td) / e(s.tt), 0.0, 100.0);
}

// One table of codes, all within -8 … 49.
int weatherCode(const Sample& s) {
    using P = SyntheticWeather::Precipitation;
    // The order of the tests decides: thunder wins over precipitation, and precipitation over
    // cloud. The size of the numbers matters too, since valuesOver takes the largest code of a
    // period as its most significant one, so a new code must be placed by its weight.
    if (s.thunder) return 45;
    switch (s.kind) {
    case P::Snow: return s.showery ? 33 : 30;
    case P::Sleet: return 25;
    // Showers get 20 whatever their rate. Steady rain is graded by rate: 0.5 gives 11, 1 gives 13
    // and 4 gives 15.
    case P::Rain: return s.showery ? 20 : s.rate >= 4 ? 15 : s.rate >= 1 ? 13 : 11;
    case P::Drizzle: return 10;
    case P::None: break;
    }
    // Dry weather is graded by cloud cover in eighths, each bound belonging to the higher step:
    // 2.9 gives 1, 3 gives 2, and 7 or more gives 4.
    if (s.cover < 1) return 0;
    if (s.cover < 3) return 1;
    if (s.cover < 5) return 2;
    if (s.cover < 7) return 3;
    return 4;
}

int precipitationType(const Sample& s) {
    using P = SyntheticWeather::Precipitation;
    switch (s.kind) {
    case P::Rain: return 1;
    case P::Sleet: return 2;
    case P::Snow: return 3;
    case P::Drizzle: return 4;
    case P::None: return 0;
    }
    // Reached only if the kind holds a value outside the enumerators above; it then counts as no
    // precipitation.
    return 0;
}

// The clear-sky index follows the sine of the sun's elevation, up to 12 with the sun overhead, and
// is 0 with the sun at or below the horizon. Full cover of 8 eighths takes away 70 percent: at 30
// degrees the clear value is 6, and under full cover 1.8, rounded to 2.
int uvIndex(const Sample& s, bool withClouds) {
    if (s.sunElevation <= 0) return 0;
    const double clear = 12 * std::sin(s.sunElevation * kPi / 180);
    return static_cast<int>(std::lround(withClouds ? clear * (1 - 0.7 * s.cover / 8) : clear));
}

// Maps wetness linearly to percent: 0.45 and below give 0, 0.8 and above give 100, and 0.625 lies
// halfway at 50.
int probability(double wetness) {
    return static_cast<int>(std::lround(100 * std::clamp((wetness - 0.45) / 0.35, 0.0, 1.0)));
}

// Every value a record over these samples (one per hour; one for an instant) can carry.
json valuesOver(const std::vector<Sample>& samples, double hours) {
    // Collects one value per sample, in time order, for the reductions below. The samples must not
    // be empty: max, min and mid would read past the end and mean would divide by zero.
    // samplesOver sees to that for the periods endOf yields.
    auto over = [&samples](auto f) {
        std::vector<double> v;
        for (const Sample& s : samples) v.push_back(f(s));
        return v;
    };
    auto max = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    auto min = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return sum / static_cast<double>(v.size());
    };
    // Fields that describe a moment are taken from the middle sample. For three hours from 06:00
    // the samples lie at 06:30, 07:30 and 08:30, so the middle one is 07:30; for an instant it is
    // the only one.
    const Sample& mid = samples[samples.size() / 2];
    const auto tt = over([](const Sample& s) { return s.tt; });
    const auto felt = over(feelsLike);
    const auto wind = over([](const Sample& s) { return s.ff * kKnotsToKmh; });
    const auto gust = over([](const Sample& s) { return s.ffg * kKnotsToKmh; });
    const auto wet = over([](const Sample& s) { return s.wetness; });
    const auto cover = over([](const Sample& s) { return s.cover; });
    double east = 0, north = 0, rain = 0, sunshine = 0, rainHours = 0;
    // The start of -8 lies below what weatherCode returns, so the first sample replaces it.
    int significant = -8, significantType = 0, uv = 0;
    for (const Sample& s : samples) {
        // Wind directions are summed as vectors weighted by speed, because degrees cannot be
        // averaged across north: equally strong winds from 270 and 0 average to 135 as plain
        // numbers, but to 315 as vectors.
        east += s.ff * std::sin(s.dd * kPi / 180);
        north += s.ff * std::cos(s.dd * kPi / 180);
        // Each sample stands for one hour, so its hourly rate is also its amount: rates of 1, 0
        // and 2 add up to 3 mm. For an instant hours is 0, and neither rain nor sunshine builds
        // up.
        rain += s.rate * std::min(hours, 1.0);
        if (s.rate > 0) rainHours += 1;
        // Sunshine counts only while the sun is up and shrinks with cloud: 2 eighths of cover
        // leave 45 of the hour's 60 minutes.
        if (s.sunElevation > 0) sunshine += 60 * (1 - s.cover / 8) * std::min(hours, 1.0);
        significant = std::max(significant, weatherCode(s));
        significantType = std::max(significantType, precipitationType(s));
        uv = std::max(uv, uvIndex(s, true));
    }
    // The arguments are east before north because compass degrees run clockwise from north. atan2
    // yields -180 to 180; adding 360 before the modulo turns -45 into 315.
    const int direction = static_cast<int>(std::lround(std::fmod(std::atan2(east, north) * 180 / kPi + 360, 360)));
    json v;
    v["airPressureAtSeaLevelInHectoPascal"] = tenths(mid.ppp);
    v["airTemperatureInCelsius"] = tenths(mid.tt);
    v["clearSkyUVIndex"] = uvIndex(mid, false);
    // Low cloud is derived as a fixed 70 percent of the total cover, not sampled separately.
    v["cloudCoverLowerThan2000MeterInOcta"] = tenths(mid.cover * 0.7);
    v["dewPointTemperatureInCelsius"] = tenths(mid.td);
    v["effectiveCloudCoverInPercent"] = static_cast<int>(std::lround(mean(cover) / 8 * 100));
    v["effectiveCloudCoverInOcta"] = tenths(mean(cover));
    v["feelsLikeTemperatureInCelsius"] = tenths(feelsLike(mid));
    v["precipitationType"] = precipitationType(mid);
    v["relativeHumidityInPercent"] = static_cast<int>(std::lround(humidity(mid)));
    v["weatherCode"] = weatherCode(mid);
    v["windDirectionInDegree"] = tenths(mid.dd);
    v["windSpeedInKilometerPerHour"] = tenths(mid.ff * kKnotsToKmh);
    v["maxWindGustInKilometerPerHour"] = tenths(max(gust));
    v["precipitationAmountInMillimeter"] = tenths(rain);
    v["sunshineDurationInMinutes"] = std::round(sunshine);
    v["averageAirPressureAtSeaLevelInHectoPascal"] = tenths(mean(over([](const Sample& s) { return s.ppp; })));
    v["averageRelativeHumidityInPercent"] = static_cast<int>(std::lround(mean(over(humidity))));
    v["averageWindSpeedInKilometerPerHour"] = tenths(mean(wind));
    v["dominantWindDirectionInDegree"] = direction;
    v["maxAirTemperatureInCelsius"] = tenths(max(tt));
    v["minAirTemperatureInCelsius"] = tenths(min(tt));
    v["maxFeelsLikeTemperatureInCelsius"] = tenths(max(felt));
    v["minFeelsLikeTemperatureInCelsius"] = tenths(min(felt));
    v["maxUVIndexWithClouds"] = uv;
    v["maxWindSpeedInKilometerPerHour"] = tenths(max(wind));
    // A sample with rain counts as a full hour, so the duration moves in steps of 60 minutes.
    v["precipitationDurationInMinutes"] = static_cast<int>(rainHours * 60);
    // The wettest hour sets the probability for the whole period; the hours are not combined.
    v["precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent"] = probability(max(wet));
    v["precipitationProbabilityInPercent"] = probability(max(wet));
    v["mostSignificantWeatherCode"] = significant;
    v["mostSignificantPrecipitationType"] = significantType;
    return v;
}

// The weather at a place together with the name of the time zone that its days are counted in.
struct Place {
    SyntheticWeather weather;
    std::string zoneName;
};

// The seed comes from the place's uid, so repeated requests agree with each other. The weather is
// computed at the place's coordinates, not the asked ones. Without a place, a fixed seed, the
// asked position and UTC stand in.
Place placeNear(double latitude, double longitude) {
    const GazetteerPlace* place = Gazetteer::nearest(latitude, longitude);
    if (!place) return {SyntheticWeather(SyntheticWeather::seedFor("0"), latitude, longitude), "UTC"};
    return {SyntheticWeather(SyntheticWeather::seedFor(std::to_string(place->uid)), place->latitude, place->longitude),
            place->timeZone};
}

// Formatters here write and read machine text, so the locale is fixed and does not follow the
// host's regional settings.
std::unique_ptr<pf::DateFormatter> formatterIn(const pf::TimeZone& zone, const char* pattern) {
    auto formatter = std::make_unique<pf::DateFormatter>();
    formatter->setLocale(pf::Locale("en_US_POSIX"));
    formatter->setTimeZone(zone);
    formatter->setDateFormat(pattern);
    return formatter;
}

// When a record of `period` starting at `start` (local hour `hour`) ends; none when the period
// does not start at that hour.
std::optional<pf::Date> endOf(const std::string& period, pf::Date start, int hour, pf::Calendar& calendar) {
    if (period == "PT0S") return start;
    if (period == "PT1H") return start.dateByAddingTimeInterval(kHour);
    if (period == "PT3H" && hour % 3 == 0) return start.dateByAddingTimeInterval(3 * kHour);
    if (period == "PT6H" && hour % 6 == 0) return start.dateByAddingTimeInterval(6 * kHour);
    if (period == "PT12H" && (hour == 6 || hour == 18)) return start.dateByAddingTimeInterval(12 * kHour);
    // A day is added through the calendar rather than as 24 hours, so the record ends at the next
    // local midnight even when a clock change makes the day 23 or 25 hours long.
    if (period == "PT24H" && hour == 0) {
        pf::Calendar::Components day;
        day.day = 1;
        return calendar.dateByAdding(day, start);
    }
    return std::nullopt;
}

// An instant gets one sample at its start. Longer periods get one in the middle of each hour, so
// that a sample speaks for the hour around it; a day of 23 hours yields 23 samples.
std::vector<Sample> samplesOver(const SyntheticWeather& weather, pf::Date start, pf::Date end) {
    if (end <= start) return {weather.at(start)};
    std::vector<Sample> samples;
    for (pf::Date t = start.dateByAddingTimeInterval(kHour / 2); t < end; t = t.dateByAddingTimeInterval(kHour))
        samples.push_back(weather.at(t));
    return samples;
}

// The first local full hour at or after `from`.
pf::Date firstFullHour(pf::Date from, pf::Calendar& calendar) {
    // Minutes come from the local calendar because a zone may be offset by part of an hour: at
    // +05:30, full local hours fall on half hours of UTC. The calendar has whole seconds, so the
    // fraction is added separately. 10:20:15.5 is 1215.5 seconds into its hour and moves on 2384.5
    // seconds to 11:00.
    const auto parts = calendar.components(from);
    const double intoHour = parts.minute.value_or(0) * 60.0 + parts.second.value_or(0) +
                            (from.timeIntervalSince1970() - std::floor(from.timeIntervalSince1970()));
    return intoHour == 0 ? from : from.dateByAddingTimeInterval(kHour - intoHour);
}

}  // namespace

// The order here is also the order of records that share a start time.
const std::vector<std::string>& WidgetForecastGenerator::periods() {
    static const std::vector<std::string> all = {"PT0S", "PT1H", "PT3H", "PT6H", "PT12H", "PT24H"};
    return all;
}

const std::set<std::string>& WidgetForecastGenerator::fields() {
    static const std::set<std::string> all = [] {
        // This field is in no period's table, because forecasts() writes it for every period; it
        // is added by hand so that the search accepts it.
        std::set<std::string> names = {"precipitationProbabilityInPercent"};
        for (const auto& [period, keys] : keysOfPeriods()) names.insert(keys.begin(), keys.end());
        return names;
    }();
    return all;
}

std::string WidgetForecastGenerator::forecasts(const Search& search) {
    const Place place = placeNear(search.latitude, search.longitude);
    pf::Calendar calendar(search.zone);
    const auto local = formatterIn(search.zone, "yyyy-MM-dd'T'HH:mm:ssXXX");
    json records = json::array();
    // Only the start has to lie within the search, so a record may end after `until`: a search
    // from 05:10 to 07:00 yields the six hours from 06:00 to 12:00. Steps are elapsed hours, so a
    // local hour repeated by a clock change is visited twice, told apart by the offset in its
    // text.
    for (pf::Date t = firstFullHour(search.from, calendar); t <= search.until; t = t.dateByAddingTimeInterval(kHour)) {
        const int hour = calendar.components(t).hour.value_or(0);
        for (const std::string& period : periods()) {
            if (!search.periods.count(period)) continue;
            const auto end = endOf(period, t, hour, calendar);
            if (!end) continue;
            const json values = valuesOver(samplesOver(place.weather, t, *end), end->timeIntervalSinceDate(t) / kHour);
            // The record repeats the asked position, longitude first, not that of the gazetteer
            // place behind the weather.
            json record = {{"locatedAt", {search.longitude, search.latitude}},
                           {"validFrom", local->stringFromDate(t)},
                           {"validUntil", local->stringFromDate(*end)},
                           {"validPeriod", period}};
            const auto& keys = keysOfPeriods().at(period);
            // A known field that does not belong to this period is left out without an error,
            // since one search can ask for several periods.
            for (const std::string& field : search.fields)
                if (keys.count(field) || field == "precipitationProbabilityInPercent") record[field] = values[field];
            records.push_back(std::move(record));
        }
    }
    return json{{"forecasts", records}}.dump();
}

std::optional<std::string> WidgetForecastGenerator::sunTimes(const SunQuery& query) {
    const Place place = placeNear(query.latitude, query.longitude);
    const pf::TimeZone zone = pf::TimeZone::named(place.zoneName).value_or(pf::TimeZone::utc());
    const auto dayReader = formatterIn(zone, "yyyy-MM-dd");
    const auto first = dayReader->dateFromString(query.firstDay);
    const auto last = dayReader->dateFromString(query.lastDay);
    // Equal days are valid and give one record.
    if (!first || !last || *last < *first) return std::nullopt;
    const auto minute = formatterIn(zone, "yyyy-MM-dd'T'HH:mmZZZ");
    pf::Calendar calendar(zone);
    json records = json::array();
    constexpr int kMaximumDays = 62;
    int days = 0;
    // The cap bounds the work, as a day costs about 1440 daylight checks. A longer range is not
    // refused; its answer ends after 62 records.
    for (pf::Date day = *first; day <= *last && days < kMaximumDays; ++days) {
        pf::Calendar::Components step;
        step.day = 1;
        const pf::Date next = calendar.dateByAdding(step, day).value_or(day.dateByAddingTimeInterval(24 * kHour));
        // The sun's crossings of the horizon, found to the minute.
        std::optional<pf::Date> rise, set;
        // The state at midnight is the baseline, so a sun already up then does not count as a
        // sunrise. If it is dark at 06:41 and light at 06:42, the sunrise is 06:42. Only the day's
        // first crossing each way is kept.
        bool wasUp = place.weather.isDaylight(day);
        for (pf::Date t = day.dateByAddingTimeInterval(60); t < next; t = t.dateByAddingTimeInterval(60)) {
            const bool up = place.weather.isDaylight(t);
            if (up && !wasUp && !rise) rise = t;
            if (!up && wasUp && !set) set = t;
            wasUp = up;
        }
        // A default-made json is null, which is how a missing crossing is written.
        auto text = [&minute](const std::optional<pf::Date>& d) { return d ? json(minute->stringFromDate(*d)) : json(); };
        records.push_back({{"validAt", dayReader->stringFromDate(day)},
                           {"officialSunriseTime", text(rise)},
                           {"officialSunsetTime", text(set)},
                           {"locatedAt", {query.longitude, query.latitude}},
                           {"locationTimeZoneName", place.zoneName}});
        day = next;
    }
    return json{{"sunriseSunsetTime", records}}.dump();
}

}  // namespace tools
