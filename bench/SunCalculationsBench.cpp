// A year of daily sunrise and sunset for Berlin through SunCalculations, beside ICU alone doing
// the calendar work each event needs (the zone's offsets, the local day's fields, the day of the
// year through a "D" pattern, the wall time back to an instant, on one kept calendar), and
// reports the ratio beside its goal.

#include <benchmark/benchmark.h>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "platform/foundation/TimeZone.h"

namespace {

constexpr int kDays = 365;
constexpr double kBerlinLongitude = 13.40;
constexpr double kBerlinLatitude = 52.52;
// 2025-01-01 12:00 UTC.
constexpr double kFirstNoon = 1735732800.0;

double rawNanosPerEvent = 0;

double nanosPerEvent(std::chrono::steady_clock::duration elapsed, benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / (static_cast<double>(state.iterations()) * kDays * 2);
}

void BM_RawICUCalendarWork(benchmark::State& state) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone("Europe/Berlin"));
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat dayOfYear(icu::UnicodeString(u"D"), icu::Locale("en_US_POSIX"), status);
    dayOfYear.setTimeZone(*zone);
    // One calendar for all events, as the sun calculations keep theirs.
    icu::GregorianCalendar calendar(*zone, icu::Locale::getRoot(), status);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            const UDate noon = (kFirstNoon + day * 86400.0) * 1000.0;
            for (int event = 0; event < 2; ++event) {
                int32_t raw = 0, dst = 0;
                zone->getOffset(noon, false, raw, dst, status);
                calendar.setTime(noon, status);
                const int32_t year = calendar.get(UCAL_EXTENDED_YEAR, status);
                const int32_t month = calendar.get(UCAL_MONTH, status);
                const int32_t date = calendar.get(UCAL_DATE, status);
                icu::UnicodeString text;
                dayOfYear.format(noon, text);
                calendar.clear();
                calendar.set(year, month, date, event == 0 ? 7 : 17, 30, 0);
                const UDate result = calendar.getTime(status);
                zone->getOffset(result, false, raw, dst, status);
                benchmark::DoNotOptimize(result);
                benchmark::DoNotOptimize(text);
            }
        }
    }
    rawNanosPerEvent = nanosPerEvent(std::chrono::steady_clock::now() - start, state);
    state.SetItemsProcessed(state.iterations() * kDays * 2);
}

void BM_SunCalculationsYear(benchmark::State& state) {
    const pf::TimeZone berlin = *pf::TimeZone::named("Europe/Berlin");
    vbase::SunCalculations sun;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int day = 0; day < kDays; ++day) {
            const pf::Date noon(kFirstNoon + day * 86400.0);
            benchmark::DoNotOptimize(sun.sunTimesforDate(noon, kBerlinLongitude, kBerlinLatitude,
                                                         vbase::SunCalculations::kSunrise, berlin));
            benchmark::DoNotOptimize(sun.sunTimesforDate(noon, kBerlinLongitude, kBerlinLatitude,
                                                         vbase::SunCalculations::kSunset, berlin));
        }
    }
    const double ours = nanosPerEvent(std::chrono::steady_clock::now() - start, state);
    state.SetItemsProcessed(state.iterations() * kDays * 2);
    state.counters["ns_per_event"] = ours;
    if (rawNanosPerEvent > 0) state.counters["ratio_to_raw"] = ours / rawNanosPerEvent;
    state.counters["goal"] = 1.5;
}

}  // namespace

// The raw run goes first, so that ours can report the ratio.
BENCHMARK(BM_RawICUCalendarWork)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SunCalculationsYear)->Unit(benchmark::kMillisecond);
