#pragma once

#include <filesystem>
#include <string>

namespace pf {

// A stored file that could not be read is kept for inspection rather than overwritten: it moves
// beside itself, under a name no later write takes, with one log line that names only the files.
class CorruptFile {
public:
    CorruptFile() = delete;

    // `what` names the file's role in the log line ("Keychain file"). Answers where it went
    // (empty when it could not be moved).
    static std::filesystem::path moveAside(const std::filesystem::path& file, const std::string& what);
};

}  // namespace pf
