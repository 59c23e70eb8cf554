/*
 * Holds the part common to the forecast records. A record's decode hands its reader to readBase,
 * which fills the shared fields or leaves the reason for failure in that reader. The zone is
 * worked out later from the kept "validFrom" text.
 */
#include "SkyglassWidgetExtension/data/records/Forecast.h"

#include "SkyglassWidgetExtension/data/dates/TimeZoneISO8601.h"
#include "SkyglassWidgetExtension/data/records/DateRules.h"
#include "SkyglassWidgetExtension/data/records/DecodingError.h"
#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

bool Forecast::readBase(RecordReader& reader) {
    auto locatedAt = reader.requiredNumbers("locatedAt");
    auto probability = reader.optionalInteger("precipitationProbabilityInPercent");
    // Read twice on purpose: the date is a bare instant, while the text keeps the offset that
    // timeZone() needs.
    auto validFromText = reader.requiredText("validFrom");
    auto validFrom = reader.requiredDate("validFrom", DateRules::internetDateTime);
    auto validUntil = reader.requiredDate("validUntil", DateRules::internetDateTime);
    auto periodText = reader.requiredText("validPeriod");
    if (!reader.ok()) return false;
    auto period = timePeriodFromRawValue(*periodText);
    if (!period) {
        // Stored in the reader, so that the record's decode reports it through reader.error() just
        // like a bad key.
        reader.fail(DecodingError::make(DecodingError::kDataCorrupted, "\"validPeriod\"",
                                        "\"" + *periodText + "\" is no period"));
        return false;
    }
    // Fields are assigned only after the last check, so a failed read leaves them at their
    // defaults.
    locatedAt_ = std::move(*locatedAt);
    precipitationProbability_ = probability;
    validFromText_ = std::move(*validFromText);
    validFrom_ = *validFrom;
    validUntil_ = *validUntil;
    validPeriod_ = *period;
    return true;
}

pf::Result<pf::TimeZone, VeltranoKitError> Forecast::timeZone() const {
    using R = pf::Result<pf::TimeZone, VeltranoKitError>;
    if (auto zone = timeZoneFromISO8601(validFromText_)) return R::success(*zone);
    return R::failure(VeltranoKitError::dateISO8601TimeZoneCanNotBeExtracted);
}

bool Forecast::operator==(const Forecast& other) const {
    // front() and back() are undefined on an empty vector.
    if (locatedAt_.empty() || other.locatedAt_.empty()) return false;
    // Middle position numbers and the precipitation probability take no part: positions [7, 46, 8]
    // and [7, 50, 8] count as the same.
    return locatedAt_.front() == other.locatedAt_.front() && locatedAt_.back() == other.locatedAt_.back() &&
           validFrom_ == other.validFrom_ && validUntil_ == other.validUntil_ && validPeriod_ == other.validPeriod_;
}

}  // namespace widget
