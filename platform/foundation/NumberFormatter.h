#pragma once

#include <memory>
#include <string>

#include <unicode/uversion.h>

#include "platform/foundation/Locale.h"

U_NAMESPACE_BEGIN
class DecimalFormat;
U_NAMESPACE_END

namespace pf {

// Writes numbers for display. Starts plain: no grouping separators, no fraction digits, at least
// one integer digit, the locale's decimal separator, halves rounded to even (0.125 → 0.12 with
// two fraction digits). The prefix and suffix apply to positive numbers and zero only.
//
// A setter that keeps a value as it is costs nothing, so callers may set everything they rely on
// before each use of a shared formatter. One thread uses a formatter at a time.
class NumberFormatter {
public:
    // Decimal: the plain numbers above. Percent: the locale's percent form of a fraction, whole
    // percent (0.67 → "67%" in en_US, "67 %" in de_DE), grouping as the locale has it.
    enum class Style { Decimal, Percent };

    // In the current locale.
    NumberFormatter();
    explicit NumberFormatter(const Locale& locale);
    ~NumberFormatter();
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;

    // Starts the formatter afresh in that style: earlier settings are dropped.
    void setNumberStyle(Style style);
    Style numberStyle() const { return style_; }
    void setMinimumFractionDigits(int digits);
    void setMaximumFractionDigits(int digits);
    void setMinimumIntegerDigits(int digits);
    void setUsesGroupingSeparator(bool uses);
    void setDecimalSeparator(const std::string& separator);
    void setPositivePrefix(const std::string& prefix);
    void setPositiveSuffix(const std::string& suffix);
    // Fills up to a format width; without a width, as here, nothing is padded.
    void setPaddingCharacter(const std::string& padding);

    std::string stringFromNumber(double number) const;

private:
    // The texts last applied, so that setting the same one again is free.
    struct Settings {
        std::string decimalSeparator;
        std::string positivePrefix;
        std::string positiveSuffix;
        std::string padding = " ";
    };

    Locale locale_;
    Style style_ = Style::Decimal;
    Settings settings_;
    std::unique_ptr<icu::DecimalFormat> format_;
};

}  // namespace pf
