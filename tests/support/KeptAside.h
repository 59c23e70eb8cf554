#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// Where a damaged file was kept aside ("<stem>.corrupt-<time><extension>"); none when nothing of
// the kind lies beside it. The time is the clock's, so tests look the name up.
inline std::optional<std::filesystem::path> keptAside(const std::filesystem::path& file) {
    const std::string prefix = file.stem().string() + ".corrupt-";
    const std::string extension = file.extension().string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(extension)) return entry.path();
    }
    return std::nullopt;
}

}  // namespace testsupport
