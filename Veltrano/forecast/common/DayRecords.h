#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace pf {
struct Notification;
}
namespace vbase {
class LocationResult;
class WeatherService;
class WSDay;
class WSHour;
}  // namespace vbase

namespace app {

// What the day screens of both looks read for one local day of a place: the day record and the
// next one, the day's steps, the first steps after the next local midnight (the next night's
// dew point), and the sun times of the day or the reason there are none.
struct DayRecords {
    std::vector<std::shared_ptr<vbase::WSDay>> days;
    std::vector<std::shared_ptr<vbase::WSHour>> hours;
    std::vector<std::shared_ptr<vbase::WSHour>> nextHours;
    std::optional<pf::Date> sunrise;
    std::optional<pf::Date> sunset;
    // "nosun" (polar night) or "sun" (midnight sun) when the sun neither rises nor sets.
    std::optional<std::string> sunNullPhenomenon;

    // Day `day` (0 today at the place). Throws what the store raises for a place it refuses.
    static DayRecords read(vbase::WeatherService& service, const std::shared_ptr<vbase::LocationResult>& location, int day);
    // The title's date of the first day record ("EEEE MMMM d" in UTC); none without one, when the
    // title keeps its text.
    static std::optional<std::string> titleDate(const std::vector<std::shared_ptr<vbase::WSDay>>& days);
    // The row the first scroll brings to the top: today the first step ending after now, a later
    // day the first ending after 07:00 local time (row 0 without day records); none when no step
    // ends later.
    static std::optional<std::size_t> scrollTarget(const DayRecords& records, const vbase::LocationResult& location,
                                                   int day, double now);
    // The largest amount among the steps, at least 0, in single precision as the store keeps it.
    static double maxPrecipitation(const std::vector<std::shared_ptr<vbase::WSHour>>& hours);
    // A merge that brought observations only: nothing a day screen shows has changed.
    static bool isObservationsOnly(const pf::Notification& notification);

    // Hands the hour detail what it shows of step `row` and its day, in the order it takes them.
    template <class HourDetail, class Alerts>
    void prepareHourDetail(HourDetail& detail, const std::shared_ptr<vbase::LocationResult>& location,
                           double maxPrecipitation, const Alerts& alerts, std::size_t row) const {
        detail.setLocation(location);
        detail.setMaxPrecipitation(maxPrecipitation);
        detail.setHourDataArray(hours);
        detail.setSelectedHour(row);
        detail.setAlerts(alerts);
        detail.setSunrise(sunrise);
        detail.setSunset(sunset);
        detail.setSunNullPhenomenon(sunNullPhenomenon);
    }
};

}  // namespace app
