/*
 * Reads, writes and seeds a property-list file, treating one that does not parse as a dictionary
 * as damaged. Reading moves such a file away, which frees its place for a delivered copy or a new
 * write.
 */
#include "Veltrano/shell/store/SettingsFile.h"

#include "platform/foundation/DamagedFile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"

namespace app {

std::optional<pf::Dictionary> SettingsFile::parse() const {
    pf::Error error;
    auto value = pf::PropertyList::readFile(path_, &error);
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

bool SettingsFile::setAsideIfCorrupt() const {
    // A missing file also fails to parse, so existence is tested first to tell it from a damaged
    // one.
    if (!pf::FileManager::defaultManager().fileExists(path_) || parse()) return false;
    return pf::DamagedFile::keepAside(path_, "The settings file").has_value();
}

bool SettingsFile::copyIfMissing(const std::optional<std::filesystem::path>& bundled) const {
    auto& files = pf::FileManager::defaultManager();
    // The content is not looked at: a damaged file also counts as present. Call read() or
    // setAsideIfCorrupt() first if the delivered copy should replace it.
    if (files.fileExists(path_)) return true;
    if (!bundled) return false;
    files.createDirectory(path_.parent_path());
    // copyItem hands back an error on failure, so an empty result means success.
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
