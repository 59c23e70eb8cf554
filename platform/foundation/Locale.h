#pragma once

#include <string>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

namespace pf {

// A locale by its identifier ("en_US", "de_DE", "en_US_POSIX"). "en_US_POSIX" is the fixed
// locale for machine-readable dates: it stays the same whatever the user's settings are.
class Locale {
public:
    explicit Locale(std::string identifier);
    // The locale the environment names.
    static Locale current();

    const std::string& identifier() const { return identifier_; }
    // "de" for "de_DE"; the empty text when the identifier names no language.
    std::string languageCode() const;
    std::string decimalSeparator() const;
    // False where the US customary units are the norm ("en_US"); the UK counts as metric.
    bool usesMetricSystem() const;

    icu::Locale icuLocale() const;

private:
    std::string identifier_;
};

}  // namespace pf
