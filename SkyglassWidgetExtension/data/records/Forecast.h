#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/network/WidgetErrors.h"
#include "SkyglassWidgetExtension/data/records/TimePeriod.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/reactive/Result.h"

namespace widget {

class RecordReader;

// What every forecast record holds, whatever its period. Records are made only by decoding and
// never change, so the lists share them freely between threads.
class Forecast {
public:
    virtual ~Forecast() = default;

    // The position as the service returns it.
    const std::vector<double>& locatedAt() const { return locatedAt_; }
    // "validFrom" exactly as received: its clock time and offset are those of the asked zone.
    const std::string& validFromText() const { return validFromText_; }
    pf::Date validFrom() const { return validFrom_; }
    pf::Date validUntil() const { return validUntil_; }
    TimePeriod validPeriod() const { return validPeriod_; }
    // "precipitationProbabilityInPercent".
    std::optional<std::int64_t> precipitationProbability() const { return precipitationProbability_; }

    // The fixed-offset zone of the offset in validFromText.
    pf::Result<pf::TimeZone, VeltranoKitError> timeZone() const;

    // Equal by the first and last position numbers, the two instants and the period; a record
    // with an empty position equals nothing.
    bool operator==(const Forecast& other) const;

protected:
    Forecast() = default;
    // Reads the base keys; false when one failed (the reader holds why).
    bool readBase(RecordReader& reader);

private:
    std::vector<double> locatedAt_;
    std::string validFromText_;
    pf::Date validFrom_;
    pf::Date validUntil_;
    TimePeriod validPeriod_ = TimePeriod::zeroSeconds;
    std::optional<std::int64_t> precipitationProbability_;
};

}  // namespace widget
