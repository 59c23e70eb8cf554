/*
 * Gives the forecast screens their strings, unit indexes and time zones through static helpers
 * that keep no state of their own. Each call reads the bundle, the user defaults or the location
 * afresh, so a changed setting shows at the next call.
 */
#include "Veltrano/shell/interface/ForecastTexts.h"

#include "VeltranoBaseFramework/data/location/Location.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace app {

std::string ForecastTexts::localized(const std::string& key) {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    // The forecast screens' own table first, then the application's.
    std::string text = bundle.localizedString(key, "Forecast");
    // A lookup that hands back the key itself counts as a miss, and the default table is tried
    // then.
    return text != key ? text : bundle.localizedString(key);
}

std::string ForecastTexts::language() { return pf::Environment::current().preferredLocalization(); }

int ForecastTexts::unit(const char* key) {
    return static_cast<int>(pf::UserDefaults::standardUserDefaults().integerForKey(key));
}

std::optional<pf::TimeZone> ForecastTexts::zoneOf(const vbase::Location& location) {
    const auto name = location.timezone();
    if (!name || name->empty()) return std::nullopt;
    return pf::TimeZone::named(*name);
}

int ForecastTexts::offsetOf(const vbase::Location& location, double date) {
    // The offset is taken at the given date, so daylight saving follows that date: Berlin gives
    // 3600 in January and 7200 in July.
    return zoneOf(location).value_or(pf::TimeZone::defaultTimeZone()).secondsFromGMT(pf::Date(date));
}

double ForecastTexts::value(const std::optional<vbase::Number>& number) {
    return number ? number->doubleValue() : kMissingValue;
}

std::string ForecastTexts::capitalizedWords(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    // The root locale keeps the result independent of the device's language; Turkish rules would
    // give a leading "i" a dotted capital.
    unicode.toTitle(nullptr, icu::Locale::getRoot());
    std::string out;
    return unicode.toUTF8String(out);
}

}  // namespace app
