#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <vector>

#include <unicode/uversion.h>

#include "platform/foundation/Locale.h"

U_NAMESPACE_BEGIN
class Measure;
U_NAMESPACE_END

namespace pf {

// Writes a duration given as calendar amounts in the locale's words, in one of the platform's
// units styles: full "1 hour, 10 minutes", short "1 hr, 10 min", abbreviated "1h 10m", brief
// (as short here), spelled out "one hour, ten minutes", positional "1:10:00". The units are
// year, month, week of month, day, hour, minute and second; zero amounts are left out (all zero:
// the smallest unit given, as 0).
class DateComponentsFormatter {
public:
    enum class UnitsStyle { Positional, Abbreviated, Short, Full, SpellOut, Brief };

    struct Amounts {
        std::optional<std::int64_t> year;
        std::optional<std::int64_t> month;
        std::optional<std::int64_t> weekOfMonth;
        std::optional<std::int64_t> day;
        std::optional<std::int64_t> hour;
        std::optional<std::int64_t> minute;
        std::optional<std::int64_t> second;
    };

    explicit DateComponentsFormatter(Locale locale = Locale::current()) : locale_(std::move(locale)) {}

    void setUnitsStyle(UnitsStyle style) { style_ = style; }
    // None when no amount is given or the locale data cannot write them.
    std::optional<std::string> string(const Amounts& amounts) const;

private:
    std::optional<std::string> positional(const Amounts& amounts) const;
    std::optional<std::string> spelledOut(const std::vector<icu::Measure>& measures) const;

    Locale locale_;
    UnitsStyle style_ = UnitsStyle::Positional;
};

}  // namespace pf
