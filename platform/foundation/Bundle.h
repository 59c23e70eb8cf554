#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/LocalizedStrings.h"

namespace pf {

// The resources a deliverable ships: <resource root>/<deliverable>, where the build copies its
// resources/ folder. String tables are <lang>.lproj/<table>.strings (see LocalizedStrings),
// read once per bundle and kept.
class Bundle {
public:
    // One bundle per resource folder; the resource root is read from the environment each call.
    static const Bundle& forDeliverable(const std::string& deliverable);

    const std::filesystem::path& resourcePath() const { return resourcePath_; }

    // <resources>/<name>.<extension> (just <name> when the extension is empty), when it exists.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view extension) const;

    // The text of `key` in the environment's preferred localisation, else in "en", else the key.
    std::string localizedString(const std::string& key, const std::string& table = "Localizable") const;

    explicit Bundle(std::filesystem::path resourcePath) : resourcePath_(std::move(resourcePath)) {}
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

private:
    std::shared_ptr<const LocalizedStrings> stringTable(const std::string& language, const std::string& table) const;

    std::filesystem::path resourcePath_;
    mutable std::mutex mutex_;
    // "<lang>/<table>" → the parsed table; null for a table that is missing or malformed.
    mutable std::map<std::string, std::shared_ptr<const LocalizedStrings>> tables_;
};

}  // namespace pf
