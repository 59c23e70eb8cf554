#pragma once

#include <optional>

#include "VeltranoBaseFramework/data/records/DayFields.h"
#include "VeltranoBaseFramework/data/records/PlainWeatherRecord.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"

namespace vbase {

// A plain copy of a stored forecast day, readable on any thread; it keeps no texts. Made from a
// store day's dictionary form it has no `sun`, `uvi`, `uvic` or `expires`, which that form leaves out.
class DayWrapper : public virtual pf::Object, public DayFields<PlainWeatherRecord> {
public:
    // The members from the entries under their keys (`initWithDict:`).
    explicit DayWrapper(const pf::Dictionary& dict);
};

}  // namespace vbase
