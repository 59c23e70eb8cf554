/*
 * Formats and parses dates through ICU formatters that are looked up at each use rather than held
 * by the object. The setters only change fields under `mutex_`; `formatter` builds a key from
 * those fields and finds or makes the matching ICU object, so a changed setting takes effect on
 * the next call without anything being invalidated. Style patterns and prototype formatters are
 * kept for the whole process, each behind its own lock, while finished formatters are kept per
 * thread.
 */
#include "platform/foundation/DateFormatter.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include "platform/foundation/DateFormatTemplate.h"

#include <map>
#include <unordered_map>
#include <mutex>
#include <tuple>

namespace pf {

namespace {

// ICU counts time in milliseconds since 1970, Date in seconds.
constexpr double kMillisecondsPerSecond = 1000.0;

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
    case DateFormatter::Style::None: return icu::DateFormat::kNone;
    case DateFormatter::Style::Short: return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium: return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long: return icu::DateFormat::kLong;
    case DateFormatter::Style::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string icuStylePattern(DateFormatter::Style dateStyle, DateFormatter::Style timeStyle, const Locale& locale) {
    const std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), locale.icuLocale()));
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format.get());
    // Covers a failed creation too, since the cast of a null pointer is null; the pattern is then
    // empty.
    if (!simple) return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return utf8(pattern);
}

// A formatter of the pattern and locale, copied from one kept for them: making one loads the
// locale's month and day names, and cells that each have a formatter of their own would do that
// for every row they fill.
std::unique_ptr<icu::SimpleDateFormat> copyOfPrototype(const std::string& pattern, const Locale& locale) {
    static std::mutex keptMutex;
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>> kept;
    // Held until the clone is taken, because the prototypes are shared by all threads.
    const std::lock_guard lock(keptMutex);
    // A new key starts with a null pointer, which the block below has to fill before the clone at
    // the end.
    auto [found, made] = kept.try_emplace({pattern, locale.identifier()});
    if (made) {
        const icu::Locale icuLocale = locale.icuLocale();
        UErrorCode status = U_ZERO_ERROR;
        found->second = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), icuLocale, status);
        if (U_FAILURE(status)) {
            // The pattern was applied before and failed there too; keep the locale's texts at least.
            status = U_ZERO_ERROR;
            found->second = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), icuLocale, status);
        }
    }
    return std::unique_ptr<icu::SimpleDateFormat>(found->second->clone());
}

}  // namespace

std::string DateFormatter::patternForStyles(Style dateStyle, Style timeStyle, const Locale& locale) {
    if (dateStyle == Style::None && timeStyle == Style::None) return {};
    // ICU builds a whole formatter to answer; screens ask for the same few patterns again and again.
    static std::mutex keptMutex;
    static std::map<std::tuple<Style, Style, std::string>, std::string> kept;
    const auto key = std::make_tuple(dateStyle, timeStyle, locale.identifier());
    {
        const std::lock_guard lock(keptMutex);
        if (const auto found = kept.find(key); found != kept.end()) return found->second;
    }
    // Worked out without the lock, so other threads can still read kept patterns. If two threads
    // do this for one key, emplace keeps the first result and both return it.
    std::string pattern = icuStylePattern(dateStyle, timeStyle, locale);
    const std::lock_guard lock(keptMutex);
    return kept.emplace(key, std::move(pattern)).first->second;
}

std::string DateFormatter::patternFromTemplate(const std::string& dateTemplate, const Locale& locale) {
    if (dateTemplate.empty()) return {};
    std::string best = DateFormatTemplate::dateFormatFromTemplate(dateTemplate, locale);
    // A template that is not empty therefore never turns into an empty pattern, which
    // `dateFromString` would refuse.
    return best.empty() ? dateTemplate : best;
}

DateFormatter::DateFormatter() : locale_(Locale::current()), zone_(TimeZone::defaultTimeZone()) {}

DateFormatter::~DateFormatter() = default;

// The caller holds `mutex_`, since the key is read from the fields. The reference is for immediate
// use: a later call on the same thread may clear the cache and destroy the formatter.
icu::SimpleDateFormat& DateFormatter::formatter() const {
    // Formatters alike (pattern, locale, zone, symbols) share one ICU formatter on each thread:
    // making one loads the locale's texts, and cells that each have a formatter of their own
    // would do it for every row they fill. Each thread has its own, as ICU's are not shared.
    constexpr std::size_t kKeptPerThread = 64;
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> kept;
    // Each setting that shapes the formatter must be part of the key, or objects that differ in it
    // would share one. The zero characters keep neighbouring parts apart: "a" then "bc" does not
    // equal "ab" then "c".
    std::string key = buildPattern_;
    for (const std::string* part : {&pattern_, &locale_.identifier()}) key.append(1, '\0').append(*part);
    // The raw offset stands beside the name so that zones with one name but different offsets get
    // separate formatters.
    key.append(1, '\0').append(zone_.name()).append(1, '\0').append(std::to_string(zone_.icuTimeZone().getRawOffset()));
    for (const std::optional<std::string>* symbol : {&amSymbol_, &pmSymbol_}) {
        // The "=" tells a symbol set to empty text from one that is not set.
        key.append(1, '\0').append(*symbol ? "=" + **symbol : "");
    }
    if (const auto found = kept.find(key); found != kept.end()) return *found->second;
    // With 64 formatters kept, the next new key drops them all, and the cache refills as they are
    // asked for.
    if (kept.size() >= kKeptPerThread) kept.clear();
    return *kept.emplace(std::move(key), makeFormatter()).first->second;
}

