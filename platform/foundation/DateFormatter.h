#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace pf {

// Writes and reads dates by a Unicode date pattern ("yyyy-MM-dd'T'HH:mm:ssZZZ", "EEE", "D") in
// the Gregorian calendar. Reading is strict: the whole text must match the pattern and every
// field must be in range, otherwise there is no date. One leniency of ICU remains: blanks just
// before a field are skipped (" 2016-03-01…" reads like "2016-03-01…").
//
// The ICU formatter is built on first use (a formatter set up and never used costs little) and
// kept, shared on each thread by the formatters set up alike, so one formatter, or many made
// the same way, read and write thousands of dates cheaply. A formatter may be shared between
// threads: each call holds the formatter's own lock.
class DateFormatter {
public:
    // The current locale, the default time zone and an empty pattern (which writes "").
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    // The locale's own lengths of dates and times, as the platform's date and time styles; None
    // leaves that part out.
    enum class Style { None, Short, Medium, Long, Full };
    // The locale's pattern for a date and a time of those styles ("M/d/yy, h:mm a" for short
    // ones in en_US); empty when both are None.
    static std::string patternForStyles(Style dateStyle, Style timeStyle, const Locale& locale);
    // The locale's own pattern for the fields a template names, in the locale's order and with its
    // separators ("MMMd" gives "MMM d" in en_US and "d. MMM" in de_DE); the template itself when
    // the locale has no data for it.
    static std::string patternFromTemplate(const std::string& dateTemplate, const Locale& locale);

    void setDateFormat(std::string pattern);
    // Formats by patternForStyles in this formatter's locale; a later setDateFormat or setLocale
    // replaces it (set the styles again after a new locale).
    void setStyles(Style dateStyle, Style timeStyle);
    // Formats by patternFromTemplate in this formatter's locale; like setStyles, a later
    // setDateFormat or setLocale replaces it.
    void setLocalizedDateFormatFromTemplate(const std::string& dateTemplate);
    std::string dateFormat() const;
    void setLocale(const Locale& locale);
    void setTimeZone(const TimeZone& zone);
    // Replace the locale's texts of the "a" field, for example by "".
    void setAMSymbol(std::string symbol);
    void setPMSymbol(std::string symbol);

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    // The ICU formatter of the settings as they are now, on this thread; with the lock held.
    icu::SimpleDateFormat& formatter() const;
    std::unique_ptr<icu::SimpleDateFormat> makeFormatter() const;
    void applySymbols(icu::SimpleDateFormat& format) const;

    mutable std::mutex mutex_;
    std::string pattern_;
    Locale locale_;
    TimeZone zone_;
    std::optional<std::string> amSymbol_;
    std::optional<std::string> pmSymbol_;
    // The pattern the ICU formatter is built with, as it was when its locale was set; the
    // pattern set since is applied to it.
    std::string buildPattern_;
};

}  // namespace pf
