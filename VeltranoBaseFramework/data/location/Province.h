#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/location/LocationStoreEntry.h"

namespace vbase {

// One province's name in one language; every stored place gets its own.
class Province : public LocationStoreEntry {
public:
    static constexpr const char* kProvinceID = "provinceID";
    static constexpr const char* kProvinceName = "provinceName";
    static constexpr const char* kLanguage = "language";
    // To-many StoredLocation, inverse of its `provinceObjects`.
    static constexpr const char* kLocations = "locations";

    std::optional<Number> provinceID() const { return number(kProvinceID); }
    void setProvinceID(std::optional<Number> v) { setNumber(kProvinceID, v); }
    std::optional<std::string> provinceName() const { return text(kProvinceName); }
    void setProvinceName(std::optional<std::string> v) { setText(kProvinceName, v); }
    // A locale identifier such as "en_GB".
    std::optional<std::string> language() const { return text(kLanguage); }
    void setLanguage(std::optional<std::string> v) { setText(kLanguage, v); }
};

}  // namespace vbase
