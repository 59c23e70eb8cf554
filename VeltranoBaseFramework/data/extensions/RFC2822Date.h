#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

namespace vbase {

// Mail-style dates such as "Tue, 10 Jun 2003 04:00:00 +0000", as the content feeds' "Expires"
// headers carry them.

// Shared for the life of the process; safe to use from several threads.
pf::DateFormatter& rfc2822Formatter();
// None when the text does not match "EEE, dd MMM yyyy HH:mm:ss ZZ".
std::optional<pf::Date> dateFromRFC2822(std::string_view text);

}  // namespace vbase
