/*
 * Answers questions about a locale by passing its stored identifier to ICU on each call. Nothing
 * is cached, and the identifier is not checked when the object is made; where ICU reports a
 * failure, a default is returned instead.
 */
#include "platform/foundation/Locale.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/ulocdata.h>

#include "platform/foundation/Environment.h"

namespace pf {

Locale::Locale(std::string identifier) : identifier_(std::move(identifier)) {}

Locale Locale::current() { return Locale(Environment::current().localeIdentifier()); }

icu::Locale Locale::icuLocale() const { return icu::Locale::createFromName(identifier_.c_str()); }

std::string Locale::languageCode() const { return icuLocale().getLanguage(); }

std::string Locale::decimalSeparator() const {
    // ICU functions do nothing when the status they receive already holds a failure, so it must
    // start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(icuLocale(), status);
    if (U_FAILURE(status)) return ".";
    std::string out;
    symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(out);
    return out;
}

bool Locale::usesMetricSystem() const {
    UErrorCode status = U_ZERO_ERROR;
    const UMeasurementSystem system = ulocdata_getMeasurementSystem(identifier_.c_str(), &status);
    if (U_FAILURE(status)) return true;
    // ICU has a separate UK system, so a comparison with UMS_SI would wrongly make "en_GB"
    // non-metric.
    return system != UMS_US;
}

}  // namespace pf
