// The chart series of Berlin's stored forecast (sixteen days and their hours) built by the
// chart's series object, beside a bare loop that makes the same eleven dated value lists, their
// extremes and bar widths, with the same unit conversions and sun-time calls (one sun calculator
// for all the hours, as the series uses), checked value for value against the series; reports
// the ratio beside its goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoFormulas.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"

namespace {

using benchsupport::median;

using Clock = std::chrono::steady_clock;
using vbase::MeteoMapping;

struct Records {
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<vbase::LocationResult> berlin;
    std::vector<std::shared_ptr<vbase::WSDay>> days;
    std::vector<std::shared_ptr<vbase::WSHour>> hours;

    Records() {
        pf::RunLoop::main();
        service = vbase::WeatherService::initWithCustomStorePath(benchfolder::of("veltrano-bench-charts") / "berlin.sqlite");
        const std::int64_t uid = weatherbench::firstLocationID();
        berlin = weatherbench::locationOf(uid);
        const std::string text = weatherbench::feedText(uid);
        weatherbench::importAndWait(*service, pf::Data(text.begin(), text.end()), berlin);
        pf::RunLoop::main().runUntilIdle();
        const auto zone = pf::TimeZone::named(*berlin->timezone()).value_or(pf::TimeZone::utc());
        days = service->weatherDataDaysForRange(vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, 16, zone), berlin);
        hours = service->weatherDataHoursForRange(vbase::OVTimeRange::localTimeRangeFromDay(0, 16, *berlin), berlin);
    }
};

Records& records() {
    static Records made;
    return made;
}

constexpr double kMissing = -9999;
constexpr double kHour = 3600;

// A feed value as the series read it: missing, and numbers past single precision, as −9999.
double number(const std::optional<vbase::Number>& value) {
    const double read = value ? value->doubleValue() : kMissing;
    return std::isfinite(read) ? read : kMissing;
}

double single(const std::optional<vbase::Number>& value) {
    const float read = static_cast<float>(number(value));
    return std::isfinite(read) ? read : kMissing;
}

// One bare list: dated values, their extremes and the bar width in hours, as a chart needs them.
struct BareList {
    std::vector<std::pair<double, double>> values;
    double min = 3.4028234663852886e38;
    double max = -3.4028234663852886e38;
    long long hourstep = 8928;

    void add(double date, double value) {
        if (!std::isfinite(value)) value = kMissing;
        values.emplace_back(date, value);
        if (value <= kMissing) return;
        min = std::min(min, value);
        max = std::max(max, value);
    }
};

// What the sun allows of each hour of a period, and the period's sunshine shared out by it: an
// equal share each, capped by the sun, the surplus handed to the hours with room left.
void spreadSunshine(BareList& list, double end, int n, double minutes, const vbase::SunPlace& place,
                    vbase::SunCalculations& sun) {
    std::vector<double> possible(static_cast<std::size_t>(n)), share(static_cast<std::size_t>(n));
    const double equal = minutes / n;
    double surplus = 0;
    for (std::size_t i = 0; i < possible.size(); ++i) {
        const double slot = end - static_cast<double>(i) * kHour;
        possible[i] =
            vbase::MeteoFormulas::possibleSunshine(vbase::OVTimeRange(pf::Date(slot - kHour), pf::Date(slot)), place, sun) / 60;
        share[i] = std::min(possible[i], equal);
        if (possible[i] < equal) surplus += equal - possible[i];
    }
    if (surplus > 0) {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < share.size(); ++i)
            if (share[i] > 0 && possible[i] > share[i]) open.push_back(i);
        if (open.empty()) share[0] += surplus;
        for (const std::size_t i : open) share[i] = std::min(share[i] + surplus / static_cast<double>(open.size()), possible[i]);
    }
    for (std::size_t i = 0; i < share.size(); ++i) list.add(end - static_cast<double>(i) * kHour, share[i] >= 60 ? 59 : share[i]);
}

