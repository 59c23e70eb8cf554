/*
 * Turns calendar amounts into text along one of three paths. `string` hands the positional style
 * to plain joining of digits; for the others it collects the non-zero amounts as ICU measures,
 * which go either to `spelledOut` or to ICU's measure format at the width of the style. ICU
 * reports trouble in a status code that is passed from call to call, and a failure ends in no text
 * rather than a partial one.
 */
#include "platform/foundation/DateComponentsFormatter.h"

#include <memory>
#include <vector>

#include <unicode/listformatter.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/rbnf.h>

namespace pf {

namespace {

using UnitMaker = icu::MeasureUnit* (*)(UErrorCode&);

struct Unit {
    std::optional<std::int64_t> DateComponentsFormatter::Amounts::*amount;
    UnitMaker make;
};

// Largest unit first. `string` walks the table in this order, which sets the order of the measures
// and makes the last given entry the smallest unit.
const Unit kUnits[] = {
    {&DateComponentsFormatter::Amounts::year, icu::MeasureUnit::createYear},
    {&DateComponentsFormatter::Amounts::month, icu::MeasureUnit::createMonth},
    {&DateComponentsFormatter::Amounts::weekOfMonth, icu::MeasureUnit::createWeek},
    {&DateComponentsFormatter::Amounts::day, icu::MeasureUnit::createDay},
    {&DateComponentsFormatter::Amounts::hour, icu::MeasureUnit::createHour},
    {&DateComponentsFormatter::Amounts::minute, icu::MeasureUnit::createMinute},
    {&DateComponentsFormatter::Amounts::second, icu::MeasureUnit::createSecond},
};

// Full reaches the wide width through the default. Positional and SpellOut never get here, as
// `string` returns for them earlier.
UMeasureFormatWidth widthOf(DateComponentsFormatter::UnitsStyle style) {
    using S = DateComponentsFormatter::UnitsStyle;
    switch (style) {
    case S::Abbreviated: return UMEASFMT_WIDTH_NARROW;
    case S::Short:
    case S::Brief: return UMEASFMT_WIDTH_SHORT;
    default: return UMEASFMT_WIDTH_WIDE;
    }
}

std::string twoDigits(std::int64_t n) { return (n < 10 && n > -10 ? "0" : "") + std::to_string(n); }

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

// Each amount in words ("ten minutes"), joined as the locale joins units. The wide unit texts
// keep the locale's plural forms; only the number is spelled.
std::optional<std::string> DateComponentsFormatter::spelledOut(const std::vector<icu::Measure>& measures) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat wide(locale_.icuLocale(), UMEASFMT_WIDTH_WIDE, status);
    icu::RuleBasedNumberFormat words(icu::URBNF_SPELLOUT, locale_.icuLocale(), status);
    std::unique_ptr<icu::ListFormatter> list(
        icu::ListFormatter::createInstance(locale_.icuLocale(), ULISTFMT_TYPE_UNITS, ULISTFMT_WIDTH_WIDE, status));
    // Has to stand before the loop and the join, since `list` is used there without a check of its
    // own.
    if (U_FAILURE(status)) return std::nullopt;
    std::vector<icu::UnicodeString> parts;
    for (const icu::Measure& measure : measures) {
        icu::UnicodeString digits, spelled, text;
        icu::FieldPosition position;
        // ICU writes the number in digits first, so that it picks the plural form of the unit; the
        // digits are then replaced. In English, 10 minutes goes from "10 minutes" to "ten
        // minutes".
        wide.formatMeasures(&measure, 1, text, position, status);
        const int64_t amount = measure.getNumber().getInt64(status);
        words.format(amount, spelled);
        digits = icu::UnicodeString::fromUTF8(std::to_string(amount));
        text.findAndReplace(digits, spelled);
        parts.push_back(text);
    }
    icu::UnicodeString joined;
    list->format(parts.data(), static_cast<int32_t>(parts.size()), joined, status);
    // Also catches failures inside the loop: ICU calls leave an earlier error in `status` as it
    // is.
    if (U_FAILURE(status)) return std::nullopt;
    return utf8(joined);
}

std::optional<std::string> DateComponentsFormatter::positional(const Amounts& amounts) const {
    // Only hours, minutes and seconds are read here; when at least one is given, the absent ones
    // count as 0.
    if (!amounts.hour && !amounts.minute && !amounts.second) return std::nullopt;
    const std::int64_t h = amounts.hour.value_or(0), m = amounts.minute.value_or(0), s = amounts.second.value_or(0);
    // Hours appear only when they are not zero, and nothing is carried between units: 1 hour and 5
    // seconds give "1:00:05", 90 minutes alone give "90:00".
    if (h != 0) return std::to_string(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
    return std::to_string(m) + ":" + twoDigits(s);
}

std::optional<std::string> DateComponentsFormatter::string(const Amounts& amounts) const {
    if (style_ == UnitsStyle::Positional) return positional(amounts);
    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::Measure> measures;
    const Unit* smallestGiven = nullptr;
    for (const Unit& unit : kUnits) {
        const auto& amount = amounts.*(unit.amount);
        if (!amount) continue;
        // Noted before the zero test, so a zero amount can still name the unit of the all-zero
        // text: hour 0 with minute 0 leaves minute here.
        smallestGiven = &unit;
        if (*amount == 0) continue;
        // The measure takes ownership of the unit object that `make` allocates.
        measures.emplace_back(icu::Formattable(static_cast<int64_t>(*amount)), unit.make(status), status);
    }
    if (!smallestGiven) return std::nullopt;
    if (measures.empty()) measures.emplace_back(icu::Formattable(int64_t{0}), smallestGiven->make(status), status);
    if (U_FAILURE(status)) return std::nullopt;

    if (style_ == UnitsStyle::SpellOut) return spelledOut(measures);
    auto format = std::make_unique<icu::MeasureFormat>(locale_.icuLocale(), widthOf(style_), status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString text;
    icu::FieldPosition position;
    format->formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), text, position, status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace pf
