#include "Veltrano/shell/analytics/CrashReportLog.h"

#include <string>

#include "platform/foundation/CrashReporter.h"

namespace app {

namespace {

// The last path component up to its first full stop.
std::string_view crashReportFileName(std::string_view path) {
    if (const std::size_t slash = path.find_last_of('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    return path.substr(0, path.find('.'));
}

}  // namespace

void crashReportLog(std::string_view message, std::string_view filePath, std::string_view function,
                    unsigned lineNumber) {
    // The function exactly as the caller names it, parameter list and all.
    std::string text;
    text.append(crashReportFileName(filePath)).append(".").append(function);
    text.append(" line ").append(std::to_string(lineNumber)).append(" $ ").append(message);
    pf::CrashReporter::shared().log(text);
}

void crashReportLog(std::string_view message, pf::SourceLocation where) {
    // The compiler's signature carries a return type and scopes; the caller's place is named by
    // the bare function.
    crashReportLog(message, where.file_name(), pf::Log::bareFunctionName(where.function_name()), where.line());
}

}  // namespace app
