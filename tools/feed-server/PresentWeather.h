#pragma once

#include <cstdint>

#include "tools/feed-server/SyntheticWeather.h"

namespace tools {

// The feed's present-weather codes (`ww`, the WMO table of weather reported by an observer)
// and weather-symbol codes (`symbol`) for the made-up weather.
//
// Symbol code, seven digits: the body (1 sun, 2 moon), the cloud digit (the cover in eighths),
// then the precipitation layer in four digits: kind (1 drizzle, 2 rain, 3 rain and snow,
// 4 snow), intensity (1 slight, 2 moderate, 3 heavy), 1 for showers, 2 for thunder; the last
// digit (warning mark) stays 0. The symbol images draw a thunder cloud three steps darker than
// its digit, so a thunder symbol carries its cover minus three.
class PresentWeather {
public:
    static constexpr std::uint32_t kDayBody = 1'000'000;
    static constexpr std::uint32_t kNightBody = 2'000'000;

    // The weather at one moment: precipitation, mist, or 0 when neither (the cover codes are a
    // matter of the sky's trend, see `coverCode`).
    static int momentCode(const SyntheticWeather::Sample& sample);
    // 00 clear, 01 clouds dissolving, 02 unchanged, 03 developing.
    static int coverCode(double coverBefore, double coverNow);
    // 20–29: precipitation or thunder that ended within the past hour.
    static int recentCode(SyntheticWeather::Precipitation kind, bool showery, bool thunder);

    static bool isPrecipitation(int ww) { return ww >= 50; }
    static bool isShower(int ww) { return ww >= 80 && ww <= 90; }
    static bool isThunder(int ww) { return ww >= 91; }
    // The cover in whole eighths that agrees with the code: steady precipitation from an overcast
    // sky, showers from a broken one.
    static int consistentCover(int n, int ww);

    static std::uint32_t symbol(int n, int ww, bool daylight);
};

}  // namespace tools
