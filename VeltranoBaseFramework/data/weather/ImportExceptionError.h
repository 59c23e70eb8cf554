#pragma once

#include <exception>
#include <string>

#include "platform/foundation/Error.h"

namespace vbase {

// How a raised exception reads in an import's error: the reason of ours, the message of other
// standard exceptions, "unknown exception" for anything else.
std::string importExceptionDescription(const std::exception_ptr& raised);

// The error an import reports instead of letting an exception leave its queue: domain
// "de.orvenna.WeatherService", code -9999, "desc" telling what was raised.
pf::Error importExceptionError(const std::string& description);

}  // namespace vbase
