/*
 * Finds a location's time zone and prepares date formatters with it, taking the locale from the
 * current environment.
 */
#include "tools/host/LocalTime.h"

#include <optional>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Locale.h"

namespace host {

pf::TimeZone LocalTime::zoneOf(const vbase::LocationResult& location) {
    // A location without a zone name goes through the same lookup as an unknown name, so one
    // fallback serves both.
    const std::optional<pf::TimeZone> named = pf::TimeZone::named(location.timezone().value_or(""));
    return named ? *named : pf::TimeZone::defaultTimeZone();
}

void LocalTime::configure(pf::DateFormatter& formatter, const char* pattern, const pf::TimeZone& zone) {
    formatter.setLocale(pf::Locale(pf::Environment::current().localeIdentifier()));
    formatter.setTimeZone(zone);
    formatter.setDateFormat(pattern);
}

}  // namespace host
