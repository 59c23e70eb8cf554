#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationStoreEntry.h"

namespace vbase {

// One country's name in one language, shared by the stored places of that country.
class Country : public LocationStoreEntry {
public:
    static constexpr const char* kCountryID = "countryID";
    static constexpr const char* kCountryName = "countryName";
    static constexpr const char* kLanguage = "language";
    // To-many StoredLocation, inverse of its `countryObjects`.
    static constexpr const char* kLocations = "locations";

    std::optional<Number> countryID() const { return number(kCountryID); }
    void setCountryID(std::optional<Number> v) { setNumber(kCountryID, v); }
    std::optional<std::string> countryName() const { return text(kCountryName); }
    void setCountryName(std::optional<std::string> v) { setText(kCountryName, v); }
    // A locale identifier such as "en_GB".
    std::optional<std::string> language() const { return text(kLanguage); }
    void setLanguage(std::optional<std::string> v) { setText(kLanguage, v); }
};

}  // namespace vbase
