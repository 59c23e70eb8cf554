#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/location/LocationExtension.h"
#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

namespace vbase {

// Single-precision degrees to radians: the distance rule rounds its angles to floats on purpose,
// so that distances come out the same as the ones users already know.
double degToRad(float degrees);

// Where a map annotation stands, in degrees.
struct LocationCoordinate2D {
    double latitude = 0.0;
    double longitude = 0.0;
};

// The one record of a place the whole system passes around: built from search answers, kept by
// the location store, keyed on by the weather, warning and astronomy services, and kept by the
// application in its dictionary form. A plain mutable value without locking; every field but
// the favourite flag may be absent.
class LocationResult : public Location, public LocationExtension {
public:
    // Every field absent, not a favourite.
    LocationResult();
    // Reads the dictionary form; never fails: missing numbers become 0 where the form says so,
    // and entries of the wrong type are read by their number value or left out.
    explicit LocationResult(const pf::Dictionary& dict);
    // Reads the dictionary form from its JSON text; text that is no JSON object gives an invalid
    // record, as an empty dictionary would.
    explicit LocationResult(std::string_view json);

    // Berlin, used as the current location when there is none that is valid. New on every call.
    static std::shared_ptr<LocationResult> defaultSearchResult();
    // The same place with country 99 and no province number.
    static std::shared_ptr<LocationResult> defaultBadSearchResult();
    static std::shared_ptr<LocationResult> locationResultWithDict(const pf::Dictionary& dict);

    pf::Dictionary asDict() const override;
    // Throws OVInvalidLocationException like asDict; the empty text (and a log line) when a
    // number is not finite, which JSON cannot carry.
    std::string asJSON() const;
    // A real place: an identifier of 1 or more, a name that is not empty, and a coordinate that
    // is not 0/0 at single precision.
    bool checkValidity() const override;
    // Throws OVInvalidLocationException for a valid record that lacks a coordinate.
    std::string description() const override;

    // The same place: `other` is a Location and both carry the same identifier.
    bool isEqual(const pf::Object& other) const;
    // Agrees with isEqual: the identifier's.
    std::size_t hash() const;

    // Great-circle kilometres to anything that answers `coordinate()`.
    double distance(LocationCoordinate2D other) const;
    template <class Annotation>
        requires requires(const Annotation& a) {
            { a.coordinate() } -> std::convertible_to<LocationCoordinate2D>;
        }
    double distance(const Annotation& other) const {
        return distance(LocationCoordinate2D(other.coordinate()));
    }

    // The zone named by `timezone`, looked up on first use and kept; none while the name is
    // missing or unknown (then the next call looks again).
    std::optional<pf::TimeZone> objTimeZone() const;
    void setObjTimeZone(std::optional<pf::TimeZone> zone) { objTimeZone_.set(std::move(zone)); }

    // The map-annotation face.
    LocationCoordinate2D coordinate() const;
    std::optional<std::string> title() const { return name_; }
    std::optional<std::string> subtitle() const { return sub_; }

    bool isFavorite() const { return isFavorite_; }
    void setIsFavorite(bool isFavorite) { isFavorite_ = isFavorite; }
    std::optional<Number> favorite() const { return favorite_; }
    // Also sets the flag: non-zero marks a favourite.
    void setFavorite(std::optional<Number> favorite);

    bool isNetatmoStation() const override { return deviceId_.has_value(); }

    std::optional<Number> uid() const override { return uid_; }
    void setUid(std::optional<Number> uid) override { uid_ = uid; }
    std::optional<std::string> name() const override { return name_; }
    void setName(std::optional<std::string> name) override { name_ = std::move(name); }
    std::optional<std::string> timezone() const override { return timezone_; }
    void setTimezone(std::optional<std::string> timezone) override { timezone_ = std::move(timezone); }
    std::optional<Number> longitude() const override { return longitude_; }
    void setLongitude(std::optional<Number> longitude) override { longitude_ = longitude; }
    std::optional<Number> latitude() const override { return latitude_; }
    void setLatitude(std::optional<Number> latitude) override { latitude_ = latitude; }
    std::optional<Number> locationType() const override { return locationType_; }
    void setLocationType(std::optional<Number> locationType) override { locationType_ = locationType; }

    std::optional<std::string> countryName() const override { return countryName_; }
    void setCountryName(std::optional<std::string> countryName) override { countryName_ = std::move(countryName); }
    std::optional<std::string> provinceName() const override { return provinceName_; }
    void setProvinceName(std::optional<std::string> provinceName) override {
        provinceName_ = std::move(provinceName);
    }
    std::optional<Number> country() const override { return country_; }
    void setCountry(std::optional<Number> country) override { country_ = country; }
    std::optional<std::string> deviceId() const override { return deviceId_; }
    void setDeviceId(std::optional<std::string> deviceId) override { deviceId_ = std::move(deviceId); }

    std::optional<Number> elevation() const { return elevation_; }
    void setElevation(std::optional<Number> elevation) { elevation_ = elevation; }
    std::optional<std::string> sub() const { return sub_; }
    void setSub(std::optional<std::string> sub) { sub_ = std::move(sub); }
    std::optional<Number> type() const { return type_; }
    void setType(std::optional<Number> type) { type_ = type; }
    std::optional<Number> provinceID() const { return provinceID_; }
    void setProvinceID(std::optional<Number> provinceID) { provinceID_ = provinceID; }
    std::optional<Number> inhabitants() const { return inhabitants_; }
    void setInhabitants(std::optional<Number> inhabitants) { inhabitants_ = inhabitants; }
    // A search answer gives it apart from `uid`; points of interest and places rebuilt from the
    // location store carry their identifier here.
    std::optional<Number> city() const { return city_; }
    void setCity(std::optional<Number> city) { city_ = city; }

private:
    bool isFavorite_ = false;
    std::optional<Number> country_;
    std::optional<Number> latitude_;
    std::optional<std::string> timezone_;
    std::optional<Number> locationType_;
    std::optional<Number> elevation_;
    std::optional<std::string> sub_;
    std::optional<std::string> countryName_;
    std::optional<std::string> provinceName_;
    std::optional<std::string> name_;
    std::optional<Number> longitude_;
    std::optional<Number> type_;
    std::optional<Number> uid_;
    std::optional<Number> provinceID_;
    std::optional<Number> inhabitants_;
    std::optional<Number> favorite_;
    std::optional<Number> city_;
    std::optional<std::string> deviceId_;
    // The zone of `timezone`, looked up on first use. Reading a record is safe from several threads
    // (an import reads the place it imports for while the screens show it), so that first use,
    // which writes, is guarded.
    class KeptZone {
    public:
        KeptZone() = default;
        KeptZone(const KeptZone& other) : zone_(other.get()) {}
        KeptZone& operator=(const KeptZone& other) {
            if (this != &other) set(other.get());
            return *this;
        }
        std::optional<pf::TimeZone> get() const {
            std::lock_guard lock(mutex_);
            return zone_;
        }
        void set(std::optional<pf::TimeZone> zone) {
            std::lock_guard lock(mutex_);
            zone_ = std::move(zone);
        }
        // The kept zone, looked up by `name` when none is kept yet.
        std::optional<pf::TimeZone> getOrLookUp(const std::optional<std::string>& name) const {
            std::lock_guard lock(mutex_);
            if (!zone_ && name) zone_ = pf::TimeZone::named(*name);
            return zone_;
        }

    private:
        mutable std::mutex mutex_;
        mutable std::optional<pf::TimeZone> zone_;
    };
    KeptZone objTimeZone_;
};

}  // namespace vbase
