#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Value.h"
#include "platform/store/ManagedObject.h"

namespace vbase {

// Posted on the main thread after the user changed a setting, such as a unit.
inline constexpr const char* OVUserDefaultsDidChangeNotification = "OVUserDefaultsDidChangeNotification";

// What the weather store's records share: typed access to their stored values, the display
// texts in the user's units, and — for records that keep texts — the settings subscription
// that drops those texts while the record is loaded.
class WeatherRecord : public pf::ManagedObject {
public:
    // Empties every kept text; the next read formats with the units set then.
    virtual void resetCache() {}

protected:
    explicit WeatherRecord(bool keepsTexts) : keepsTexts_(keepsTexts) {}

    std::optional<Number> number(std::string_view key) const;
    void setNumber(std::string_view key, const std::optional<Number>& value);
    std::optional<pf::Date> instant(std::string_view key) const;
    void setInstant(std::string_view key, const std::optional<pf::Date>& value);
    // The stored values under `keys`; a record lacking one cannot give a complete form, so the
    // key is left out with a log line.
    pf::Dictionary dictionaryOf(std::span<const char* const> keys) const;
    pf::Dictionary dictionaryOf(std::initializer_list<const char*> keys) const {
        return dictionaryOf(std::span<const char* const>(keys.begin(), keys.size()));
    }

    // Returns `cache`, first filling it through `compute` when it is empty.
    template <class Compute>
    const std::string& cached(std::string& cache, Compute&& compute) const {
        if (cache.empty()) {
            cache = compute();
            followSettings();
        }
        return cache;
    }
    // Keeps `text` in `cache` until the settings change.
    void keepText(std::string& cache, std::string text) {
        cache = std::move(text);
        followSettings();
    }
    // A record follows the settings from its first kept text on: most fetched records are read
    // for their numbers and never keep a text, and subscribing each costs more than reading it.
    void followSettings() const;

    // The display texts, each of the value under `key`.
    std::string temperatureText(std::string_view key) const;
    std::string precipitationText(std::string_view key) const;
    std::string percentText(std::string_view key) const;
    // Any negative speed reads "-" with `negativeIsMissing`, otherwise only −9999 does.
    std::string windSpeedText(std::string_view key, bool negativeIsMissing) const;
    // Sunshine for a screen reader, with the localised `unitKey` ("minutes", "hours") after it.
    std::string sunAccessibleText(const std::string& unitKey) const;
    static std::string localized(const std::string& key);

    void awakeFromFetch() override;
    void awakeFromInsert() override;
    void willTurnIntoFault() override;
    void didTurnIntoFault() override;
    void prepareForDeletion() override;

private:
    void stopFollowingSettings();

    const bool keepsTexts_;
    mutable pf::NotificationToken settingsToken_;
    mutable bool following_ = false;
};

}  // namespace vbase
