/*
 * Converts the widget's position to and from platform locations and stored values, and hashes it.
 * The constructors here take longitude first, while the platform coordinate is built latitude
 * first, so each conversion must keep the two apart.
 */
#include "SkyglassWidgetExtension/data/records/Location.h"

#include <functional>

namespace widget {

namespace {

// -0.0 hashes as 0.0, since the two compare equal.
std::size_t hashOf(double value) { return std::hash<double>{}(value == 0.0 ? 0.0 : value); }

}  // namespace

Location::Location(const pf::Location& platform)
    : Location(platform.coordinate().longitude, platform.coordinate().latitude, platform.horizontalAccuracy()) {}

Location::Location(const pf::LocationCoordinate2D& coordinate) : Location(coordinate.longitude, coordinate.latitude, 0) {}

pf::Location Location::clLocation() const { return pf::Location(clLocationCoordinate()); }

pf::Value Location::encoded() const {
    return pf::Dictionary{
        {"longitude", longitude_}, {"latitude", latitude_}, {"horizontalAccuracy", horizontalAccuracy_}};
}

std::optional<Location> Location::decode(const pf::Value& value) {
    auto longitude = value["longitude"].numberValue();
    auto latitude = value["latitude"].numberValue();
    auto accuracy = value["horizontalAccuracy"].numberValue();
    // All three numbers are required, but their ranges are not checked, so the invalid position
    // (-181, -91) can be stored and read back.
    if (!value.dictionary() || !longitude || !latitude || !accuracy) return std::nullopt;
    return Location(*longitude, *latitude, *accuracy);
}

std::size_t Location::hash() const {
    // Accuracy is left out because equality ignores it, and equal positions must have equal
    // hashes. The shifts make the two coordinates play different parts in the mix.
    const std::size_t first = hashOf(longitude_);
    return first ^ (hashOf(latitude_) + 0x9e3779b97f4a7c15ULL + (first << 6) + (first >> 2));
}

}  // namespace widget
