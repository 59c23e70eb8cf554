// The chart series of Berlin's stored forecast (sixteen days and their hours) built by the
// chart's series object, beside a bare loop that makes the same eleven value lists with the same
// unit conversions and sun-time calls; reports the ratio beside its goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BenchFolder.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"

namespace {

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

double number(const std::optional<vbase::Number>& value) { return value ? value->doubleValue() : -9999; }

// The same lists by hand: the conversions of km/h wind and °C, sunshine shared by what the sun allows.
std::vector<std::vector<double>> bareSeries(const Records& r) {
    std::vector<std::vector<double>> series(11);
    const auto zone = pf::TimeZone::named(*r.berlin->timezone());
    for (const auto& day : r.days) {
        (void)zone->secondsFromGMT(*day->date());
        series[0].push_back(MeteoMapping::mapTemperature(static_cast<float>(number(day->tx())), 0, 0));
        series[1].push_back(MeteoMapping::mapTemperature(static_cast<float>(number(day->tn())), 0, 0));
    }
    for (const auto& hour : r.hours) {
        const double tt = static_cast<float>(number(hour->tt())), td = static_cast<float>(number(hour->td()));
        series[2].push_back(MeteoMapping::mapTemperature(tt, 0, 0));
        series[3].push_back(MeteoMapping::mapTemperature(
            MeteoMapping::comfortTempWithTemperature(tt, static_cast<float>(number(hour->ff())), td), 0, 0));
        series[5].push_back(number(hour->prrr()));
        series[4].push_back(MeteoMapping::mapHpaToUnit(0, number(hour->ppp())));
        series[8].push_back(MeteoMapping::mapKnotsToUnit(2, number(hour->ff())));
        series[9].push_back(MeteoMapping::mapKnotsToUnit(2, number(hour->ffg())));
        series[7].push_back(MeteoMapping::relHumForTemperature(tt, td));
        const int interval = static_cast<int>(number(hour->interval()));
        const double end = hour->date()->timeIntervalSince1970();
        if (interval >= 3600 && interval < 7200) {
            series[10].push_back(number(hour->rrr()));
            series[6].push_back(number(hour->sun()));
            continue;
        }
        const int n = interval / 3600;
        if (n < 2 || n > 24) continue;
        for (int i = 0; i < n; ++i) series[10].push_back(number(hour->rrr()) / n);
        const double equal = number(hour->sun()) / n;
        for (int i = 0; i < n; ++i) {
            const double slot = end - i * 3600.0;
            const double possible =
                MeteoMapping::astronomicSuntimeForRange(vbase::OVTimeRange(pf::Date(slot - 3600), pf::Date(slot)), *r.berlin) / 60;
            series[6].push_back(std::min(possible, equal));
        }
    }
    return series;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_ChartSeries(benchmark::State& state) {
    const Records& r = records();
    std::vector<double> bareSeconds, ourSeconds;
    std::size_t ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        const auto bare = bareSeries(r);
        const auto start = Clock::now();
        const app::HorizontalGraphData data(r.days, r.hours, 0, 2, 0, 0, r.berlin);
        const auto end = Clock::now();
        theirs = 0, ours = 0;
        for (const auto& list : bare) theirs += list.size();
        for (const auto& graph : data.graphs()) ours += graph.values().size();
        benchmark::DoNotOptimize(bare);
        bareSeconds.push_back(std::chrono::duration<double>(start - bareStart).count());
        ourSeconds.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ourSeconds.back());
    }
    if (ours != theirs || ours == 0) state.SkipWithError("the series and the bare loop made different numbers of values");
    const double bareMedian = median(bareSeconds);
    state.counters["values"] = static_cast<double>(ours);
    state.counters["bare_median_us"] = 1e6 * bareMedian;
    state.counters["median_us"] = 1e6 * median(ourSeconds);
    if (bareMedian > 0) state.counters["ratio_to_raw"] = median(ourSeconds) / bareMedian;
    state.counters["goal"] = 1.2;
}

}  // namespace

BENCHMARK(BM_ChartSeries)->UseManualTime()->Unit(benchmark::kMicrosecond);
