#include "VeltranoBaseFramework/data/astro/SunCalculations.h"

#include <cmath>
#include <numbers>
#include <string>

#include <unicode/timezone.h>

#include "VeltranoBaseFramework/data/astro/NullPhenomenon.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Log.h"

namespace vbase {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2.0;
constexpr double kRadiansPerDegree = 0.0174533;
constexpr double kRadiansPerHour = 0.261799;
constexpr double kHoursPerRadian = 3.81972;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerDay = 86400.0;
// 89.9°: the poles themselves would divide by cos 90°.
constexpr double kNearPoleDegrees = 89.9;
constexpr double kNearPoleRadians = 1.56905167;
constexpr double kOneArcSecond = 4.84814e-6;

// The cosine of the zenith distance at which the event happens.
double zenithCosine(int twilight) {
    switch (twilight) {
    case SunCalculations::kAstronomicalTwilight: return -0.309017;
    case SunCalculations::kNauticalTwilight: return -0.207912;
    case SunCalculations::kCivilTwilight: return -0.104528;
    default: return -0.0145439;  // 90°50′: refraction and the sun's semidiameter
    }
}

// By the remainder in one step: turn by turn, an angle from a corrupt longitude (1e20°, or
// infinity) would never come down and the caller would hang. Not a number stays not a number.
double intoFullCircle(double angle) {
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0) angle += kTwoPi;
    // A tiny negative remainder plus a full turn can round up to the turn itself.
    if (angle >= kTwoPi) angle -= kTwoPi;
    return angle;
}

double latitudeRadians(double latitude) {
    if (latitude <= -90.0) latitude = -kNearPoleDegrees;
    if (latitude >= 90.0) return kNearPoleRadians;
    return latitude * kRadiansPerDegree;
}

// The local clock time of the event in hours, [0, 24), for day `dayOfYear` and a clock
// `offsetSeconds` ahead of UTC; every constant is the almanac's, turned into radians.
double eventHours(int dayOfYear, double longitude, double latitude, bool sunrise, double cosZenith,
                  double offsetSeconds) {
    const double lonRad = longitude * kRadiansPerDegree;
    const double base = sunrise ? kHalfPi : 3.0 * kHalfPi;
    const double t = dayOfYear + (base - lonRad) / kTwoPi;

    const double meanAnomaly = 0.017202 * t - 0.0574039;
    double trueLongitude = intoFullCircle(meanAnomaly + 0.0334405 * std::sin(meanAnomaly) +
                                          0.000349066 * std::sin(2.0 * meanAnomaly) + 4.93289);
    const double quadrants = trueLongitude / kHalfPi;
    if (quadrants == std::floor(quadrants)) trueLongitude += kOneArcSecond;

    double rightAscension = std::atan2(0.91746 * std::tan(trueLongitude), 1.0);
    if (trueLongitude > 3.0 * kHalfPi) {
        rightAscension += kTwoPi;
    } else if (trueLongitude > kHalfPi) {
        rightAscension += kPi;
    }

    const double sinDec = 0.39782 * std::sin(trueLongitude);
    const double cosDec = std::cos(std::asin(sinDec));
    const double latRad = latitudeRadians(latitude);
    const double cosH = (cosZenith - sinDec * std::sin(latRad)) / (cosDec * std::cos(latRad));
    if (cosH < -1.0) throw NullPhenomenon(NullPhenomenon::kReasonPolarDay);
    if (cosH > 1.0) throw NullPhenomenon(NullPhenomenon::kReasonPolarNight);

    double hourAngle = std::acos(cosH);
    if (sunrise) hourAngle = kTwoPi - hourAngle;

    const double localMeanTime = hourAngle + rightAscension - 0.0172028 * t - 1.73364;
    const double universalTime = localMeanTime - lonRad;
    const double local = intoFullCircle(universalTime + offsetSeconds / kSecondsPerHour * kRadiansPerHour);
    return local * kHoursPerRadian;
}

// Whole part of a clock value; a value that is not a number (a latitude that is none) counts as 0
// rather than reaching an integer conversion.
int wholePart(double value) {
    if (!std::isfinite(value)) {
        pf::Log::write("sun time is not a number");
        return 0;
    }
    return static_cast<int>(value);
}

