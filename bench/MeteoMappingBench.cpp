// Formats 10,000 weather values in the user's units through MeteoMapping, beside the raw
// libraries doing the same work (ICU's decimal format and snprintf), and reports the ratio beside
// its goal. The raw run first checks that both sides write the same texts.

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
#include "bench/BenchFolder.h"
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
    const auto file = benchfolder::of("veltrano-bench-units") / "units.plist";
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

// The raw libraries' formats for the units below, written out: °F, km/h, inHg, mm.
class RawFormats {
public:
    RawFormats() : symbols_(icu::Locale("en_US"), status_), pressure_(make(2, 0, u"inHg")), amount_(make(1, 1, u"mm")) {}

    std::string text(int i, double v) {
        char buffer[64];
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
            case 2: {
                icu::UnicodeString out;
                pressure_->format(v / 33.86389, out);
                out.toUTF8String(text);
                break;
            }
            default: {
                // A trace of rain shows as "<0.1".
                const bool trace = v > 0.001 && v < 0.1;
                icu::UnicodeString out;
                amount_->format(trace ? 0.1 : v, out);
                if (trace) text = "<";
                out.toUTF8String(text);
            }
        }
        return text;
    }

private:
    std::unique_ptr<icu::DecimalFormat> make(int maxDigits, int minDigits, const char16_t* suffix) {
        auto format = std::make_unique<icu::DecimalFormat>(icu::UnicodeString(u"0"), symbols_, status_);
        format->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
        format->setGroupingUsed(false);
        format->setMaximumFractionDigits(maxDigits);
        format->setMinimumFractionDigits(minDigits);
        format->setPositiveSuffix(icu::UnicodeString(suffix));
        return format;
    }

    UErrorCode status_ = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols_;
    std::unique_ptr<icu::DecimalFormat> pressure_;
    std::unique_ptr<icu::DecimalFormat> amount_;
};

std::string ourText(int i, double value, const Units& units) {
    const vbase::Number v(value);
    switch (i % 4) {
        case 0: return MeteoMapping::formattedTempString(v, units.temperature);
        case 1: return MeteoMapping::formattedWindString(v, units.wind);
        case 2: return MeteoMapping::formattedPressureString(v, units.pressure);
        default: return MeteoMapping::formattedPrecipitationString(v, units.precipitation);
    }
}

void prepareLocale() {
    pf::Environment::current().setLocaleIdentifier("en_US");
    MeteoMapping::finalizeStatements();
}

void BM_RawLibraries(benchmark::State& state) {
    const std::vector<double> values = readings();
    RawFormats raw;
    // Both sides must write the same texts, or the ratio compares different work.
    prepareLocale();
    const Units units = usersUnits();
    for (int i = 0; i < kValues; ++i) {
        if (raw.text(i, values[i]) != ourText(i, values[i], units)) {
            return state.SkipWithError(("the texts differ at " + std::to_string(values[i]) + ": " + raw.text(i, values[i]) +
                                        " against " + ourText(i, values[i], units)).c_str());
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) benchmark::DoNotOptimize(raw.text(i, values[i]));
    }
    rawNanosPerValue = nanosPerValue(std::chrono::steady_clock::now() - start, state);
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_MeteoMapping(benchmark::State& state) {
    prepareLocale();
    const Units units = usersUnits();
    const std::vector<double> values = readings();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) benchmark::DoNotOptimize(ourText(i, values[i], units));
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
