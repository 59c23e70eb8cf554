#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/KeptTexts.h"
#include "VeltranoBaseFramework/data/records/ObsFields.h"
#include "VeltranoBaseFramework/data/records/PlainWeatherRecord.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace vbase {

// A plain copy of a stored observation: the same values under the same keys, readable on any
// thread, with the display texts of the store record, its JSON form and a keyed archive of its
// 14 values (texts and flags are not archived).
class ObsWrapper : public virtual pf::Object, public ObsFields<PlainWeatherRecord>, public pf::Coding {
public:
    static constexpr const char* kClassName = "ObsWrapper";
    static bool supportsSecureCoding() { return true; }

    ObsWrapper();
    // The members from the entries under their keys (`initWithDict:`).
    explicit ObsWrapper(const pf::Dictionary& dict);
    // `initWithCoder:`.
    explicit ObsWrapper(pf::KeyedUnarchiver& coder);

    // Kept display texts, in the units set when they were first read.
    std::string formattedTt() const;
    std::string formattedRrr() const;
    std::string formattedSimpleWindSpeed() const;

    bool daylightSet() const { return texts_.flag(); }
    void setDaylightSet(bool set) { texts_.setFlag(set); }
    bool isDaylight() const { return isDaylight_; }
    void setIsDaylight(bool daylight) { isDaylight_ = daylight; }

    // Empties the texts and clears daylightSet.
    void resetCache() { texts_.reset(); }

    pf::Dictionary asDict() const;
    std::string toJson() const;
    // Takes over the observation `dict` (in the JSON form) when it is newer than this one.
    void setJsonDict(const pf::Dictionary& dict);

    std::string className() const override { return kClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

private:
    KeptTexts texts_;
    bool isDaylight_ = false;
};

}  // namespace vbase
