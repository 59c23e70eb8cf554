/*
 * Turns optional weather numbers into display text. Temperature, precipitation and wind look up
 * the user's unit code in the standard defaults and leave the conversion to MeteoMapping, while
 * percentages and sunshine need no unit setting. An empty value is answered with "-" before the
 * number is touched.
 */
#include "VeltranoBaseFramework/data/units/WeatherValueTexts.h"

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/extensions/VeltranoBase.h"
#include "VeltranoBaseFramework/data/records/WeatherRules.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/UserDefaults.h"

namespace vbase {
namespace {

constexpr const char* kMissingText = "-";

bool isMissing(const std::optional<Number>& value) { return !value || value->integerValue() == kMissingValue; }

// With no wind setting stored the code is 0, so wind then reads as a Beaufort number, not in
// knots.
int unitCode(const char* key) {
    return static_cast<int>(pf::UserDefaults::standardUserDefaults().integerForKey(key));
}

}  // namespace

std::string WeatherValueTexts::temperature(const std::optional<Number>& celsius) {
    // Only emptiness is tested here, as formattedTempString itself shows −9999 as "-".
    if (!celsius) return kMissingText;
    return MeteoMapping::formattedTempString(*celsius, unitCode(kKeyTemperature));
}

std::string WeatherValueTexts::precipitation(const std::optional<Number>& mm) {
    if (!mm) return kMissingText;
    return MeteoMapping::formattedPrecipitationString(*mm, unitCode(kKeyPrecipiration));
}

std::string WeatherValueTexts::percent(const std::optional<Number>& percent) {
    if (isMissing(percent)) return kMissingText;
    return pf::format("%1.0f%%", percent->floatValue());
}

std::string WeatherValueTexts::windSpeed(const std::optional<Number>& knots, bool negativeIsMissing) {
    // The missing test has to come first because the sign test dereferences the value.
    if (isMissing(knots) || (negativeIsMissing && knots->doubleValue() < 0)) return kMissingText;
    const float speed = knots->floatValue();
    // Conversion precedes rounding: 10 kn at code 3 is 10 × 0.52 = 5.2 and reads "5".
    return pf::format("%1.0f", static_cast<float>(MeteoMapping::mapKnotsToUnit(unitCode(kKeyWind), speed)));
}

std::string WeatherValueTexts::sunMinutes(const std::optional<Number>& minutes) {
    return minutes ? MeteoMapping::formattedMinString(*minutes, localized("min")) : std::string(kMissingText);
}

std::string WeatherValueTexts::sunAccessible(const std::optional<Number>& sun, const std::string& unitKey) {
    if (!sun) return kMissingText;
    // Built anew for each call, so the suffix for one `unitKey` cannot carry over to another.
    pf::NumberFormatter formatter;
    formatter.setMaximumFractionDigits(1);
    formatter.setMinimumIntegerDigits(1);
    formatter.setPaddingCharacter(" ");
    formatter.setPositiveSuffix(localized(unitKey));
    return formatter.stringFromNumber(sun->doubleValue());
}

std::string WeatherValueTexts::localized(const std::string& key) {
    return pf::Bundle::forDeliverable(VeltranoBase::kDeliverable).localizedString(key);
}

}  // namespace vbase
