// Formats 10,000 weather values in the user's units through MeteoMapping, beside the raw
// libraries doing the same work (ICU's decimal format and snprintf), and reports the ratio beside
// its goal.

#include <benchmark/benchmark.h>

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using vbase::MeteoMapping;

constexpr int kValues = 10'000;

struct Units {
    int temperature, wind, pressure, precipitation;
};

// The units as the settings keep them: °F, km/h, inHg, mm.
Units usersUnits() {
    auto file = std::filesystem::temp_directory_path() / "veltrano-bench-units.plist";
    pf::UserDefaults defaults(file);
    defaults.setInteger(1, vbase::kKeyTemperature);
    defaults.setInteger(2, vbase::kKeyWind);
    defaults.setInteger(1, vbase::kKeyPressure);
    defaults.setInteger(0, vbase::kKeyPrecipiration);
    Units units{static_cast<int>(defaults.integerForKey(vbase::kKeyTemperature)),
                static_cast<int>(defaults.integerForKey(vbase::kKeyWind)),
                static_cast<int>(defaults.integerForKey(vbase::kKeyPressure)),
                static_cast<int>(defaults.integerForKey(vbase::kKeyPrecipiration))};
    std::filesystem::remove(file);
    return units;
}

// A quarter each of temperatures, winds, pressures and amounts, spread like real readings.
std::vector<double> readings() {
    std::vector<double> values(kValues);
    for (int i = 0; i < kValues; ++i) {
        const double wave = std::sin(i * 0.37);
        switch (i % 4) {
            case 0: values[i] = 12 + 15 * wave; break;
            case 1: values[i] = 18 + 17 * wave; break;
            case 2: values[i] = 1005 + 25 * wave; break;
            default: values[i] = std::fabs(3 * wave); break;
        }
    }
    return values;
}

// Nanoseconds per value of the raw run, for the ratio of ours.
double rawNanosPerValue = 0;

double nanosPerValue(std::chrono::steady_clock::duration elapsed, benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / (static_cast<double>(state.iterations()) * kValues);
}

void BM_RawLibraries(benchmark::State& state) {
    // The same units as the user's below, written out: °F, km/h, inHg, mm.
    const std::vector<double> values = readings();
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icu::Locale("en_US"), status);
    auto makeFormat = [&](int maxDigits, int minDigits, const char16_t* suffix) {
        auto format = std::make_unique<icu::DecimalFormat>(icu::UnicodeString(u"0"), symbols, status);
        format->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
        format->setGroupingUsed(false);
        format->setMaximumFractionDigits(maxDigits);
        format->setMinimumFractionDigits(minDigits);
        format->setPositiveSuffix(icu::UnicodeString(suffix));
        return format;
    };
    auto pressure = makeFormat(2, 0, u"inHg");
    auto amount = makeFormat(1, 1, u"mm");
    char buffer[64];
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) {
            const double v = values[i];
            std::string text;
            switch (i % 4) {
                case 0:
                    std::snprintf(buffer, sizeof buffer, "%ld°F", std::lround(v * 9 / 5 + 32));
                    text = buffer;
                    break;
                case 1:
                    std::snprintf(buffer, sizeof buffer, "%0.0f km/h", v * 1.852);
                    text = buffer;
                    break;
                default: {
                    icu::UnicodeString out;
                    (i % 4 == 2 ? *pressure : *amount).format(i % 4 == 2 ? v / 33.86389 : v, out);
                    out.toUTF8String(text);
                }
            }
            benchmark::DoNotOptimize(text);
        }
    }
    rawNanosPerValue = nanosPerValue(std::chrono::steady_clock::now() - start, state);
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_MeteoMapping(benchmark::State& state) {
    pf::Environment::current().setLocaleIdentifier("en_US");
    MeteoMapping::finalizeStatements();
    const Units units = usersUnits();
    const std::vector<double> values = readings();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) {
            const vbase::Number v(values[i]);
            std::string text;
            switch (i % 4) {
                case 0: text = MeteoMapping::formattedTempString(v, units.temperature); break;
                case 1: text = MeteoMapping::formattedWindString(v, units.wind); break;
                case 2: text = MeteoMapping::formattedPressureString(v, units.pressure); break;
                default: text = MeteoMapping::formattedPrecipitationString(v, units.precipitation); break;
            }
            benchmark::DoNotOptimize(text);
        }
    }
    const double ours = nanosPerValue(std::chrono::steady_clock::now() - start, state);
    state.SetItemsProcessed(state.iterations() * kValues);
    state.counters["ns_per_value"] = ours;
    if (rawNanosPerValue > 0) state.counters["ratio_to_raw"] = ours / rawNanosPerValue;
    state.counters["goal"] = 1.5;
}

}  // namespace

// The raw run goes first, so that ours can report the ratio.
BENCHMARK(BM_RawLibraries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeteoMapping)->Unit(benchmark::kMillisecond);
