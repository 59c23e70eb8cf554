// A year of daily sunrise and sunset for Berlin through SunCalculations, beside the same work
// done bare with ICU and <cmath>: the zone's offset, the local day's fields on one kept calendar,
// the day of the year through a "D" pattern, the almanac's solar arithmetic for the event's
// clock time, and that wall time back to an instant, moved across a daylight-saving change.
// Both sides must give the same instants before anything is timed; each iteration times both,
// one after the other, and the ratio is reported beside its goal.

#include <benchmark/benchmark.h>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "platform/foundation/TimeZone.h"

namespace {

constexpr int kDays = 365;
constexpr double kBerlinLongitude = 13.40;
constexpr double kBerlinLatitude = 52.52;
// 2025-01-01 12:00 UTC.
constexpr double kFirstNoon = 1735732800.0;
constexpr double kGoal = 1.5;

using Events = std::vector<std::optional<pf::Date>>;

Events oursForYear(vbase::SunCalculations& sun, const pf::TimeZone& zone) {
    Events events;
    events.reserve(kDays * 2);
    for (int day = 0; day < kDays; ++day) {
        const pf::Date noon(kFirstNoon + day * 86400.0);
        events.push_back(sun.sunTimesforDate(noon, kBerlinLongitude, kBerlinLatitude, vbase::SunCalculations::kSunrise, zone));
        events.push_back(sun.sunTimesforDate(noon, kBerlinLongitude, kBerlinLatitude, vbase::SunCalculations::kSunset, zone));
    }
    return events;
}

// The almanac's clock time of the official event in hours, [0, 24), for a clock `offset`
// seconds ahead of UTC; none on a day without the event.
std::optional<double> bareEventHours(int dayOfYear, bool sunrise, double offset) {
    constexpr double pi = std::numbers::pi, twoPi = 2 * pi, halfPi = pi / 2;
    constexpr double perDegree = 0.0174533;
    const double longitude = kBerlinLongitude * perDegree;
    const double t = dayOfYear + ((sunrise ? halfPi : 3 * halfPi) - longitude) / twoPi;
    const double anomaly = 0.017202 * t - 0.0574039;
    double trueLongitude = std::fmod(anomaly + 0.0334405 * std::sin(anomaly) + 0.000349066 * std::sin(2 * anomaly) + 4.93289, twoPi);
    if (trueLongitude < 0) trueLongitude += twoPi;
    if (trueLongitude / halfPi == std::floor(trueLongitude / halfPi)) trueLongitude += 4.84814e-6;
    double ascension = std::atan2(0.91746 * std::tan(trueLongitude), 1.0);
    if (trueLongitude > 3 * halfPi) ascension += twoPi;
    else if (trueLongitude > halfPi) ascension += pi;
    const double sinDeclination = 0.39782 * std::sin(trueLongitude);
    const double cosDeclination = std::cos(std::asin(sinDeclination));
    const double latitude = kBerlinLatitude * perDegree;
    const double cosH = (-0.0145439 - sinDeclination * std::sin(latitude)) / (cosDeclination * std::cos(latitude));
    if (cosH < -1 || cosH > 1) return std::nullopt;
    const double hourAngle = sunrise ? twoPi - std::acos(cosH) : std::acos(cosH);
    double local = std::fmod(hourAngle + ascension - 0.0172028 * t - 1.73364 - longitude + offset / 3600.0 * 0.261799, twoPi);
    if (local < 0) local += twoPi;
    if (local >= twoPi) local -= twoPi;
    return local * 3.81972;
}

// ICU's zone, calendar and day-of-year pattern, kept for all events as the sun calculations keep theirs.
class BareSun {
public:
    BareSun()
        : zone_(icu::TimeZone::createTimeZone("Europe/Berlin")),
          dayOfYear_(icu::UnicodeString(u"D"), icu::Locale("en_US_POSIX"), status_),
          calendar_(*zone_, icu::Locale::getRoot(), status_) {
        dayOfYear_.setTimeZone(*zone_);
    }

    std::optional<pf::Date> event(double at, bool sunrise) {
        const UDate when = at * 1000.0;
        const int offset = offsetAt(when);
        calendar_.setTime(when, status_);
        const int32_t year = calendar_.get(UCAL_EXTENDED_YEAR, status_);
        const int32_t month = calendar_.get(UCAL_MONTH, status_);
        const int32_t date = calendar_.get(UCAL_DATE, status_);
        icu::UnicodeString text;
        dayOfYear_.format(when, text);
        std::string digits;
        text.toUTF8String(digits);
        int day = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), day);
        const std::optional<double> hours = bareEventHours(day, sunrise, offset);
        if (!hours) return std::nullopt;
        const int hour = static_cast<int>(*hours);
        const int minute = static_cast<int>((*hours - hour) * 60.0 + 0.5);
        calendar_.clear();
        calendar_.set(year, month, date, hour, minute, 0);
        const UDate result = calendar_.getTime(status_);
        return pf::Date(result / 1000.0 + (offsetAt(result) - offset));
    }

private:
    int offsetAt(UDate when) {
        int32_t raw = 0, dst = 0;
        zone_->getOffset(when, false, raw, dst, status_);
        return (raw + dst) / 1000;
    }

    UErrorCode status_ = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZone> zone_;
    icu::SimpleDateFormat dayOfYear_;
    icu::GregorianCalendar calendar_;
};

Events bareForYear(BareSun& sun) {
    Events events;
    events.reserve(kDays * 2);
    for (int day = 0; day < kDays; ++day) {
        const double noon = kFirstNoon + day * 86400.0;
        events.push_back(sun.event(noon, true));
        events.push_back(sun.event(noon, false));
    }
    return events;
}

double nanosPerEvent(std::chrono::steady_clock::duration elapsed, benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / (static_cast<double>(state.iterations()) * kDays * 2);
}

void BM_SunCalculationsYear(benchmark::State& state) {
    const pf::TimeZone berlin = *pf::TimeZone::named("Europe/Berlin");
    vbase::SunCalculations sun;
    BareSun bare;
    if (oursForYear(sun, berlin) != bareForYear(bare)) return state.SkipWithError("the bare side finds other times");
    std::chrono::steady_clock::duration oursTime{}, bareTime{};
    for (auto _ : state) {
        const auto bareStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bareForYear(bare));
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(oursForYear(sun, berlin));
        const auto end = std::chrono::steady_clock::now();
        bareTime += start - bareStart;
        oursTime += end - start;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kDays * 2);
    state.counters["ns_per_event"] = nanosPerEvent(oursTime, state);
    state.counters["bare_ns_per_event"] = nanosPerEvent(bareTime, state);
    state.counters["ratio_to_raw"] = nanosPerEvent(oursTime, state) / nanosPerEvent(bareTime, state);
    state.counters["goal"] = kGoal;
}

}  // namespace

BENCHMARK(BM_SunCalculationsYear)->UseManualTime()->Unit(benchmark::kMillisecond);