// A longitude or latitude of not a number or infinity (a corrupt record) names no place: the
// almanac would turn it into local midnight.
bool isPlace(double longitude, double latitude) {
    if (std::isfinite(longitude) && std::isfinite(latitude)) return true;
    pf::Log::write("coordinates " + std::to_string(longitude) + ", " + std::to_string(latitude) +
                   " name no place, so there are no sun times");
    return false;
}

// The local calendar day of `date` with the zone `offset` seconds ahead of UTC, counted from
// 1970 as the calendar counts it (from the instant's milliseconds plus the offset).
double localDayOf(pf::Date date, int offset) {
    return std::floor((date.timeIntervalSince1970() * 1000.0 + offset * 1000.0) / 86400000.0);
}

// Whether the calendar's fields of `date` are those of `localDay`: only then may the event be kept
// for the whole day (a calendar outside its range, or one that failed, says something else).
bool fieldsMatchDay(const pf::Calendar::Components& fields, pf::Date date, int offset, double localDay) {
    if (!fields.year || !fields.hour || !fields.minute || !fields.second) return false;
    const double millisOfDay = date.timeIntervalSince1970() * 1000.0 + offset * 1000.0 - localDay * 86400000.0;
    const double seconds = *fields.hour * 3600.0 + *fields.minute * 60.0 + *fields.second;
    return std::floor(millisOfDay / 1000.0) == seconds;
}

// Enough for the days of a long forecast in both events and a few zones.
constexpr std::size_t kMaxReckoned = 96;

std::optional<pf::TimeZone> zoneOfLocation(const Location& location) {
    const std::optional<std::string> name = location.timezone();
    std::optional<pf::TimeZone> zone = name ? pf::TimeZone::named(*name) : std::nullopt;
    if (!zone) pf::Log::write("unknown time zone " + name.value_or("(none)") + ", using the default zone");
    return zone;
}

}  // namespace

SunCalculations::SunCalculations() = default;
SunCalculations::~SunCalculations() = default;
SunCalculations::SunCalculations(SunCalculations&&) noexcept = default;
SunCalculations& SunCalculations::operator=(SunCalculations&&) noexcept = default;

pf::Calendar& SunCalculations::calendarIn(const pf::TimeZone& zone) {
    if (!calendar_) {
        calendar_ = std::make_unique<pf::Calendar>(zone);
    } else if (&calendar_->timeZone().icuTimeZone() != &zone.icuTimeZone()) {
        calendar_->setTimeZone(zone);
    }
    return *calendar_;
}

const SunCalculations::Reckoned* SunCalculations::findReckoned(double localDay, int offset, double longitude,
                                                               double latitude, bool sunrise, int twilight,
                                                               const pf::TimeZone& zone) const {
    for (auto it = reckoned_.rbegin(); it != reckoned_.rend(); ++it) {
        if (it->localDay != localDay || it->offset != offset || it->longitude != longitude || it->latitude != latitude ||
            it->sunrise != sunrise || it->twilight != twilight)
            continue;
        const icu::TimeZone& kept = it->zone.icuTimeZone();
        if (&kept == &zone.icuTimeZone() || kept == zone.icuTimeZone()) return &*it;
    }
    return nullptr;
}

void SunCalculations::remember(Reckoned reckoned) {
    if (reckoned_.size() >= kMaxReckoned) reckoned_.clear();
    reckoned_.push_back(std::move(reckoned));
}