// The same eleven lists by hand: the same conversions of the days and hours, one sun calculator
// and one reading of the place for all the hours, the periods' precipitation and sunshine shared
// out over their hours, and each list's bar width.
std::vector<BareList> bareSeries(const Records& r) {
    std::vector<BareList> series(11);
    const auto zone = pf::TimeZone::named(*r.berlin->timezone());
    for (const auto& day : r.days) {
        const double date = day->date()->timeIntervalSince1970();
        const double offset = zone->secondsFromGMT(*day->date());
        series[0].add(date - offset + 64800, MeteoMapping::mapTemperature(single(day->tx()), 0, 0));
        series[1].add(date - offset + 21600, MeteoMapping::mapTemperature(single(day->tn()), 0, 0));
    }
    vbase::SunCalculations sun;
    const vbase::SunPlace place = vbase::MeteoFormulas::sunPlaceOf(*r.berlin);
    for (const auto& hour : r.hours) {
        const double date = hour->date()->timeIntervalSince1970();
        const double tt = single(hour->tt()), td = single(hour->td());
        series[2].add(date, MeteoMapping::mapTemperature(tt, 0, 0));
        series[3].add(date, MeteoMapping::mapTemperature(MeteoMapping::comfortTempWithTemperature(tt, single(hour->ff()), td), 0, 0));
        series[5].add(date, number(hour->prrr()));
        const double ppp = number(hour->ppp());
        series[4].add(date, ppp <= kMissing ? kMissing : MeteoMapping::mapHpaToUnit(0, ppp));
        series[8].add(date, MeteoMapping::mapKnotsToUnit(2, number(hour->ff())));
        series[9].add(date, MeteoMapping::mapKnotsToUnit(2, number(hour->ffg())));
        series[7].add(date, MeteoMapping::relHumForTemperature(tt, td));
        if (!hour->interval()) continue;
        const int interval = static_cast<int>(hour->interval()->doubleValue());
        const double rrr = number(hour->rrr()), minutes = number(hour->sun());
        if (interval >= 3600 && interval < 7200) {
            series[10].add(date, rrr);
            series[6].add(date, minutes);
            continue;
        }
        const int n = interval / 3600;
        if (n < 2 || n > 24) continue;
        if (std::trunc(rrr) != kMissing)
            for (int i = 0; i < n; ++i) series[10].add(date - i * kHour, rrr / n);
        if (std::trunc(minutes) != kMissing) spreadSunshine(series[6], date, n, minutes, place, sun);
    }
    for (std::size_t id = 0; id < series.size(); ++id) {
        BareList& list = series[id];
        for (std::size_t i = 1; i < list.values.size(); ++i) {
            const double gap = std::trunc(list.values[i].first - list.values[i - 1].first);
            if (!(gap >= kHour)) continue;
            const long long hours = static_cast<long long>(gap) / 3600;
            if (list.hourstep > hours) list.hourstep = id == 6 || id == 10 ? 1 : hours;
        }
    }
    return series;
}

// Whether the bare lists hold what the series hold, value for value.
bool same(const std::vector<BareList>& bare, const app::HorizontalGraphData& data) {
    if (bare.size() != data.graphs().size()) return false;
    for (std::size_t id = 0; id < bare.size(); ++id) {
        const app::Graph& graph = data.graphs()[id];
        const BareList& list = bare[id];
        if (list.values.size() != graph.values().size() || list.min != graph.min() || list.max != graph.max() ||
            list.hourstep != graph.hourstep())
            return false;
        for (std::size_t i = 0; i < list.values.size(); ++i) {
            const auto& value = graph.values()[i];
            if (list.values[i].first != value.valueDate().timeIntervalSince1970() || list.values[i].second != value.value())
                return false;
        }
    }
    return true;
}

void BM_ChartSeries(benchmark::State& state) {
    const Records& r = records();
    std::vector<double> bareSeconds, ourSeconds;
    std::size_t ours = 0;
    bool agree = true;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        const auto bare = bareSeries(r);
        const auto start = Clock::now();
        const app::HorizontalGraphData data(r.days, r.hours, 0, 2, 0, 0, r.berlin);
        const auto end = Clock::now();
        ours = 0;
        for (const auto& graph : data.graphs()) ours += graph.values().size();
        agree = agree && same(bare, data);
        benchmark::DoNotOptimize(bare);
        bareSeconds.push_back(std::chrono::duration<double>(start - bareStart).count());
        ourSeconds.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ourSeconds.back());
    }
    if (!agree || ours == 0) state.SkipWithError("the series and the bare loop made different lists");
    const double bareMedian = median(bareSeconds);
    state.counters["values"] = static_cast<double>(ours);
    state.counters["bare_median_us"] = 1e6 * bareMedian;
    state.counters["median_us"] = 1e6 * median(ourSeconds);
    if (bareMedian > 0) state.counters["ratio_to_raw"] = median(ourSeconds) / bareMedian;
    state.counters["goal"] = 1.2;
}

}  // namespace

BENCHMARK(BM_ChartSeries)->UseManualTime()->Unit(benchmark::kMicrosecond);
