#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Date.h"

namespace widget {

// How the two answers write instants.
class DateRules {
public:
    DateRules() = delete;
    // Forecast answers: internet date-time with seconds and "Z" or "±hh:mm", no fractions.
    static std::optional<pf::Date> internetDateTime(std::string_view text);
    // Sun answers: "yyyy-MM-dd'T'HH:mmZZZ" under en-US, the offset as ±hhmm and nothing else
    // ("Z", "+02:00", "+02" and a leading blank are refused, though the pattern reader takes them).
    static std::optional<pf::Date> sunTime(std::string_view text);
};

}  // namespace widget
