// A full seventeen-day widget forecast answer decoded and built into now, hours and days through
// the widget's records and builder, beside nlohmann-json alone parsing the same bytes and plain
// loops picking the same records; reports the ratio.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <span>
#include <string>

#include "SkyglassWidgetExtension/data/builder/ForecastBuilder.h"
#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/data/network/NetworkClient.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "tools/feed-server/WidgetForecastGenerator.h"

namespace {

// 2026-01-15 10:20 in Berlin.
constexpr double kNow = 1768468800.0 + 20 * 60;

double rawNanos = 0;

struct Fixture {
    Fixture() {
        pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
        pf::Environment::current().setClock(std::make_shared<pf::VirtualClock>(pf::Date(kNow)));
        tools::WidgetForecastGenerator::Search search;
        search.longitude = 13.5403;
        search.latitude = 52.4311;
        search.zone = *pf::TimeZone::named("Europe/Berlin");
        const pf::Date today = widget::DateHelpers::today();
        search.from = *widget::DateHelpers::add(today, widget::DateComponents::days(-1));
        search.until = *widget::DateHelpers::add(today, widget::DateComponents::days(16));
        search.periods = {"PT0S", "PT1H", "PT3H", "PT6H", "PT12H", "PT24H"};
        std::string fields = widget::NetworkClient::fieldsQueryValue();
        for (std::size_t start = 0, comma; start <= fields.size(); start = comma + 1) {
            comma = fields.find(',', start);
            if (comma == std::string::npos) comma = fields.size();
            search.fields.insert(fields.substr(start, comma - start));
        }
        answer = tools::WidgetForecastGenerator::forecasts(search);
        // The windows the builder uses, as the record texts write them (one offset all month).
        hoursFrom = "2026-01-15T10:00:00+01:00";
        hoursTo = "2026-01-16T11:00:00+01:00";
        daysFrom = "2026-01-15T00:00:00+01:00";
        daysTo = "2026-01-18T23:00:00+01:00";
    }
    std::string answer, hoursFrom, hoursTo, daysFrom, daysTo;
};

const Fixture& fixture() {
    static const Fixture shared;
    return shared;
}

double nanosPerAnswer(std::chrono::steady_clock::duration elapsed, benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
}

void BM_RawParseAndPick(benchmark::State& state) {
    const Fixture& f = fixture();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const nlohmann::json answer = nlohmann::json::parse(f.answer);
        std::size_t points = 0, hours = 0, wholeDays = 0, halves = 0;
        double sum = 0;
        for (const nlohmann::json& record : answer["forecasts"]) {
            const std::string& period = record["validPeriod"].get_ref<const std::string&>();
            const std::string& from = record["validFrom"].get_ref<const std::string&>();
            if ((period == "PT0S" || period == "PT1H") && f.hoursFrom <= from && from <= f.hoursTo) {
                (period == "PT0S" ? points : hours) += 1;
                if (auto t = record.find("airTemperatureInCelsius"); t != record.end()) sum += t->get<double>();
            }
            if ((period == "PT24H" || period == "PT12H") && f.daysFrom <= from && from <= f.daysTo) {
                (period == "PT24H" ? wholeDays : halves) += 1;
                if (auto t = record.find("maxAirTemperatureInCelsius"); t != record.end()) sum += t->get<double>();
            }
        }
        benchmark::DoNotOptimize(points + hours + wholeDays + halves);
        benchmark::DoNotOptimize(sum);
    }
    rawNanos = nanosPerAnswer(std::chrono::steady_clock::now() - start, state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.answer.size()));
}

void BM_DecodeAndBuild(benchmark::State& state) {
    const Fixture& f = fixture();
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(f.answer.data()), f.answer.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        pf::Error error;
        auto response = widget::ForecastsResponse::decode(bytes, &error);
        if (!response) {
            state.SkipWithError(error.description().c_str());
            return;
        }
        const widget::ForecastBuilder builder(std::move(*response), {});
        benchmark::DoNotOptimize(builder.nowCast(widget::DateHelpers::nowTruncated()));
        benchmark::DoNotOptimize(builder.twentyFourHours());
        benchmark::DoNotOptimize(builder.dailyCast(3));
    }
    const double ours = nanosPerAnswer(std::chrono::steady_clock::now() - start, state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.answer.size()));
    state.counters["answer_bytes"] = static_cast<double>(f.answer.size());
    if (rawNanos > 0) state.counters["ratio_to_raw"] = ours / rawNanos;
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

// The raw run goes first, so that ours can report the ratio.
BENCHMARK(BM_RawParseAndPick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndBuild)->Unit(benchmark::kMillisecond);
