#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Value.h"

namespace vbase {
class LocationResult;
}

namespace app {

// The dictionary form of a location, or none when it has no name or coordinate.
std::optional<pf::Dictionary> dictionaryForm(const vbase::LocationResult* location);
// A valid location that also has a dictionary form, so every mirror can carry it.
bool isUsableLocation(const vbase::LocationResult* location);
// A location read from a stored value; none, with a log line naming `what`, when it is no dictionary.
std::shared_ptr<vbase::LocationResult> locationFromValue(const pf::Value& value, const char* what);

}  // namespace app