std::optional<pf::Date> SunCalculations::sunTimesforDate(pf::Date date, double longitude, double latitude,
                                                         int timeType, int twilight, const pf::TimeZone& zone) {
    if (!isPlace(longitude, latitude)) return std::nullopt;
    const int offset = zone.secondsFromGMT(date);
    const bool sunrise = timeType == kSunrise;
    const double localDay = localDayOf(date, offset);
    if (const Reckoned* known = findReckoned(localDay, offset, longitude, latitude, sunrise, twilight, zone)) {
        if (!known->none.empty()) throw NullPhenomenon(known->none);
        return known->event;
    }
    pf::Calendar& calendar = calendarIn(zone);
    const pf::Calendar::Components today = calendar.components(date);
    const bool keep = fieldsMatchDay(today, date, offset, localDay);
    // The calendar's day of the year, as the almanac counts it (1 January is 1).
    const int dayNumber = today.dayOfYear.value_or(0);

    double hours = 0;
    try {
        hours = eventHours(dayNumber, longitude, latitude, sunrise, zenithCosine(twilight), offset);
    } catch (const NullPhenomenon& none) {
        if (keep) remember({localDay, offset, longitude, latitude, sunrise, twilight, zone, date, none.reason()});
        throw;
    }
    const int hour = wholePart(hours);
    // A minute that rounds to 60 is left for the calendar to carry into the next hour.
    const int minute = wholePart((hours - hour) * 60.0 + 0.5);

    pf::Calendar::Components event;
    event.year = today.year;
    event.month = today.month;
    event.day = today.day;
    event.hour = hour;
    event.minute = minute;
    event.second = 0;
    const std::optional<pf::Date> local = calendar.date(event);
    const pf::Date result = local.value_or(date);
    // The clock time was reckoned with the offset at `date`; across a daylight-saving change the
    // wall time must move by the change.
    const int resultOffset = zone.secondsFromGMT(result);
    const pf::Date answer = result.dateByAddingTimeInterval(resultOffset - offset);
    // Without a calendar date the answer is the instant itself, which the day does not share; a
    // clock time that is no number is logged each time it is asked for.
    if (keep && local && std::isfinite(hours)) remember({localDay, offset, longitude, latitude, sunrise, twilight, zone, answer, {}});
    return answer;
}

std::optional<pf::Date> SunCalculations::sunTimesforDate(pf::Date date, double longitude, double latitude,
                                                         int timeType, const pf::TimeZone& zone) {
    return sunTimesforDate(date, longitude, latitude, timeType, kOfficial, zone);
}

std::optional<pf::Date> SunCalculations::sunTimesforDate(pf::Date date, double longitude, double latitude,
                                                         int timeType) {
    return sunTimesforDate(date, longitude, latitude, timeType, kOfficial, pf::TimeZone::defaultTimeZone());
}

std::optional<pf::Date> SunCalculations::sunTimesforDate(pf::Date date, double longitude, double latitude,
                                                         int timeType, int twilight) {
    return sunTimesforDate(date, longitude, latitude, timeType, twilight, pf::TimeZone::defaultTimeZone());
}

std::optional<pf::Date> SunCalculations::sunTimesforDate(pf::Date date, const Location& location, int timeType,
                                                         pf::Error* error) {
    const std::optional<Number> longitude = location.longitude();
    const std::optional<Number> latitude = location.latitude();
    if (!longitude || !latitude) {
        pf::Log::write("location without coordinates has no sun times");
        return std::nullopt;
    }
    const pf::TimeZone zone = zoneOfLocation(location).value_or(pf::TimeZone::defaultTimeZone());
    try {
        return sunTimesforDate(date, longitude->doubleValue(), latitude->doubleValue(), timeType, kOfficial, zone);
    } catch (const NullPhenomenon& none) {
        if (error) *error = pf::Error(none.reason(), 0, none.userInfo());
        return std::nullopt;
    }
}

bool SunCalculations::isDayLightAtDate(pf::Date date, double longitude, double latitude, const pf::TimeZone& zone) {
    std::optional<pf::Date> rise;
    std::optional<pf::Date> set;
    try {
        rise = sunTimesforDate(date, longitude, latitude, kSunrise, kOfficial, zone);
        set = sunTimesforDate(date, longitude, latitude, kSunset, kOfficial, zone);
    } catch (const NullPhenomenon& none) {
        return none.isPolarDay();
    }
    if (!rise || !set) return false;
    const pf::Date sunrise = *rise;
    const pf::Date sunset = *set;
    if (sunrise < sunset) return sunrise < date && date < sunset;
    // Far from its zone's meridian a place's local day holds the end of one day's light, then
    // the start of the next.
    if (date < sunset) return true;
    return sunrise < date && date < sunset.dateByAddingTimeInterval(kSecondsPerDay);
}

bool SunCalculations::isDayLightAtDate(pf::Date date, double longitude, double latitude) {
    return isDayLightAtDate(date, longitude, latitude, pf::TimeZone::defaultTimeZone());
}

}  // namespace vbase