std::unique_ptr<icu::SimpleDateFormat> DateFormatter::makeFormatter() const {
    const icu::Locale locale = locale_.icuLocale();
    std::unique_ptr<icu::SimpleDateFormat> format = copyOfPrototype(buildPattern_, locale_);
    // Machine patterns count years in the Gregorian calendar, whatever the locale's own calendar is.
    UErrorCode status = U_ZERO_ERROR;
    // Prototypes are kept by pattern and locale alone, so the time zone enters here, with the
    // calendar. The format takes ownership of the calendar.
    format->adoptCalendar(new icu::GregorianCalendar(zone_.icuTimeZone(), locale, status));
    // Comes after the new calendar because leniency is set on the calendar itself. A month 13 then
    // fails to parse instead of rolling over into the next year.
    format->setLenient(false);
    // `buildPattern_` is the pattern that stood when the locale last changed; a pattern set since
    // then is applied on top of it.
    if (pattern_ != buildPattern_) format->applyPattern(unicode(pattern_));
    applySymbols(*format);
    return format;
}

void DateFormatter::applySymbols(icu::SimpleDateFormat& format) const {
    if (!amSymbol_ && !pmSymbol_) return;
    // A copy, as the format gives out its symbols read-only; the changed set is handed back whole.
    // With only the AM symbol set, the PM text stays the locale's own.
    icu::DateFormatSymbols symbols(*format.getDateFormatSymbols());
    int32_t count = 0;
    const icu::UnicodeString* current = symbols.getAmPmStrings(count);
    icu::UnicodeString amPm[2] = {amSymbol_ ? unicode(*amSymbol_) : (count > 0 ? current[0] : icu::UnicodeString()),
                                  pmSymbol_ ? unicode(*pmSymbol_) : (count > 1 ? current[1] : icu::UnicodeString())};
    symbols.setAmPmStrings(amPm, 2);
    format.setDateFormatSymbols(symbols);
}

void DateFormatter::setDateFormat(std::string pattern) {
    std::lock_guard lock(mutex_);
    if (pattern == pattern_) return;
    pattern_ = std::move(pattern);
}

void DateFormatter::setStyles(Style dateStyle, Style timeStyle) {
    // The lock ends with this copy, because `setDateFormat` takes `mutex_` again. Only the
    // resulting pattern is stored, not the styles, so the locale has to be set before this call: a
    // later `setLocale` keeps the pattern made for the earlier one.
    Locale locale = [this] {
        std::lock_guard lock(mutex_);
        return locale_;
    }();
    setDateFormat(patternForStyles(dateStyle, timeStyle, locale));
}

void DateFormatter::setLocalizedDateFormatFromTemplate(const std::string& dateTemplate) {
    // As with styles, the pattern is fixed for the locale of this moment, and the lock is released
    // before `setDateFormat` takes it.
    Locale locale = [this] {
        std::lock_guard lock(mutex_);
        return locale_;
    }();
    setDateFormat(patternFromTemplate(dateTemplate, locale));
}

std::string DateFormatter::dateFormat() const {
    std::lock_guard lock(mutex_);
    return pattern_;
}

void DateFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(mutex_);
    if (locale.identifier() == locale_.identifier()) return;
    locale_ = locale;
    // `setDateFormat` leaves this alone, so the two patterns can differ afterwards; that is why
    // `formatter` puts both in its key.
    buildPattern_ = pattern_;
}

void DateFormatter::setTimeZone(const TimeZone& zone) {
    std::lock_guard lock(mutex_);
    zone_ = zone;
}

void DateFormatter::setAMSymbol(std::string symbol) {
    std::lock_guard lock(mutex_);
    amSymbol_ = std::move(symbol);
}

void DateFormatter::setPMSymbol(std::string symbol) {
    std::lock_guard lock(mutex_);
    pmSymbol_ = std::move(symbol);
}

std::string DateFormatter::stringFromDate(Date date) const {
    std::lock_guard lock(mutex_);
    icu::UnicodeString out;
    formatter().format(date.timeIntervalSince1970() * kMillisecondsPerSecond, out);
    return utf8(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    const icu::UnicodeString input = unicode(text);
    std::lock_guard lock(mutex_);
    if (pattern_.empty() || input.isEmpty()) return std::nullopt;
    icu::ParsePosition position(0);
    const UDate parsed = formatter().parse(input, position);
    // The pattern must use up the whole text: with "yyyy", "2024x" stops at index 4 of 5 and gives
    // none. Both numbers count UTF-16 units, not bytes of `text`.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return Date(parsed / kMillisecondsPerSecond);
}

}  // namespace pf
