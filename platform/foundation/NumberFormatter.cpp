/*
 * Formats numbers through an ICU DecimalFormat that the setters adjust in place. Each setter first
 * compares the new value with the one in force, read from ICU for digits and grouping and from
 * `settings_` for texts, and leaves ICU alone when they agree. A change of style replaces the
 * format and the remembered texts together, so the style has to be set before the rest.
 */
#include "platform/foundation/NumberFormatter.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>

namespace pf {

namespace {

// Ill-formed UTF-8 does not fail here: ICU puts U+FFFD in its place.
icu::UnicodeString unicode(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

std::unique_ptr<icu::DecimalFormat> makeFormat(const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto symbols = std::make_unique<icu::DecimalFormatSymbols>(locale.icuLocale(), status);
    if (U_FAILURE(status)) {
        // ICU calls do nothing when handed a status that already holds a failure, so it is cleared
        // before the root locale is tried.
        status = U_ZERO_ERROR;
        symbols = std::make_unique<icu::DecimalFormatSymbols>(icu::Locale::getRoot(), status);
    }
    // "0": one integer digit, no fraction, no grouping.
    status = U_ZERO_ERROR;
    // The format adopts the symbols, hence the release.
    auto format = std::make_unique<icu::DecimalFormat>(icu::UnicodeString(u"0"), symbols.release(), status);
    // Ties go to the even neighbour: with no fraction digits, 2.5 reads "2" and 3.5 reads "4".
    format->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
    format->setGroupingUsed(false);
    return format;
}

std::unique_ptr<icu::DecimalFormat> makePercentFormat(const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createPercentInstance(locale.icuLocale(), status));
    // The factory promises only a NumberFormat, while the setters need a DecimalFormat; another
    // kind is treated like a failure.
    if (U_FAILURE(status) || !dynamic_cast<icu::DecimalFormat*>(format.get())) {
        status = U_ZERO_ERROR;
        format.reset(icu::NumberFormat::createPercentInstance(icu::Locale::getRoot(), status));
    }
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get());
    if (!decimal) return makeFormat(locale);
    // Ownership moves from `format` to the pointer returned below. Releasing only after the null
    // check means the early return above still frees the object.
    format.release();
    decimal->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
    return std::unique_ptr<icu::DecimalFormat>(decimal);
}

}  // namespace

NumberFormatter::NumberFormatter() : NumberFormatter(Locale::current()) {}

NumberFormatter::NumberFormatter(const Locale& locale) : locale_(locale), format_(makeFormat(locale)) {
    settings_.decimalSeparator = locale.decimalSeparator();
}

NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::setNumberStyle(Style style) {
    // Asking for the current style changes nothing, so settings made earlier stay in force.
    if (style == style_) return;
    style_ = style;
    settings_ = Settings{};
    settings_.decimalSeparator = locale_.decimalSeparator();
    format_ = style == Style::Percent ? makePercentFormat(locale_) : makeFormat(locale_);
    icu::UnicodeString prefix, suffix;
    // The percent style brings affixes of its own, such as the suffix "%". Reading them back lets
    // a later setter see a real difference and, for instance, take the sign away. toUTF8String
    // appends, so `settings_` must have been renewed by now.
    format_->getPositivePrefix(prefix).toUTF8String(settings_.positivePrefix);
    format_->getPositiveSuffix(suffix).toUTF8String(settings_.positiveSuffix);
}

void NumberFormatter::setMinimumFractionDigits(int digits) {
    // ICU moves the other bound when the two cross, so its own value is the one to compare.
    if (digits == format_->getMinimumFractionDigits()) return;
    format_->setMinimumFractionDigits(digits);
}

void NumberFormatter::setMaximumFractionDigits(int digits) {
    // Since the bounds push each other, the order of calls counts: from 0 and 0, a minimum of 2
    // and then a maximum of 0 ends at 0 and 0, the reverse order at 2 and 2.
    if (digits == format_->getMaximumFractionDigits()) return;
    format_->setMaximumFractionDigits(digits);
}

void NumberFormatter::setMinimumIntegerDigits(int digits) {
    if (digits == format_->getMinimumIntegerDigits()) return;
    format_->setMinimumIntegerDigits(digits);
}

void NumberFormatter::setUsesGroupingSeparator(bool uses) {
    // A format that already groups keeps the group sizes its locale gave it, as the size below is
    // set only on switching from off to on.
    if (uses == static_cast<bool>(format_->isGroupingUsed())) return;
    format_->setGroupingUsed(uses);
    // The plain pattern has no grouping size; the usual thousands are meant.
    if (uses) format_->setGroupingSize(3);
}

void NumberFormatter::setDecimalSeparator(const std::string& separator) {
    if (separator == settings_.decimalSeparator) return;
    settings_.decimalSeparator = separator;
    // ICU hands out its symbols as const, so a copy is changed and set back.
    icu::DecimalFormatSymbols symbols(*format_->getDecimalFormatSymbols());
    symbols.setSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, unicode(separator));
    format_->setDecimalFormatSymbols(symbols);
}

void NumberFormatter::setPositivePrefix(const std::string& prefix) {
    if (prefix == settings_.positivePrefix) return;
    settings_.positivePrefix = prefix;
    format_->setPositivePrefix(unicode(prefix));
}

void NumberFormatter::setPositiveSuffix(const std::string& suffix) {
    if (suffix == settings_.positiveSuffix) return;
    settings_.positiveSuffix = suffix;
    format_->setPositiveSuffix(unicode(suffix));
}

void NumberFormatter::setPaddingCharacter(const std::string& padding) {
    if (padding == settings_.padding) return;
    settings_.padding = padding;
    format_->setPadCharacter(unicode(padding));
}

std::string NumberFormatter::stringFromNumber(double number) const {
    icu::UnicodeString out;
    // Infinity and NaN are no error; they come out as the symbols for them.
    format_->format(number, out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

}  // namespace pf
