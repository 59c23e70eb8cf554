#pragma once

#include <filesystem>
#include <optional>

#include "VeltranoBaseFramework/data/protocols/OVServiceDelegate.h"

namespace vbase {

// The host of the warning service.
class OVAlertServiceDelegate : public virtual OVServiceDelegate {
public:
    // The warning configuration file the warning lists are filtered by; an empty path when the
    // host implements the question but has no such file.
    virtual std::optional<std::filesystem::path> configURLForService(const pf::Object& /*service*/) {
        return std::nullopt;
    }
};

}  // namespace vbase
