#pragma once

// A sandbox of its own for the station fuzz targets: the station records and the keychain are
// real files under it.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/foundation/Environment.h"

namespace stationfuzz {

inline void enterSandbox(const char* name) {
    static const bool entered = [name] {
        auto folder = std::filesystem::temp_directory_path() /
                      (std::string("veltrano-") + name + "-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(folder);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        return true;
    }();
    (void)entered;
}

// The answer's status picked by one byte: 200 below 200 (the seeds' JSON starts there), else a
// redirect, refusal or server failure.
inline int statusOf(std::uint8_t byte) {
    static constexpr int kOthers[] = {204, 301, 302, 304, 307, 400, 401, 403, 404, 409, 429, 500, 502, 503, 504, 599};
    if (byte < 200) return 200;
    return kOthers[(byte - 200) % std::size(kOthers)];
}

}  // namespace stationfuzz
