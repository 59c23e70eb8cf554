#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/location/Country.h"
#include "VeltranoBaseFramework/data/location/GeoCoordinate.h"
#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/location/LocationName.h"
#include "VeltranoBaseFramework/data/location/LocationStoreEntry.h"
#include "VeltranoBaseFramework/data/location/Province.h"
#include "platform/foundation/Value.h"

namespace vbase {

class LocationResult;

// A place kept by the location store. It holds the place's numbers and coordinates; its names
// live in the linked Country, Province and LocationName entries, in the language of the device
// when the place was stored. Used on its context's queue (the main queue).
class StoredLocation : public LocationStoreEntry, public Location {
public:
    static constexpr const char* kUid = "uid";
    static constexpr const char* kLatitude = "latitude";
    static constexpr const char* kLongitude = "longitude";
    static constexpr const char* kTimezone = "timezone";
    static constexpr const char* kLocationType = "locationType";
    static constexpr const char* kProvinceID = "provinceID";
    static constexpr const char* kCountryID = "countryID";
    static constexpr const char* kElevation = "elevation";
    static constexpr const char* kInhabitants = "inhabitants";
    static constexpr const char* kFavorite = "favorite";
    static constexpr const char* kCountryObjects = "countryObjects";
    static constexpr const char* kProvinceObjects = "provinceObjects";
    static constexpr const char* kLocationNames = "locationNames";

    // Fills a newly inserted entry from `record`, linking (or making) its country, name and
    // province entries in the current locale's language, then saves its context (a failed save
    // is logged). Throws OVInvalidLocationException before changing anything when the record
    // has no identifier.
    void setLocationResult(const LocationResult& record);

    // The dictionary form of a place record ("uid" and "city" both carry the identifier).
    // Throws OVInvalidLocationException when the name or a coordinate is missing.
    pf::Dictionary asDict() const;
    // The dictionary form's description; the entry's own when that form cannot be made.
    std::string description() const override;
    std::shared_ptr<GeoCoordinate> coordinate() const;

    std::optional<Number> uid() const override { return number(kUid); }
    void setUid(std::optional<Number> v) override { setNumber(kUid, v); }
    // The name of one of its name entries (the last in their order); none without one.
    std::optional<std::string> name() const override;
    // Renames the entry of the current locale's language, making one when there is none.
    void setName(std::optional<std::string> name) override;
    std::optional<std::string> timezone() const override { return text(kTimezone); }
    void setTimezone(std::optional<std::string> v) override { setText(kTimezone, v); }
    std::optional<Number> longitude() const override { return number(kLongitude); }
    void setLongitude(std::optional<Number> v) override { setNumber(kLongitude, v); }
    std::optional<Number> latitude() const override { return number(kLatitude); }
    void setLatitude(std::optional<Number> v) override { setNumber(kLatitude, v); }
    std::optional<Number> locationType() const override { return number(kLocationType); }
    void setLocationType(std::optional<Number> v) override { setNumber(kLocationType, v); }

    std::optional<Number> provinceID() const { return number(kProvinceID); }
    void setProvinceID(std::optional<Number> v) { setNumber(kProvinceID, v); }
    // The record's `country`.
    std::optional<Number> countryID() const { return number(kCountryID); }
    void setCountryID(std::optional<Number> v) { setNumber(kCountryID, v); }
    std::optional<Number> elevation() const { return number(kElevation); }
    void setElevation(std::optional<Number> v) { setNumber(kElevation, v); }
    std::optional<Number> inhabitants() const { return number(kInhabitants); }
    void setInhabitants(std::optional<Number> v) { setNumber(kInhabitants, v); }
    std::optional<Number> favorite() const { return number(kFavorite); }
    void setFavorite(std::optional<Number> v) { setNumber(kFavorite, v); }

    // Like `name`, from the country and province entries.
    std::optional<std::string> countryName() const;
    std::optional<std::string> provinceName() const;

    std::vector<std::shared_ptr<Country>> countryObjects() const { return related<Country>(kCountryObjects); }
    std::vector<std::shared_ptr<Province>> provinceObjects() const { return related<Province>(kProvinceObjects); }
    std::vector<std::shared_ptr<LocationName>> locationNames() const {
        return related<LocationName>(kLocationNames);
    }

private:
    template <class T>
    std::vector<std::shared_ptr<T>> related(const char* relationship) const {
        std::vector<std::shared_ptr<T>> entries;
        for (const auto& object : objects(relationship)) {
            if (auto entry = std::dynamic_pointer_cast<T>(object)) entries.push_back(std::move(entry));
        }
        return entries;
    }

    void linkCountry(const LocationResult& record, const std::string& language);
    void linkName(const LocationResult& record, const std::string& language);
    void linkProvince(const LocationResult& record, const std::string& language);
};

}  // namespace vbase
