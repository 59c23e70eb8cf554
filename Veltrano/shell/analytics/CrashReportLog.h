#pragma once

#include <string_view>

#include "platform/foundation/Log.h"

namespace app {

// Hands "<file>.<function> line <N> $ <message>" to the crash reporter's log, the function as
// given. The message is the line's only argument, never a format, so "%d" in it stays as written.
void crashReportLog(std::string_view message, std::string_view filePath, std::string_view function,
                    unsigned lineNumber);
// The same for the caller's own place in the source.
void crashReportLog(std::string_view message, pf::SourceLocation where = pf::SourceLocation::current());

}  // namespace app
