/*
 * Adds kept display texts to the stored fields of a forecast hour. A getter formats on first read,
 * a setter puts in a ready text instead, and either way the record then follows the settings until
 * it is unloaded.
 */
#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/HourFields.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/records/WeatherRecord.h"

namespace vbase {

// A stored forecast hour (one step ending at `date`); display texts kept like an observation's.
class WSHour : public HourFields<WeatherRecord> {
public:
    // True lets the record subscribe to settings changes, which it does only once a text is kept.
    WSHour() : HourFields(true) {}

    const std::string& formattedTt() const;
    const std::string& formattedPrrr() const;
    const std::string& formattedRrr() const;
    const std::string& formattedSun() const;
    const std::string& formattedSimpleWindSpeed() const;
    // Formatted at every read.
    std::string formattedSunAccessible() const;
    // A text set here is dropped by resetCache like a computed one, and an empty text makes the
    // next read compute it.
    void setFormattedTt(std::string text) { keepText(formattedTt_, std::move(text)); }
    void setFormattedPrrr(std::string text) { keepText(formattedPrrr_, std::move(text)); }
    void setFormattedRrr(std::string text) { keepText(formattedRrr_, std::move(text)); }
    void setFormattedSun(std::string text) { keepText(formattedSun_, std::move(text)); }
    void setFormattedSimpleWindSpeed(std::string text) { keepText(formattedSimpleWindSpeed_, std::move(text)); }

    void resetCache() override;
    pf::Dictionary asDict() const override;

private:
    // Mutable because the const getters fill these on first read.
    mutable std::string formattedTt_;
    mutable std::string formattedPrrr_;
    mutable std::string formattedRrr_;
    mutable std::string formattedSun_;
    mutable std::string formattedSimpleWindSpeed_;
};

}  // namespace vbase
