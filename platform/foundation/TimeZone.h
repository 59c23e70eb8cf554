#pragma once

#include <memory>
#include <optional>
#include <string>

#include <unicode/uversion.h>

#include "platform/foundation/Date.h"

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace pf {

// A time zone: a named one of the tz database or a fixed offset from GMT. Cheap to copy; the
// zone data is shared and immutable, so copies may be used from any thread.
class TimeZone {
public:
    // The zone of an IANA name ("Europe/Berlin", "UTC"); none for a name the database lacks.
    static std::optional<TimeZone> named(const std::string& name);
    // A zone without daylight-saving time, `seconds` east of Greenwich, named like "GMT+0100".
    // Offsets beyond 18 hours either way are cut to 18 hours.
    static TimeZone forSecondsFromGMT(int seconds);
    static TimeZone utc();
    // The zone the environment names; UTC when that name is unknown.
    static TimeZone defaultTimeZone();

    std::string name() const;
    int secondsFromGMT(Date at) const;
    bool isDaylightSavingTime(Date at) const;

    // The ICU zone behind this one, for the calendar and formatters of this layer.
    const icu::TimeZone& icuTimeZone() const { return *zone_; }

private:
    explicit TimeZone(std::shared_ptr<const icu::TimeZone> zone) : zone_(std::move(zone)) {}
    static std::optional<TimeZone> lookUp(const std::string& name);

    std::shared_ptr<const icu::TimeZone> zone_;
};

}  // namespace pf
