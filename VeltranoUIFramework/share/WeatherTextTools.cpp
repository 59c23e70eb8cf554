/*
 * Turns a place and its observation into one shareable line of text, paired with a web address.
 * The public function settles the unit settings and string bundle, takes the time and weather
 * wording from the local helpers and the temperature and wind from MeteoMapping, then fills one
 * localised pattern with them. Rain and the promotional ending are appended as separate pieces. A
 * missing time or wording becomes empty text and missing figures go on as −9999, so a gap does not
 * stop the line.
 */
#include "VeltranoUIFramework/share/WeatherTextTools.h"

#include <filesystem>

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"

namespace vui {
namespace {

using vbase::MeteoMapping;
using vbase::Number;

constexpr double kMissing = -9999;

Number valueOr(const std::optional<Number>& value) { return value ? *value : Number(kMissing); }

// The strict comparison makes a stored −9999 count as absent, just like an empty optional.
bool present(const std::optional<Number>& value) { return value && value->doubleValue() > kMissing; }

// The bundle's first localisation: the preferred language when the bundle has its tables, else
// English.
std::string firstLocalization(const pf::Bundle& bundle) {
    const std::string preferred = pf::Environment::current().preferredLocalization();
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so that case
    // also ends in English. With "de" preferred, the bundle must hold a directory de.lproj.
    if (!preferred.empty() && std::filesystem::is_directory(bundle.resourcePath() / (preferred + ".lproj"), error)) {
        return preferred;
    }
    return "en";
}

std::string weatherText(const vbase::Location& location, const vbase::Obs& obs, const pf::Bundle& bundle) {
    if (!present(obs.ww()) || !present(obs.n())) return {};
    const std::string language = firstLocalization(bundle);
    const std::optional<std::string> text =
        obs.date() ? MeteoMapping::stringForN(*obs.n(), *obs.ww(), language, *obs.date(), location)
                   : MeteoMapping::stringForN(*obs.n(), *obs.ww(), language, true);
    return text.value_or(std::string());
}

std::string observationTime(const vbase::Location& location, const vbase::Obs& obs) {
    if (!obs.date()) return {};
    pf::DateFormatter formatter;
    const pf::Locale locale = pf::Locale::current();
    formatter.setLocale(locale);
    formatter.setDateFormat(
        pf::DateFormatter::patternForStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::Short, locale));
    // The time is given in the place's own zone; without a zone name, or with one that gives no
    // TimeZone, the formatter keeps its default.
    if (const std::optional<std::string> name = location.timezone()) {
        if (const std::optional<pf::TimeZone> zone = pf::TimeZone::named(*name)) formatter.setTimeZone(*zone);
    }
    return formatter.stringFromDate(*obs.date());
}

}  // namespace

std::vector<WeatherTextTools::ShareItem> WeatherTextTools::weatherTextForSharingLocation(
    const std::shared_ptr<const vbase::Location>& location, const std::shared_ptr<const vbase::Obs>& obs,
    const pf::UserDefaults* defaults, const pf::Bundle* bundle, bool withPromoText, const pf::URL& webSite) {
    if (!location || !obs) return {};
    const pf::UserDefaults& units = defaults ? *defaults : pf::UserDefaults::standardUserDefaults();
    const pf::Bundle& strings = bundle ? *bundle : pf::Bundle::forDeliverable("Veltrano");
    const int temperatureUnit = static_cast<int>(units.integerForKey(vbase::kKeyTemperature));
    const int windUnit = static_cast<int>(units.integerForKey(vbase::kKeyWind));
    const int precipitationUnit = static_cast<int>(units.integerForKey(vbase::kKeyPrecipiration));

    const Number dd = valueOr(obs->dd());
    const Number ff = valueOr(obs->ff());
    const int sector = MeteoMapping::mapWindToSectorWithDir(dd.intValue(), ff.intValue());
    // The arguments fill the six placeholders in order: time, place, weather, temperature, wind
    // sector, wind speed. Changing their order or number means changing the key and its
    // translations too.
    std::string text = pf::format(strings.localizedString("%@ %@: %@ %@. Wind:%@/%@. "), observationTime(*location, *obs),
                                  location->name().value_or(std::string()), weatherText(*location, *obs, strings),
                                  MeteoMapping::formattedTempString(valueOr(obs->tt()), temperatureUnit),
                                  MeteoMapping::windStringForSector(sector),
                                  MeteoMapping::formattedWindString(ff, windUnit));
    // Zero and −9999 both fail this test, so a dry or missing reading adds no rain piece.
    if (const std::optional<Number> rrr = obs->rrr(); rrr && rrr->floatValue() > 0) {
        text += pf::format(strings.localizedString("Rain:%@ "),
                           MeteoMapping::formattedPrecipitationString(*rrr, precipitationUnit));
    }
    if (withPromoText) text += strings.localizedString("- Shared from Veltrano");
    return {text, webSite};
}

}  // namespace vui
