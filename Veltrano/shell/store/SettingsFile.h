#pragma once

#include <filesystem>
#include <optional>

#include "platform/foundation/Value.h"

namespace app {

// The settings file "settings.plist" in the documents folder and its delivered copy. A file that
// does not read as a property-list dictionary is moved aside ("settings.corrupt-<date>.plist")
// with a log line and counts as missing, so no later write overwrites what the user had.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    // Moves an unreadable file aside; true when it did.
    bool setAsideIfCorrupt() const;
    // Copies `bundled` to the file's place when nothing is there; true when the file then exists.
    bool copyIfMissing(const std::optional<std::filesystem::path>& bundled) const;
    // The file's dictionary; none (and the file set aside) when it does not read.
    std::optional<pf::Dictionary> read() const;
    // Written atomically; false when that failed.
    bool write(const pf::Dictionary& settings) const;

    // Copies `bundled` into `folder` under its own name unless a file of that name is there.
    static bool copyResourceIfMissing(const std::optional<std::filesystem::path>& bundled,
                                      const std::filesystem::path& folder);

private:
    std::optional<pf::Dictionary> parse() const;

    std::filesystem::path path_;
};

}  // namespace app
