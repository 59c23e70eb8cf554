/*
 * Gathers the weather and sun records of one forecast day and answers questions about them. read()
 * asks the weather service for the day's records, its hours and the hours of the day after, then
 * adds the sun times. titleDate, scrollTarget and maxPrecipitation work on records already read
 * and ask the service for nothing. The zone comes from one helper, so reading and scrolling agree
 * on it.
 */
#include "Veltrano/forecast/common/DayRecords.h"

#include "Veltrano/forecast/common/StepRules.h"
#include "Veltrano/shell/interface/ForecastTexts.h"
#include "VeltranoBaseFramework/data/astro/NullPhenomenon.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/DateFormatTemplate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/TimeZone.h"

namespace app {
namespace {

// 07:00, the hour a later day opens at.
constexpr double kMorning = 25200;

pf::TimeZone zoneFor(const vbase::LocationResult& location) {
    return ForecastTexts::zoneOf(location).value_or(pf::TimeZone::defaultTimeZone());
}

void readSunTimes(DayRecords& records, const vbase::OVTimeRange& range, const vbase::LocationResult& location) {
    const auto start = range.startDtg();
    // Without a start the sun fields keep their initial values and no reason is set.
    if (!start) return;
    vbase::SunCalculations sun;
    const double longitude = ForecastTexts::value(location.longitude());
    const double latitude = ForecastTexts::value(location.latitude());
    const pf::TimeZone zone = zoneFor(location);
    try {
        records.sunrise = sun.sunTimesforDate(*start, longitude, latitude, vbase::SunCalculations::kSunrise, zone);
        records.sunset = sun.sunTimesforDate(*start, longitude, latitude, vbase::SunCalculations::kSunset, zone);
    } catch (const vbase::NullPhenomenon& polar) {
        // The sunset call may throw after sunrise was stored, so both are cleared: a reason never
        // stands beside a time.
        records.sunrise.reset();
        records.sunset.reset();
        records.sunNullPhenomenon = polar.reason();
    }
}

}  // namespace

// location is dereferenced at once, so it must not be null.
DayRecords DayRecords::read(vbase::WeatherService& service, const std::shared_ptr<vbase::LocationResult>& location, int day) {
    DayRecords records;
    const pf::TimeZone zone = zoneFor(*location);
    // The store's answer also holds the step ending as a range starts (the evening before).
    const auto hours = vbase::OVTimeRange::localTimeRangeFromDay(day, day + 1, *location);
    records.days = service.weatherDataDaysForRange(
        vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(day, day + 1, zone), location);
    records.hours = StepRules::within(service.weatherDataHoursForRange(hours, location), hours);
    const auto next = vbase::OVTimeRange::localTimeRangeFromDay(day + 1, day + 2, *location);
    records.nextHours = StepRules::within(service.weatherDataHoursForRange(next, location), next);
    readSunTimes(records, hours, *location);
    return records;
}

std::optional<std::string> DayRecords::titleDate(const std::vector<std::shared_ptr<vbase::WSDay>>& days) {
    if (days.empty() || !days.front() || !days.front()->date()) return std::nullopt;
    try {
        pf::DateFormatter formatter;
        // The day's date is formatted in UTC, not in the place's zone: scrollTarget likewise takes
        // it as the local day written in UTC, and shifting it could name the neighbouring day.
        formatter.setTimeZone(pf::TimeZone::utc());
        formatter.setDateFormat(pf::DateFormatTemplate::dateFormatFromTemplate("EEEE MMMM d", pf::Locale::current()));
        return formatter.stringFromDate(*days.front()->date());
    } catch (const std::exception& failure) {
        pf::Log::write(std::string("DayRecords: no title date: ") + failure.what());
        return std::nullopt;
    }
}

std::optional<std::size_t> DayRecords::scrollTarget(const DayRecords& records, const vbase::LocationResult& location,
                                                    int day, double now) {
    double target = now;
    if (day != 0) {
        if (records.days.empty() || !records.days.front() || !records.days.front()->date()) return 0;
        const double date = records.days.front()->date()->timeIntervalSince1970();
        // In the zone the day was read in: the device's when the place names none it knows.
        target = date + kMorning - zoneFor(location).secondsFromGMT(pf::Date(date));
    }
    for (std::size_t row = 0; row < records.hours.size(); ++row) {
        const auto end = records.hours[row]->date();
        // A step's date is its end, so the first row ending after the target wins; one ending
        // exactly at 07:00 is passed over for the next.
        if (end && end->timeIntervalSince1970() > target) return row;
    }
    return std::nullopt;
}

double DayRecords::maxPrecipitation(const std::vector<std::shared_ptr<vbase::WSHour>>& hours) {
    double largest = 0;
    for (const auto& hour : hours) {
        // A missing amount becomes -9999, which cannot reach the starting 0, so no hours or no
        // amounts give 0.
        const float rrr = hour->rrr() ? hour->rrr()->floatValue() : -9999.0f;
        if (rrr >= largest) largest = rrr;
    }
    return largest;
}

bool DayRecords::isObservationsOnly(const pf::Notification& notification) {
    const auto kind = notification.userInfo.find(vbase::OVMeteoUpdatedTypeKey);
    // A missing key or a value that is no string counts as false; the order of the tests keeps
    // either from being dereferenced.
    return kind != notification.userInfo.end() && kind->second.string() && *kind->second.string() == vbase::OVMeteoUpdatedTypeObs;
}

}  // namespace app
