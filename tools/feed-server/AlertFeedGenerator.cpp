/*
 * Derives a location's warnings from synthetic hourly weather and writes them as XML. The location
 * id seeds the weather, which is sampled hour by hour around now; for each type the samples are
 * turned into levels, and adjacent hours with a level are merged into one warning. Warnings that
 * have ended are dropped and the rest sorted by start. The document method adds the scripted
 * warnings to that list, sorts again and formats the times in the default zone.
 */
#include "tools/feed-server/AlertFeedGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "tools/feed-server/FeedXMLWriter.h"
#include "tools/feed-server/SyntheticWeather.h"
#include "tools/feed-server/WeatherFeedGenerator.h"

namespace tools {

namespace {

using Sample = SyntheticWeather::Sample;
using Precipitation = SyntheticWeather::Precipitation;

// In seconds. It is both the distance between samples and the length one sample stands for;
// stretches joins neighbouring hours only because the two are equal.
constexpr double kHour = 3600;
// A warning that began a while ago is still listed while it runs.
constexpr int kHoursBack = 12;
// Sampling stops here, so a stretch still running at the last sampled hour is listed as ending one
// hour after it.
constexpr int kHoursAhead = 72;

// The level of a value against rising thresholds: 0 below the first.
int levelOf(double value, std::array<double, 4> thresholds) {
    // Reaching a threshold exactly counts: 34 against 28, 34, 48 and 64 gives level 2.
    int level = 0;
    for (double threshold : thresholds) level += value >= threshold ? 1 : 0;
    return level;
}

// Gusts in knots: 7, 8, 10 and 12 Beaufort.
int windLevel(const Sample& s) { return levelOf(s.ffg, {28, 34, 48, 64}); }

// Thunder alone is level 2, with gusts from 48 knots level 3 and from 64 knots level 4. The two
// 1e9 entries only fill the array and are out of reach, which keeps the sum at 4 or less.
int thunderLevel(const Sample& s) {
    if (!s.thunder) return 0;
    return 2 + levelOf(s.ffg, {48, 64, 1e9, 1e9});
}

// Rain and snow go by the kind of precipitation, so one hour cannot count towards both.
int rainLevel(const Sample& s) {
    const bool liquid = s.kind == Precipitation::Rain || s.kind == Precipitation::Drizzle;
    return liquid ? levelOf(s.rate, {3, 6, 10, 20}) : 0;
}

int snowLevel(const Sample& s) {
    const bool frozen = s.kind == Precipitation::Snow || s.kind == Precipitation::Sleet;
    return frozen ? levelOf(s.rate, {0.5, 1.5, 3, 5}) : 0;
}

// The sign is turned so that falling temperatures meet rising thresholds: -12 degrees becomes 12,
// which is level 2.
int frostLevel(const Sample& s) { return levelOf(-s.tt, {5, 10, 15, 20}); }

int heatLevel(const Sample& s) { return levelOf(s.tt, {28, 32, 36, 40}); }

// Saturated, calm and dry air.
int fogLevel(const Sample& s) { return s.tt - s.td <= 0.6 && s.ff <= 4 && s.rate == 0 ? 1 : 0; }

int levelFor(int type, const Sample& s) {
    switch (type) {
        case AlertFeedGenerator::kThunderstorm: return thunderLevel(s);
        case AlertFeedGenerator::kWind: return windLevel(s);
        case AlertFeedGenerator::kRain: return rainLevel(s);
        case AlertFeedGenerator::kSnow: return snowLevel(s);
        case AlertFeedGenerator::kFrost: return frostLevel(s);
        case AlertFeedGenerator::kHeat: return heatLevel(s);
        case AlertFeedGenerator::kFog: return fogLevel(s);
        // A type without a case has level 0 in all hours and so yields no warnings; a new one
        // needs a case here and a kLastType that covers it.
        default: return 0;
    }
}

// Stretches of consecutive hours at level 1 or more, each at its highest level.
std::vector<AlertFeedGenerator::Warning> stretches(int type, const std::vector<pf::Date>& hours,
                                                   const std::vector<Sample>& samples) {
    std::vector<AlertFeedGenerator::Warning> found;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int level = std::min(levelFor(type, samples[i]), AlertFeedGenerator::kHighestLevel);
        if (level == 0) continue;
        // The last warning ends where this hour begins only if the hour before was also at a
        // level. From 10:00 on, levels 0, 1, 3, 0, 1 give 11:00 to 13:00 at severity 3 and 14:00
        // to 15:00 at severity 1.
        const bool continues = !found.empty() && found.back().end == hours[i];
        if (!continues) found.push_back({type, level, hours[i], hours[i]});
        found.back().severity = std::max(found.back().severity, level);
        found.back().end = hours[i].dateByAddingTimeInterval(kHour);
    }
    return found;
}

}  // namespace

