#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/DayFields.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/records/WeatherRecord.h"

namespace vbase {

// A stored forecast day with its night values; display texts and the weekend test are made once
// per record (and change of settings).
class WSDay : public DayFields<WeatherRecord> {
public:
    WSDay() : DayFields(true) {}

    const std::string& formattedTx() const;
    const std::string& formattedTn() const;
    const std::string& formattedPrrr() const;
    const std::string& formattedRrr() const;
    const std::string& formattedSun() const;
    // "-" for any negative speed.
    const std::string& formattedSimpleWindSpeed() const;
    const std::string& formattedSimpleWindMaxSpeed() const;
    // Formatted at every read.
    std::string formattedSunAccessible() const;
    void setFormattedTx(std::string text) { keepText(formattedTx_, std::move(text)); }
    void setFormattedTn(std::string text) { keepText(formattedTn_, std::move(text)); }
    void setFormattedPrrr(std::string text) { keepText(formattedPrrr_, std::move(text)); }
    void setFormattedRrr(std::string text) { keepText(formattedRrr_, std::move(text)); }
    void setFormattedSun(std::string text) { keepText(formattedSun_, std::move(text)); }
    void setFormattedSimpleWindSpeed(std::string text) { keepText(formattedSimpleWindSpeed_, std::move(text)); }
    void setFormattedSimpleWindMaxSpeed(std::string text) { keepText(formattedSimpleWindMaxSpeed_, std::move(text)); }

    // Saturday or Sunday in UTC, whatever the location's zone.
    bool isWeekend() const;
    bool weekendSet() const { return weekendSet_; }

    void resetCache() override;
    // Numbers and instants under the weather keys (not `sun`, `uvi`, `uvic`, `expires`).
    pf::Dictionary asDict() const;

private:
    mutable std::string formattedTx_;
    mutable std::string formattedTn_;
    mutable std::string formattedPrrr_;
    mutable std::string formattedRrr_;
    mutable std::string formattedSun_;
    mutable std::string formattedSimpleWindSpeed_;
    mutable std::string formattedSimpleWindMaxSpeed_;
    mutable bool weekendSet_ = false;
    mutable bool isWeekend_ = false;
};

}  // namespace vbase
