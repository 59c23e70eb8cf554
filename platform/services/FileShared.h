#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace pf {

// The one instance of T for `file`, made by T(file) on first use and kept for the process: every
// user of one file shares its state and its lock, as the user defaults do.
template <class T>
T& fileShared(const std::filesystem::path& file) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<T>> instances;
    std::lock_guard lock(mutex);
    auto& slot = instances[file];
    if (!slot) slot = std::make_unique<T>(file);
    return *slot;
}

}  // namespace pf
