#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace widget {

// A dated view model: its start and the zone it is read in.
class DateRepresentable {
public:
    virtual ~DateRepresentable() = default;
    virtual pf::Date startDate() const = 0;
    virtual pf::TimeZone representedTimeZone() const = 0;

    // The hour of the start, read in the record's own zone, is 0, respectively 18.
    bool isNewDay() const { return hourInOwnZone() == 0; }
    bool isEighteenHour() const { return hourInOwnZone() == 18; }

protected:
    DateRepresentable() = default;
    DateRepresentable(const DateRepresentable&) = default;
    DateRepresentable& operator=(const DateRepresentable&) = default;

private:
    int hourInOwnZone() const;
};

}  // namespace widget
