#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The JSON form of an observation, which the application hands to its companions: the
// dictionary form with `date` and `insertDtg` as seconds since 1970. Shared by the stored and
// the plain observation.
class ObservationJSON {
public:
    ObservationJSON() = delete;

    // Pretty-printed JSON of `dictForm` (the 14 keys of an observation's dictionary form).
    static std::string write(pf::Dictionary dictForm);
    // The values to take over from `json` when its `date` is later than `current` (none counts
    // as 0): `date` and `insertDtg` as instants, the other keys of the dictionary form as they
    // are, null for each one absent. None when `json` is not newer.
    static std::optional<pf::Dictionary> newerValues(const std::optional<pf::Date>& current, const pf::Dictionary& json);
};

}  // namespace vbase
