#pragma once

#include <memory>

#include "platform/graphics/Color.h"

namespace vbase {
class Location;
class WeatherService;
class WSDay;
class WSHour;
}  // namespace vbase

namespace app {

// The user's wind range and colour-bar choice, the colour of a speed within that range and the
// top hour of a day (its strongest mean wind). Nothing is kept: every call reads the defaults and
// the store again, so a changed range shows at the next redraw.
class WindThemeHelpers {
public:
    static constexpr double kDefaultThresholdMin = 10.0;
    static constexpr double kDefaultThresholdMax = 30.0;

    WindThemeHelpers() = delete;

    // Knots; the default only when nothing usable is stored (a stored 0.0 counts).
    static double thresholdMin();
    static double thresholdMax();
    // 0 both bars, 1 wind only, 2 gusts only; any other stored number shows neither.
    static long long colorBarMode();
    static bool showsWindBar(long long mode) { return mode == 0 || mode == 1; }
    static bool showsGustBar(long long mode) { return mode == 0 || mode == 2; }

    // Clear below the range (and for a missing speed), the maximum colour above it, the scale inside.
    static pf::Color mapWindColor(double knots);

    // The strongest-wind step of local day `dayIndex` (0 today) at the location: ties keep the
    // earliest, none without steps, an unusable range or a location without identifier. `service`
    // is the shared weather service when not given.
    static std::shared_ptr<vbase::WSHour> findTopHourForDayIndex(int dayIndex, std::shared_ptr<const vbase::Location> location,
                                                                 vbase::WeatherService* service = nullptr);
    // The same for the local day that the day record stands for.
    static std::shared_ptr<vbase::WSHour> findTopHour(const vbase::WSDay& day, std::shared_ptr<const vbase::Location> location,
                                                      vbase::WeatherService* service = nullptr);
};

}  // namespace app