std::vector<AlertFeedGenerator::Warning> AlertFeedGenerator::warnings(std::string_view locationID, pf::Date now) {
    if (!WeatherFeedGenerator::isValidLocationID(locationID)) throw std::invalid_argument("not a location id");
    const SyntheticWeather weather(SyntheticWeather::seedFor(locationID), WeatherFeedGenerator::kDefaultLatitude,
                                   WeatherFeedGenerator::kDefaultLongitude);
    // Rounded down to the full hour first: at 14:20 UTC the samples begin at 02:00. A stretch that
    // began earlier is listed as starting there.
    const double firstHour = std::floor(now.timeIntervalSince1970() / kHour) * kHour - kHoursBack * kHour;
    std::vector<pf::Date> hours;
    std::vector<Sample> samples;
    // Both ends are included, which makes 12 + 72 + 1 = 85 samples.
    for (int i = 0; i <= kHoursBack + kHoursAhead; ++i) {
        hours.emplace_back(firstHour + i * kHour);
        samples.push_back(weather.at(hours.back()));
    }
    std::vector<Warning> all;
    for (int type = kFirstType; type <= kLastType; ++type) {
        for (const Warning& w : stretches(type, hours, samples)) {
            // A warning that ends exactly now is already over and left out.
            if (w.end > now) all.push_back(w);
        }
    }
    // Stable, so warnings with the same start stay in order of type.
    std::stable_sort(all.begin(), all.end(), [](const Warning& a, const Warning& b) { return a.start < b.start; });
    return all;
}

std::string AlertFeedGenerator::document(std::string_view locationID, pf::Date now,
                                         const std::vector<Warning>& scripted) {
    auto list = warnings(locationID, now);
    // Scripted warnings join after the filter on end times, so past ones are listed too. The
    // stable sort below puts them after made-up ones with the same start.
    list.insert(list.end(), scripted.begin(), scripted.end());
    std::stable_sort(list.begin(), list.end(), [](const Warning& a, const Warning& b) {
        return a.start.timeIntervalSince1970() < b.start.timeIntervalSince1970();
    });
    pf::DateFormatter stamps;
    // The POSIX locale keeps the fixed format independent of the machine's regional settings.
    stamps.setLocale(pf::Locale("en_US_POSIX"));
    // With an unknown zone name the times are written in UTC. The pattern includes the offset, so
    // they still name the same instants.
    stamps.setTimeZone(pf::TimeZone::named(WeatherFeedGenerator::kDefaultTimeZone).value_or(pf::TimeZone::utc()));
    stamps.setDateFormat("yyyy-MM-dd'T'HH:mm:ssxxx");
    FeedXMLWriter writer;
    writer.startElement("alerts", {{"lid", std::string(locationID)}});
    for (const Warning& w : list) {
        writer.emptyElement("alert", {{"type", std::to_string(w.type)},
                                      {"severity", std::to_string(w.severity)},
                                      {"start", stamps.stringFromDate(w.start)},
                                      {"end", stamps.stringFromDate(w.end)}});
    }
    return writer.finish();
}

}  // namespace tools
