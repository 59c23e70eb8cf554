#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/foundation/URL.h"

namespace vbase {

// Finds resources in the base framework's own bundle (its resource folder), whoever the main
// bundle is.
class VeltranoBase {
public:
    static constexpr const char* kDeliverable = "VeltranoBaseFramework";

    // The resource folder joined with the name, whether or not such a file exists; none for an
    // empty name or when the framework's resource folder is missing.
    static std::optional<std::filesystem::path> getMyBundlePathFor(std::string_view fileName);

    // The file address of <name>.<extension> in the resource folder; none for an empty name, a
    // missing resource folder or a missing resource.
    static std::optional<pf::URL> bundleURLFor(std::string_view name, std::string_view extension);
};

}  // namespace vbase
