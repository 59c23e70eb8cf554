#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/location/Location.h"
#include "VeltranoBaseFramework/data/records/Number.h"
#include "VeltranoBaseFramework/maps/geometry/MapPoint.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Value.h"

namespace pf {
class KeyedUnarchiver;
}

namespace vbase {

// A city name written over the map: a place with a display rank (1 the most important) and
// placement fields that belong to the map screen. Labels are the same when their identifiers
// are, whatever else they hold.
class OVMapCityAnnotation : public Location, public pf::Coding {
public:
    static constexpr const char* kClassName = "OVMapCityAnnotation";

    OVMapCityAnnotation() = default;
    // Only position, rank and name are archived; everything else comes back empty.
    explicit OVMapCityAnnotation(pf::KeyedUnarchiver& coder);

    // Keeps `iUid` in step.
    std::optional<Number> uid() const override { return uid_; }
    void setUid(std::optional<Number> uid) override;
    std::int32_t iUid() const { return iUid_; }
    // The integer alone; `uid` is left as it is.
    void setIUid(std::int32_t v) { iUid_ = v; }

    std::optional<std::string> name() const override { return name_; }
    void setName(std::optional<std::string> v) override { name_ = std::move(v); }
    std::optional<std::string> timezone() const override { return timezone_; }
    void setTimezone(std::optional<std::string> v) override { timezone_ = std::move(v); }
    std::optional<Number> longitude() const override { return longitude_; }
    void setLongitude(std::optional<Number> v) override { longitude_ = v; }
    std::optional<Number> latitude() const override { return latitude_; }
    void setLatitude(std::optional<Number> v) override { latitude_ = v; }
    std::optional<Number> locationType() const override { return locationType_; }
    void setLocationType(std::optional<Number> v) override { locationType_ = v; }

    std::int32_t level() const { return level_; }
    void setLevel(std::int32_t v) { level_ = v; }

    // Placement on the map screen, kept for it alone.
    float offsetX() const { return offsetX_; }
    void setOffsetX(float v) { offsetX_ = v; }
    float offsetY() const { return offsetY_; }
    void setOffsetY(float v) { offsetY_ = v; }
    const std::optional<std::string>& horizontalAlignment() const { return horizontalAlignment_; }
    void setHorizontalAlignment(std::optional<std::string> v) { horizontalAlignment_ = std::move(v); }
    const std::optional<std::string>& verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(std::optional<std::string> v) { verticalAlignment_ = std::move(v); }
    std::weak_ptr<pf::Object> locationView() const { return locationView_; }
    void setLocationView(std::weak_ptr<pf::Object> v) { locationView_ = std::move(v); }
    std::weak_ptr<pf::Object> locationLabel() const { return locationLabel_; }
    void setLocationLabel(std::weak_ptr<pf::Object> v) { locationLabel_ = std::move(v); }
    MapPoint locationScaled() const { return locationScaled_; }
    void setLocationScaled(MapPoint v) { locationScaled_ = v; }

    bool isEqual(const pf::Object& other) const;

    // The form of the city lists. A missing position or name has no place in it and is left
    // out, with a log line, so the list stays writable.
    pf::Dictionary asDict() const;
    // Replaces identifier, position, name, rank, time zone and kind from the form; a missing
    // key clears its field (rank 0).
    void setDictValues(const pf::Dictionary& dict);

    std::string className() const override { return kClassName; }
    void encodeWithCoder(pf::KeyedArchiver& coder) const override;

private:
    std::int32_t iUid_ = 0;
    std::int32_t level_ = 0;
    float offsetX_ = 0;
    float offsetY_ = 0;
    std::optional<Number> longitude_;
    std::optional<Number> latitude_;
    std::optional<std::string> name_;
    std::optional<std::string> timezone_;
    std::optional<Number> locationType_;
    std::optional<Number> uid_;
    std::optional<std::string> horizontalAlignment_;
    std::optional<std::string> verticalAlignment_;
    std::weak_ptr<pf::Object> locationView_;
    std::weak_ptr<pf::Object> locationLabel_;
    MapPoint locationScaled_;
};

}  // namespace vbase
