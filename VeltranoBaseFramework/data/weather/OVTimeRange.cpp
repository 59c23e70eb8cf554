#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"

#include <mutex>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"

namespace vbase {

namespace {

constexpr double kSecondsPerHour = 3600.0;

// One calendar for the whole process; callers from any thread re-target its zone, so every use
// holds the lock from setting the zone to the last date made.
struct SharedCalendar {
    std::mutex mutex;
    pf::Calendar calendar{pf::TimeZone::utc()};
};

SharedCalendar& sharedCalendar() {
    static SharedCalendar shared;
    return shared;
}

}  // namespace

OVTimeRange OVTimeRange::timeRangeFromNowToOffset(int hours, const pf::TimeZone& /*zone*/) {
    OVTimeRange range;
    range.setStartDtg(pf::Date::now());
    range.setEndDtg(pf::Date::now().dateByAddingTimeInterval(hours * kSecondsPerHour));
    return range;
}

OVTimeRange OVTimeRange::timeRangeFromDay(int fromDay, int toDay, const pf::TimeZone& zone) {
    SharedCalendar& shared = sharedCalendar();
    std::lock_guard lock(shared.mutex);
    pf::Calendar& calendar = shared.calendar;
    calendar.setTimeZone(zone);

    const pf::Calendar::Components now = calendar.components(pf::Date::now());
    pf::Calendar::Components day;
    day.year = now.year;
    day.month = now.month;
    // The calendar rolls day numbers past the month's end, or below 1, into the next months.
    day.day = now.day.value_or(1) + fromDay;
    day.hour = 0;
    day.minute = 0;
    day.second = 0;

    OVTimeRange range;
    range.setStartDtg(calendar.date(day));
    day.day = *day.day + (toDay - fromDay);
    range.setEndDtg(calendar.date(day));
    return range;
}

OVTimeRange OVTimeRange::localTimeRangeFromDay(int fromDay, int toDay, const Location& location) {
    const std::optional<std::string> name = location.timezone();
    std::optional<pf::TimeZone> zone = name ? pf::TimeZone::named(*name) : std::nullopt;
    return timeRangeFromDay(fromDay, toDay, zone.value_or(pf::TimeZone::defaultTimeZone()));
}

OVTimeRange OVTimeRange::utcTimeRangeFromDay(int fromDay, int toDay) {
    return timeRangeFromDay(fromDay, toDay, pf::TimeZone::utc());
}

OVTimeRange OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(int fromDay, int toDay, const pf::TimeZone& zone) {
    OVTimeRange range = timeRangeFromDay(fromDay, toDay, zone);
    // Each end moves by the offset in force at it, so a day on which the clocks change still
    // lands on 00:00 UTC of its local date.
    if (range.startDtg_) {
        range.startDtg_ = range.startDtg_->dateByAddingTimeInterval(zone.secondsFromGMT(*range.startDtg_));
    }
    if (range.endDtg_) {
        range.endDtg_ = range.endDtg_->dateByAddingTimeInterval(zone.secondsFromGMT(*range.endDtg_));
    }
    return range;
}

bool OVTimeRange::isValid() const {
    if (!startDtg_ || !endDtg_) {
        return false;
    }
    return startDtg_->timeIntervalSinceReferenceDate() <= endDtg_->timeIntervalSinceReferenceDate();
}

pf::Dictionary OVTimeRange::asDict() const {
    pf::Dictionary dict;
    if (startDtg_) {
        dict.insert_or_assign("startDtg", pf::Value(*startDtg_));
    }
    if (endDtg_) {
        dict.insert_or_assign("endDtg", pf::Value(*endDtg_));
    }
    return dict;
}

std::string OVTimeRange::description() const {
    return pf::format("%@ - %@", startDtg_, endDtg_);
}

}  // namespace vbase
