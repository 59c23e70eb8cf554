#include "Veltrano/wind/common/WindThemeHelpers.h"

#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/common/GradientView.h"
#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"

namespace app {
namespace {

// A stored end that is no finite number (a text, NaN, a date) reads as if nothing were stored.
double storedEnd(const char* key, double fallback) {
    const pf::Value stored = pf::UserDefaults::standardUserDefaults().objectForKey(key);
    const std::optional<double> number = stored.numberValue();
    return number && std::isfinite(*number) ? *number : fallback;
}

bool hasIdentifier(const vbase::Location& location) {
    const auto uid = location.uid();
    return uid && uid->integerValue() != 0;
}

std::shared_ptr<vbase::WSHour> strongestIn(const vbase::OVTimeRange& range, std::shared_ptr<const vbase::Location> location,
                                           vbase::WeatherService* service) {
    if (!range.isValid()) return nullptr;
    vbase::WeatherService& store = service ? *service : vbase::WeatherService::sharedManager();
    try {
        // The store picks the hour as walking the day's hours would (the step that ends as the
        // day begins left out, a missing speed as 0, the earliest of a tie), reading only that one.
        return store.weatherDataTopHourForRange(range, std::move(location), vbase::WeatherKeys::ff);
    } catch (const std::exception& error) {
        // The store keeps its data; the day shows no top hour this time.
        pf::Log::write(pf::format("Wind top hour: the forecast steps could not be read: %@", std::string(error.what())));
        return nullptr;
    }
}

pf::TimeZone zoneOf(const vbase::Location& location) {
    const auto name = location.timezone();
    const auto zone = name ? pf::TimeZone::named(*name) : std::nullopt;
    return zone.value_or(pf::TimeZone::defaultTimeZone());
}

}  // namespace

double WindThemeHelpers::thresholdMin() { return storedEnd(keys::kThresholdMin, kDefaultThresholdMin); }

double WindThemeHelpers::thresholdMax() { return storedEnd(keys::kThresholdMax, kDefaultThresholdMax); }

long long WindThemeHelpers::colorBarMode() {
    const pf::Value stored = pf::UserDefaults::standardUserDefaults().objectForKey(keys::kColorbarMode);
    if (const auto integer = stored.integerValue()) return *integer;
    const std::optional<double> number = stored.numberValue();
    // A real that no integer holds shows no bars rather than a made-up mode.
    if (!number) return 0;
    if (!std::isfinite(*number) || std::fabs(*number) > 1e15) return -1;
    return static_cast<long long>(*number);
}

pf::Color WindThemeHelpers::mapWindColor(double knots) {
    const double lower = thresholdMin();
    const double upper = thresholdMax();
    if (lower > knots) return Colors::windThemeLow();
    if (upper < knots) return Colors::windThemeMax();
    // NaN speeds land here too and give the scale's out-of-range colour.
    return GradientView::colorForValue((knots - lower) / (upper - lower));
}

std::shared_ptr<vbase::WSHour> WindThemeHelpers::findTopHourForDayIndex(int dayIndex, std::shared_ptr<const vbase::Location> location,
                                                                        vbase::WeatherService* service) {
    // The store refuses a location without identifier, so that is settled first.
    if (!location || !hasIdentifier(*location)) return nullptr;
    const auto range = vbase::OVTimeRange::localTimeRangeFromDay(dayIndex, dayIndex + 1, *location);
    return strongestIn(range, std::move(location), service);
}

std::shared_ptr<vbase::WSHour> WindThemeHelpers::findTopHour(const vbase::WSDay& day, std::shared_ptr<const vbase::Location> location,
                                                             vbase::WeatherService* service) {
    if (!location || !hasIdentifier(*location)) return nullptr;
    const auto date = day.date();
    if (!date) return nullptr;
    const pf::TimeZone zone = zoneOf(*location);
    const pf::Date start = date->dateByAddingTimeInterval(-zone.secondsFromGMT(*date));
    // The next local midnight, so a day on which the clocks change keeps its 23 or 25 hours.
    pf::Calendar calendar(zone);
    pf::Calendar::Components oneDay;
    oneDay.day = 1;
    const auto end = calendar.dateByAdding(oneDay, start);
    if (!end) return nullptr;
    return strongestIn(vbase::OVTimeRange(start, *end), std::move(location), service);
}

}  // namespace app
