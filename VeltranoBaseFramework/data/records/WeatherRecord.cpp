/*
 * Links stored weather values to typed reads, display texts and the settings notification. Text
 * helpers read the number under a key and pass it to the shared formatters. The first text a
 * record keeps subscribes it to settings changes, each of which calls resetCache; unloading or
 * deleting the record ends the subscription. That state is mutable, since texts are filled from
 * const getters.
 */
#include "VeltranoBaseFramework/data/records/WeatherRecord.h"

#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/units/WeatherValueTexts.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/EntityDescription.h"

namespace vbase {

std::optional<Number> WeatherRecord::number(std::string_view key) const { return Number::fromValue(value(key)); }

void WeatherRecord::setNumber(std::string_view key, const std::optional<Number>& number) {
    setValue(key, number ? number->toValue() : pf::Value());
}

std::optional<pf::Date> WeatherRecord::instant(std::string_view key) const { return dateValue(key); }

void WeatherRecord::setInstant(std::string_view key, const std::optional<pf::Date>& date) {
    setValue(key, date ? pf::Value(*date) : pf::Value());
}

// Given tt = 5 and no td, the result holds tt alone and one line is logged for td.
pf::Dictionary WeatherRecord::dictionaryOf(std::span<const char* const> keys) const {
    pf::Dictionary dict;
    for (const char* key : keys) {
        pf::Value v = value(key);
        if (v.isNull()) {
            pf::Log::write(pf::format("%@ has no %@ for its dictionary form", entity().name(), key));
            continue;
        }
        dict.emplace(key, std::move(v));
    }
    return dict;
}

std::string WeatherRecord::temperatureText(std::string_view key) const {
    return WeatherValueTexts::temperature(number(key));
}

std::string WeatherRecord::precipitationText(std::string_view key) const {
    return WeatherValueTexts::precipitation(number(key));
}

std::string WeatherRecord::percentText(std::string_view key) const { return WeatherValueTexts::percent(number(key)); }

std::string WeatherRecord::windSpeedText(std::string_view key, bool negativeIsMissing) const {
    return WeatherValueTexts::windSpeed(number(key), negativeIsMissing);
}

// The value is always the one under `sun`; `unitKey` only picks the word after it and converts
// nothing, so it must match the record's unit.
std::string WeatherRecord::sunAccessibleText(const std::string& unitKey) const {
    return WeatherValueTexts::sunAccessible(number(WeatherKeys::sun), unitKey);
}

std::string WeatherRecord::localized(const std::string& key) { return WeatherValueTexts::localized(key); }

// A fetched or new record keeps no text yet, so it has nothing to drop when the settings change.
void WeatherRecord::awakeFromFetch() {}

void WeatherRecord::awakeFromInsert() {}

void WeatherRecord::willTurnIntoFault() { stopFollowingSettings(); }

// A text read after willTurnIntoFault would subscribe the record again, so the subscription is
// ended here too. The texts go because they were made from values that are no longer loaded.
void WeatherRecord::didTurnIntoFault() {
    stopFollowingSettings();
    resetCache();
}

void WeatherRecord::prepareForDeletion() {
    stopFollowingSettings();
    resetCache();
}

void WeatherRecord::followSettings() const {
    // `following_` keeps a record with several kept texts down to one subscription.
    if (!keepsTexts_ || following_) return;
    following_ = true;
    // The callback holds the record weakly, so a subscription neither keeps it alive nor reaches
    // it once it is gone.
    std::weak_ptr<const pf::ManagedObject> weak = weak_from_this();
    settingsToken_ = pf::NotificationCenter::defaultCenter().addObserver(
        OVUserDefaultsDidChangeNotification, nullptr, [weak](const pf::Notification&) {
            // followSettings is const and so yields a pointer to const, while resetCache changes
            // the record; hence the cast. A released record gives null here and the callback does
            // nothing.
            auto record = std::const_pointer_cast<pf::ManagedObject>(weak.lock());
            if (auto weather = std::dynamic_pointer_cast<WeatherRecord>(record)) weather->resetCache();
        });
}

void WeatherRecord::stopFollowingSettings() {
    settingsToken_.reset();
    // Without this, a record loaded again would never resubscribe and its texts would outlive a
    // change of unit.
    following_ = false;
}

}  // namespace vbase
