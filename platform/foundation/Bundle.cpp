/*
 * Finds a deliverable's resources on disk and looks up its localised texts. forDeliverable() hands
 * out one shared Bundle per folder, which lives until the program ends; localizedString() asks
 * stringTable() for a language's table, which loadTable() parses on first use. Two kinds of lock
 * are at work: one guards the set of bundles, the other a single bundle's table cache.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace pf {

namespace {

constexpr const char* kDevelopmentLanguage = "en";

std::shared_ptr<const LocalizedStrings> loadTable(const std::filesystem::path& path) {
    FileManager& files = FileManager::defaultManager();
    if (!files.fileExists(path)) return nullptr;
    Error error;
    std::optional<Data> bytes = files.readFile(path, &error);
    std::optional<LocalizedStrings> table = bytes ? LocalizedStrings::parse(*bytes, &error) : std::nullopt;
    if (!table) {
        Log::write("string table " + path.string() + " unreadable: " + error.localizedDescription());
        return nullptr;
    }
    return std::make_shared<const LocalizedStrings>(std::move(*table));
}

}  // namespace

const Bundle& Bundle::forDeliverable(const std::string& deliverable) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<Bundle>> bundles;
    // The resource root is part of the key, so a changed root gives a new bundle and leaves the
    // old one valid.
    std::filesystem::path path = Environment::current().resourceRoot() / deliverable;
    std::lock_guard lock(mutex);
    std::unique_ptr<Bundle>& bundle = bundles[path];
    if (!bundle) bundle = std::make_unique<Bundle>(path);
    return *bundle;
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view extension) const {
    std::string file(name);
    if (!extension.empty()) file.append(".").append(extension);
    std::filesystem::path path = resourcePath_ / file;
    // With both parts empty the path would be the resource folder itself, which is no resource.
    if (file.empty() || !FileManager::defaultManager().fileExists(path)) return std::nullopt;
    return path;
}

std::string Bundle::localizedString(const std::string& key, const std::string& table) const {
    std::string preferred = Environment::current().preferredLocalization();
    for (const std::string& language : {preferred, std::string(kDevelopmentLanguage)}) {
        if (auto strings = stringTable(language, table))
            if (const std::string* text = strings->find(key)) return *text;
    }
    return key;
}

std::shared_ptr<const LocalizedStrings> Bundle::stringTable(const std::string& language,
                                                            const std::string& table) const {
    std::string cacheKey = language + "/" + table;
    std::lock_guard lock(mutex_);
    auto it = tables_.find(cacheKey);
    if (it != tables_.end()) return it->second;
    auto strings = loadTable(resourcePath_ / (language + ".lproj") / (table + ".strings"));
    // A null is stored too, so a missing or malformed table is neither looked for nor logged
    // again.
    tables_.emplace(cacheKey, strings);
    return strings;
}

}  // namespace pf
