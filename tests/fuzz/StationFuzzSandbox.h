#pragma once

// A sandbox of its own for the station fuzz targets: the station records and the keychain are
// real files under it.
#include <unistd.h>

#include <filesystem>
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

}  // namespace stationfuzz
