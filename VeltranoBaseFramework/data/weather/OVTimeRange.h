#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/location/Location.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The stretch of time every weather query, staleness test, clean-up and warning test is asked
// about. Day numbers count from today (0 today, 1 tomorrow, -1 yesterday) in the zone used, and a
// day range ends at 00:00 of its last day: from day 0 to day 2 covers today and tomorrow.
class OVTimeRange {
public:
    // Neither date set.
    OVTimeRange() = default;
    OVTimeRange(pf::Date startDtg, pf::Date endDtg) : startDtg_(startDtg), endDtg_(endDtg) {}

    // From now to `hours` ahead; the zone plays no part.
    static OVTimeRange timeRangeFromNowToOffset(int hours, const pf::TimeZone& zone);
    // 00:00 of day `fromDay` to 00:00 of day `toDay` in `zone`.
    static OVTimeRange timeRangeFromDay(int fromDay, int toDay, const pf::TimeZone& zone);
    // The same in the location's zone; the default zone when the location names none we know.
    static OVTimeRange localTimeRangeFromDay(int fromDay, int toDay, const Location& location);
    static OVTimeRange utcTimeRangeFromDay(int fromDay, int toDay);
    // The local calendar days of `zone`, each carried to 00:00 UTC of the same date: the forecast
    // pages ask for their days this way.
    static OVTimeRange localTimeRangeUsingTimeZoneOffsetFromDay(int fromDay, int toDay, const pf::TimeZone& zone);

    std::optional<pf::Date> startDtg() const { return startDtg_; }
    void setStartDtg(std::optional<pf::Date> date) { startDtg_ = date; }
    std::optional<pf::Date> endDtg() const { return endDtg_; }
    void setEndDtg(std::optional<pf::Date> date) { endDtg_ = date; }

    // Both dates set and the start not after the end.
    bool isValid() const;
    // {"startDtg": start, "endDtg": end}; a date that is not set is left out.
    pf::Dictionary asDict() const;
    // "<start> - <end>" in the standard date description.
    std::string description() const;

private:
    std::optional<pf::Date> startDtg_;
    std::optional<pf::Date> endDtg_;
};

}  // namespace vbase
