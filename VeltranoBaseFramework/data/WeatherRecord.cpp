/*
 * Turns the raw attributes of a stored weather record into numbers, dates and display texts. A
 * text method reads its attribute by key, answers "-" when the value is missing and formats it
 * otherwise; temperature, precipitation and wind go through MeteoMapping with the unit code from
 * the user defaults. A record that keeps its texts watches the defaults from fetch or insert on
 * and empties its cache when they change, until it turns into a fault or is deleted.
 */
#include "VeltranoBaseFramework/data/WeatherRecord.h"

#include "VeltranoBaseFramework/data/MeteoMapping.h"
#include "VeltranoBaseFramework/data/WeatherKeys.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/EntityDescription.h"

namespace vbase {
namespace {

constexpr const char* kMissingText = "-";
constexpr std::int64_t kMissingValue = -9999;

// The empty optional is tested first because the comparison dereferences it. An absent number and
// a stored -9999 both count as missing.
bool isMissing(const std::optional<Number>& value) { return !value || value->integerValue() == kMissingValue; }

int unitCode(const char* key) {
    return static_cast<int>(pf::UserDefaults::standardUserDefaults().integerForKey(key));
}

}  // namespace

std::optional<Number> WeatherRecord::number(std::string_view key) const { return Number::fromValue(value(key)); }

// An empty optional is written as a null value, so it overwrites what was stored instead of
// leaving it.
void WeatherRecord::setNumber(std::string_view key, const std::optional<Number>& number) {
    setValue(key, number ? number->toValue() : pf::Value());
}

std::optional<pf::Date> WeatherRecord::instant(std::string_view key) const { return dateValue(key); }

void WeatherRecord::setInstant(std::string_view key, const std::optional<pf::Date>& date) {
    setValue(key, date ? pf::Value(*date) : pf::Value());
}

pf::Dictionary WeatherRecord::dictionaryOf(std::initializer_list<const char*> keys) const {
    pf::Dictionary dict;
    for (const char* key : keys) {
        pf::Value v = value(key);
        // A null attribute is logged and left out, so whoever reads the dictionary must expect the
        // key to be absent.
        if (v.isNull()) {
            pf::Log::write(pf::format("%@ has no %@ for its dictionary form", entity().name(), key));
            continue;
        }
        dict.emplace(key, std::move(v));
    }
    return dict;
}

std::string WeatherRecord::temperatureText(std::string_view key) const {
    const std::optional<Number> celsius = number(key);
    if (!celsius) return kMissingText;
    return MeteoMapping::formattedTempString(*celsius, unitCode(kKeyTemperature));
}

std::string WeatherRecord::precipitationText(std::string_view key) const {
    const std::optional<Number> mm = number(key);
    if (!mm) return kMissingText;
    return MeteoMapping::formattedPrecipitationString(*mm, unitCode(kKeyPrecipiration));
}

std::string WeatherRecord::percentText(std::string_view key) const {
    const std::optional<Number> percent = number(key);
    if (isMissing(percent)) return kMissingText;
    // Rounds to a whole number: 45.6 gives "46%".
    return pf::format("%1.0f%%", percent->floatValue());
}

std::string WeatherRecord::windSpeedText(std::string_view key, bool negativeIsMissing) const {
    const std::optional<Number> knots = number(key);
    // With negativeIsMissing a speed of -1 gives "-"; without it -1 is converted and printed like
    // other speeds. 0 counts as a real speed in both cases.
    if (isMissing(knots) || (negativeIsMissing && knots->doubleValue() < 0)) return kMissingText;
    const float speed = knots->floatValue();
    return pf::format("%1.0f", static_cast<float>(MeteoMapping::mapKnotsToUnit(unitCode(kKeyWind), speed)));
}

std::string WeatherRecord::sunAccessibleText(const std::string& unitKey) const {
    const std::optional<Number> sun = number(WeatherKeys::sun);
    if (!sun) return kMissingText;
    pf::NumberFormatter formatter;
    // At most one decimal and at least one digit before it, so 0.5 keeps its leading zero and 7
    // gets no decimal.
    formatter.setMaximumFractionDigits(1);
    formatter.setMinimumIntegerDigits(1);
    formatter.setPaddingCharacter(" ");
    formatter.setPositiveSuffix(localized(unitKey));
    return formatter.stringFromNumber(sun->doubleValue());
}

std::string WeatherRecord::localized(const std::string& key) {
    return pf::Bundle::forDeliverable("VeltranoBaseFramework").localizedString(key);
}

void WeatherRecord::awakeFromFetch() { followSettings(); }

void WeatherRecord::awakeFromInsert() { followSettings(); }

void WeatherRecord::willTurnIntoFault() { settingsToken_.reset(); }

void WeatherRecord::didTurnIntoFault() {
    settingsToken_.reset();
    resetCache();
}

void WeatherRecord::prepareForDeletion() {
    settingsToken_.reset();
    resetCache();
}

void WeatherRecord::followSettings() {
    if (!keepsTexts_) return;
    // Held weakly, so the subscription does not keep the record alive and a notice after its end
    // does nothing. The pointer is typed as the base ManagedObject, hence the cast in the handler.
    std::weak_ptr<pf::ManagedObject> weak = weak_from_this();
    settingsToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        OVUserDefaultsDidChangeNotification, nullptr, [weak](const pf::Notification&) {
            if (auto record = std::dynamic_pointer_cast<WeatherRecord>(weak.lock())) record->resetCache();
        });
}

}  // namespace vbase
