#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/ObsFields.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/records/WeatherRecord.h"

namespace vbase {

// A stored observation of one location. Its display texts are formatted once and kept until
// the settings change; the daylight flag is decided and set by the screen that needs it.
class WSObs : public ObsFields<WeatherRecord> {
public:
    WSObs() : ObsFields(true) {}

    // Beside the observation's values: when it should be downloaded again.
    std::optional<pf::Date> expires() const { return instant(WeatherKeys::expires); }
    void setExpires(std::optional<pf::Date> v) { setInstant(WeatherKeys::expires, v); }

    // Kept display texts, in the units set when they were first read.
    const std::string& formattedTt() const;
    const std::string& formattedRrr() const;
    const std::string& formattedSimpleWindSpeed() const;
    void setFormattedTt(std::string text) { keepText(formattedTt_, std::move(text)); }
    void setFormattedRrr(std::string text) { keepText(formattedRrr_, std::move(text)); }
    void setFormattedSimpleWindSpeed(std::string text) { keepText(formattedSimpleWindSpeed_, std::move(text)); }

    bool daylightSet() const { return daylightSet_; }
    void setDaylightSet(bool set) {
        daylightSet_ = set;
        if (set) followSettings();
    }
    bool isDaylight() const { return isDaylight_; }
    void setIsDaylight(bool daylight) { isDaylight_ = daylight; }

    void resetCache() override;

    // Numbers and instants under the weather keys (not `expires`).
    pf::Dictionary asDict() const;
    // The dictionary form with its instants as seconds since 1970, pretty-printed JSON.
    std::string toJson() const;
    // Takes over the observation `dict` (in the JSON form) when it is newer than this one.
    void setJsonDict(const pf::Dictionary& dict);

private:
    mutable std::string formattedTt_;
    mutable std::string formattedRrr_;
    mutable std::string formattedSimpleWindSpeed_;
    bool daylightSet_ = false;
    bool isDaylight_ = false;
};

}  // namespace vbase
