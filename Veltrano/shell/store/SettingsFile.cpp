#include "Veltrano/shell/store/SettingsFile.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/TimeZone.h"

namespace app {

namespace {

std::string stamp() {
    pf::DateFormatter formatter;
    formatter.setDateFormat("yyyyMMdd-HHmmss");
    formatter.setTimeZone(pf::TimeZone::utc());
    return formatter.stringFromDate(pf::Environment::current().clock().now());
}

}  // namespace

std::optional<pf::Dictionary> SettingsFile::parse() const {
    pf::Error error;
    auto value = pf::PropertyList::readFile(path_, &error);
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

std::filesystem::path SettingsFile::asidePath() const {
    const auto folder = path_.parent_path();
    const std::string base = "settings.corrupt-" + stamp();
    auto candidate = folder / (base + ".plist");
    for (int n = 2; std::filesystem::exists(candidate); ++n) {
        candidate = folder / (base + "-" + std::to_string(n) + ".plist");
    }
    return candidate;
}

bool SettingsFile::setAsideIfCorrupt() const {
    auto& files = pf::FileManager::defaultManager();
    if (!files.fileExists(path_) || parse()) return false;
    const auto aside = asidePath();
    if (const pf::Error error = files.moveItem(path_, aside)) {
        pf::Log::notice("The settings file does not read and could not be moved aside: " + error.localizedDescription());
        return false;
    }
    pf::Log::notice("The settings file does not read; kept as " + aside.filename().string());
    return true;
}

bool SettingsFile::copyIfMissing(const std::optional<std::filesystem::path>& bundled) const {
    auto& files = pf::FileManager::defaultManager();
    if (files.fileExists(path_)) return true;
    if (!bundled) return false;
    files.createDirectory(path_.parent_path());
    return !files.copyItem(*bundled, path_);
}

bool SettingsFile::copyResourceIfMissing(const std::optional<std::filesystem::path>& bundled,
                                         const std::filesystem::path& folder) {
    if (!bundled) return false;
    return SettingsFile(folder / bundled->filename()).copyIfMissing(bundled);
}

std::optional<pf::Dictionary> SettingsFile::read() const {
    if (auto settings = parse()) return settings;
    setAsideIfCorrupt();
    return std::nullopt;
}

bool SettingsFile::write(const pf::Dictionary& settings) const {
    pf::Error error;
    return pf::PropertyList::writeFile(path_, pf::Value(settings), pf::PropertyList::Format::XML, &error);
}

}  // namespace app
