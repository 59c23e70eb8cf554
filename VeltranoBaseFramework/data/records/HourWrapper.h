#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/HourFields.h"
#include "VeltranoBaseFramework/data/records/KeptTexts.h"
#include "VeltranoBaseFramework/data/records/PlainWeatherRecord.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"

namespace vbase {

// A plain copy of a stored forecast hour, readable on any thread, with the store record's
// display texts (kept until the settings change).
class HourWrapper : public virtual pf::Object, public HourFields<PlainWeatherRecord> {
public:
    // The members from the entries under their keys (`initWithDict:`).
    explicit HourWrapper(const pf::Dictionary& dict);

    std::string formattedTt() const;
    std::string formattedPrrr() const;
    std::string formattedRrr() const;
    std::string formattedSun() const;
    std::string formattedSimpleWindSpeed() const;

    void resetCache() { texts_.reset(); }
    pf::Dictionary asDict() const override;

private:
    KeptTexts texts_;
};

}  // namespace vbase
