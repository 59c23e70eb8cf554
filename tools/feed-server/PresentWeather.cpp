/*
 * Turns a weather sample into a numeric code `ww`, and that code into a matching cloud cover and a
 * packed symbol number. The code comes first: consistentCover and symbol both take it as input and
 * branch on its range. The functions hold no state, so the result depends on the arguments alone.
 */
#include "tools/feed-server/PresentWeather.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

using Kind = SyntheticWeather::Precipitation;

constexpr double kMistSpread = 1.5;
constexpr double kMistWindKnots = 8.0;

// Rain and drizzle share the default branch, so showery drizzle gets a rain-shower code. Limits
// belong to the stronger class: rain at exactly 2.0 gives 81.
int showerCode(Kind kind, double rate) {
    switch (kind) {
        case Kind::Snow: return rate < 1.0 ? 85 : 86;
        case Kind::Sleet: return rate < 2.0 ? 83 : 84;
        default: return rate < 2.0 ? 80 : (rate < 10.0 ? 81 : 82);
    }
}

int steadyCode(Kind kind, double rate) {
    switch (kind) {
        case Kind::Drizzle: return rate < 0.15 ? 51 : (rate < 0.3 ? 53 : 55);
        case Kind::Snow: return rate < 1.0 ? 71 : (rate < 4.0 ? 73 : 75);
        case Kind::Sleet: return rate < 2.0 ? 68 : 69;
        default: return rate < 2.5 ? 61 : (rate < 8.0 ? 63 : 65);
    }
}

// Each field becomes one decimal digit of the symbol, so its value must stay between 0 and 9.
// Fields left out of an initializer are 0.
struct Layer {
    int kind = 0;
    int intensity = 0;
    int shower = 0;
    int thunder = 0;
};

Layer layerFor(int ww) {
    switch (ww) {
        case 51: return {1, 1};
        case 53: return {1, 2};
        case 55: return {1, 3};
        case 61: return {2, 1};
        case 63: return {2, 2};
        case 65: return {2, 3};
        case 68: return {3, 1};
        case 69: return {3, 2};
        case 71: return {4, 1};
        case 73: return {4, 2};
        case 75: return {4, 3};
        case 80: return {2, 1, 1};
        case 81: return {2, 2, 1};
        case 82: return {2, 3, 1};
        case 83: return {3, 1, 1};
        case 84: return {3, 2, 1};
        case 85: return {4, 1, 1};
        case 86: return {4, 2, 1};
        case 95: return {2, 2, 1, 2};
        case 97: return {2, 3, 1, 2};
        // Mist, cover and recent-weather codes end here and add no precipitation digits to the
        // symbol.
        default: return {};
    }
}

}  // namespace

int PresentWeather::momentCode(const SyntheticWeather::Sample& sample) {
    if (sample.rate > 0) {
        // Thunder outranks the kind and the showery flag, so snow with thunder also gives 95 or
        // 97. A rate of exactly 8.0 is still 95.
        if (sample.thunder) return sample.rate > 8.0 ? 97 : 95;
        return sample.showery ? showerCode(sample.kind, sample.rate) : steadyCode(sample.kind, sample.rate);
    }
    if (sample.tt - sample.td < kMistSpread && sample.ff < kMistWindKnots) return 10;
    return 0;
}

int PresentWeather::coverCode(double coverBefore, double coverNow) {
    // A sky that rounds to zero eighths is clear whatever came before. Otherwise the change must
    // exceed half an eighth: from 3 to 3.5 is unchanged (2), from 3 to 3.6 is developing (3).
    if (std::lround(coverNow) == 0) return 0;
    if (coverNow < coverBefore - 0.5) return 1;
    if (coverNow > coverBefore + 0.5) return 3;
    return 2;
}

int PresentWeather::recentCode(Kind kind, bool showery, bool thunder) {
    if (thunder) return 29;
    if (showery) return kind == Kind::Snow ? 26 : 25;
    switch (kind) {
        case Kind::Drizzle: return 20;
        case Kind::Snow: return 22;
        case Kind::Sleet: return 23;
        default: return 21;
    }
}

int PresentWeather::consistentCover(int n, int ww) {
    n = std::clamp(n, 0, 8);
    if (isThunder(ww)) return std::max(n, 5);
    if (isShower(ww)) return std::clamp(n, 5, 7);
    // This test has to come last, because isPrecipitation is also true for shower and thunder
    // codes; placed earlier, it would force their cover to 8.
    if (isPrecipitation(ww)) return 8;
    return n;
}

std::uint32_t PresentWeather::symbol(int n, int ww, bool daylight) {
    const Layer layer = layerFor(ww);
    // A daylight thunderstorm, ww 95 with n 8, has cloud digit 5 and layer 2, 2, 1, 2: 1'000'000 +
    // 500'000 + 20'000 + 2'000 + 100 + 20 = 1'522'120. The lower bound of 1 keeps a thunder symbol
    // from losing its cloud.
    const int cloud = layer.thunder ? std::max(1, n - 3) : std::clamp(n, 0, 8);
    return (daylight ? kDayBody : kNightBody) + static_cast<std::uint32_t>(cloud) * 100'000 +
           static_cast<std::uint32_t>(layer.kind) * 10'000 + static_cast<std::uint32_t>(layer.intensity) * 1'000 +
           static_cast<std::uint32_t>(layer.shower) * 100 + static_cast<std::uint32_t>(layer.thunder) * 10;
}

}  // namespace tools
