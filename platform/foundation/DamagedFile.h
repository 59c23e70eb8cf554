#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/foundation/Log.h"

namespace pf {

// A stored file that does not read is kept beside itself for whoever looks into it, rather than
// overwritten by the next write: "<stem>.corrupt-<yyyyMMdd-HHmmss><extension>" in UTC, with "-2",
// "-3"… after the time when that name is taken. What it held is lost to the running program, so
// a notice, which whoever runs the program sees as well, says where it went.
class DamagedFile {
public:
    DamagedFile() = delete;

    // `what` names the file in the notice ("The settings file"), `why` (when given) what was
    // wrong with it; the notice names `where` as the place that found it. Answers where the file
    // went; none when it could not be moved, or is a folder, which stays where it is.
    static std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string_view what,
                                                          std::string_view why = {},
                                                          SourceLocation where = SourceLocation::current());
};

}  // namespace pf
