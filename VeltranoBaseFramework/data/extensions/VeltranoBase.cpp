/*
 * Locates files in the framework's own bundle, with both lookups passing through frameworkBundle,
 * so a missing resource folder gives none.
 */
#include "VeltranoBaseFramework/data/extensions/VeltranoBase.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

namespace vbase {

namespace {

const pf::Bundle* frameworkBundle() {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable(VeltranoBase::kDeliverable);
    // Checked on each call, so a folder that appears or vanishes later is noticed.
    if (!pf::FileManager::defaultManager().isDirectory(bundle.resourcePath())) return nullptr;
    return &bundle;
}

}  // namespace

std::optional<std::filesystem::path> VeltranoBase::getMyBundlePathFor(std::string_view fileName) {
    if (fileName.empty()) return std::nullopt;
    const pf::Bundle* bundle = frameworkBundle();
    if (!bundle) return std::nullopt;
    // Joined without asking the file system; callers must expect that the file may not exist.
    return bundle->resourcePath() / fileName;
}

std::optional<pf::URL> VeltranoBase::bundleURLFor(std::string_view name, std::string_view extension) {
    if (name.empty()) return std::nullopt;
    const pf::Bundle* bundle = frameworkBundle();
    if (!bundle) return std::nullopt;
    std::optional<std::filesystem::path> path = bundle->pathForResource(name, extension);
    if (!path) return std::nullopt;
    return pf::URL::fileURL(*path);
}

}  // namespace vbase
