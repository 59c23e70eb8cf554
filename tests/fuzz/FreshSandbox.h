#pragma once

// A sandbox of its own for each input, for the targets whose code under test reads its files
// once per sandbox (the per-sandbox instances keep what they read); the sandbox before is removed.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/foundation/Environment.h"

namespace freshsandbox {

inline std::filesystem::path enter(const char* name) {
    static const std::filesystem::path base =
        std::filesystem::temp_directory_path() / (std::string("veltrano-") + name + "-fuzz-" + std::to_string(::getpid()));
    static std::uint64_t count = 0;
    std::error_code ignored;
    std::filesystem::remove_all(base / std::to_string(count), ignored);
    const std::filesystem::path sandbox = base / std::to_string(++count);
    std::filesystem::create_directories(sandbox);
    pf::Environment::current().setSandboxRoot(sandbox);
    return sandbox;
}

}  // namespace freshsandbox
