#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationStoreEntry.h"

namespace vbase {

// The name of one stored place in one language.
class LocationName : public LocationStoreEntry {
public:
    static constexpr const char* kUid = "uid";
    static constexpr const char* kName = "name";
    static constexpr const char* kLanguage = "language";
    // To-one StoredLocation, inverse of its `locationNames`.
    static constexpr const char* kLocations = "locations";

    std::optional<Number> uid() const { return number(kUid); }
    void setUid(std::optional<Number> v) { setNumber(kUid, v); }
    std::optional<std::string> name() const { return text(kName); }
    void setName(std::optional<std::string> v) { setText(kName, v); }
    // A locale identifier such as "en_GB".
    std::optional<std::string> language() const { return text(kLanguage); }
    void setLanguage(std::optional<std::string> v) { setText(kLanguage, v); }
};

}  // namespace vbase
