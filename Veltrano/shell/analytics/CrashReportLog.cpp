#include "Veltrano/shell/analytics/CrashReportLog.h"

#include "platform/foundation/CrashReporter.h"

namespace app {

void crashReportLog(std::string_view message, std::string_view filePath, std::string_view function,
                    unsigned lineNumber) {
    pf::CrashReporter::shared().log(pf::Log::line(message, filePath, function, lineNumber));
}

void crashReportLog(std::string_view message, pf::SourceLocation where) {
    crashReportLog(message, where.file_name(), where.function_name(), where.line());
}

}  // namespace app
