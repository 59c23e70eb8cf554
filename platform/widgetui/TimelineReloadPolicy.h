#pragma once

#include <optional>

#include "platform/foundation/Date.h"

namespace pf {

// When the host asks a widget for its next timeline: once the last entry's date has passed, at
// a given moment, or only when the application asks.
class TimelineReloadPolicy {
public:
    enum class Kind { atEnd, after, never };

    static TimelineReloadPolicy atEnd() { return TimelineReloadPolicy(Kind::atEnd, std::nullopt); }
    static TimelineReloadPolicy after(Date date) { return TimelineReloadPolicy(Kind::after, date); }
    static TimelineReloadPolicy never() { return TimelineReloadPolicy(Kind::never, std::nullopt); }

    Kind kind() const { return kind_; }
    std::optional<Date> date() const { return date_; }

    // The moment to ask again, given the last entry's date; none for `never`.
    std::optional<Date> reloadDate(std::optional<Date> lastEntryDate) const;

    bool operator==(const TimelineReloadPolicy&) const = default;

private:
    TimelineReloadPolicy(Kind kind, std::optional<Date> date) : kind_(kind), date_(date) {}

    Kind kind_;
    std::optional<Date> date_;
};

}  // namespace pf
