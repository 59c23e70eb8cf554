#include "platform/foundation/DamagedFile.h"

#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

// Plain digits in every locale: the stamp is part of a file name.
std::string stamp() {
    DateFormatter formatter;
    formatter.setLocale(Locale("en_US_POSIX"));
    formatter.setDateFormat("yyyyMMdd-HHmmss");
    formatter.setTimeZone(TimeZone::utc());
    return formatter.stringFromDate(Date::now());
}

fs::path asidePath(const fs::path& file) {
    const std::string base = file.stem().string() + ".corrupt-" + stamp();
    const std::string extension = file.extension().string();
    fs::path candidate = file.parent_path() / (base + extension);
    for (int n = 2; FileManager::defaultManager().fileExists(candidate); ++n)
        candidate = file.parent_path() / (base + "-" + std::to_string(n) + extension);
    return candidate;
}

}  // namespace

std::optional<fs::path> DamagedFile::keepAside(const fs::path& file, std::string_view what, std::string_view why,
                                               SourceLocation where) {
    std::string found(what);
    found += " does not read";
    if (!why.empty()) found.append(" (").append(why).append(")");
    FileManager& files = FileManager::defaultManager();
    // A folder in the file's place holds nothing of the file's to keep; the writes that follow
    // say that they fail.
    if (files.isDirectory(file)) {
        Log::notice(found + "; it is a folder and stays", where);
        return std::nullopt;
    }
    const fs::path aside = asidePath(file);
    if (const Error error = files.moveItem(file, aside)) {
        Log::notice(found + " and could not be moved aside: " + error.localizedDescription(), where);
        return std::nullopt;
    }
    Log::notice(found + "; kept as " + aside.filename().string(), where);
    return aside;
}

}  // namespace pf
