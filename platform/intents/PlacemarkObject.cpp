/*
 * Converts a placemark to and from a keyed archive. One table of keys and member pointers drives
 * both directions for the name fields, while the position is handled separately as three numbers
 * and checked on reading.
 */
#include "platform/intents/PlacemarkObject.h"

#include <cmath>

namespace pf {

namespace {

// Ties an archive key to the Placemark member it fills; a new optional text field needs only
// another row in kNames.
struct NameField {
    const char* key;
    std::optional<std::string> Placemark::*field;
};

constexpr NameField kNames[] = {
    {"name", &Placemark::name},
    {"locality", &Placemark::locality},
    {"postalCode", &Placemark::postalCode},
    {"administrativeArea", &Placemark::administrativeArea},
    {"country", &Placemark::country},
    {"isoCountryCode", &Placemark::isoCountryCode},
};

// The limits are inclusive: latitude 90 with longitude -180 passes, 90.5 does not.
bool onEarth(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
           std::fabs(longitude) <= 180;
}

}  // namespace

PlacemarkObject::PlacemarkObject(KeyedUnarchiver& coder) {
    for (const NameField& name : kNames) placemark_.*name.field = coder.decodeObjectForKey(name.key).stringValue();
    const double latitude = coder.decodeDoubleForKey("latitude");
    const double longitude = coder.decodeDoubleForKey("longitude");
    const double accuracy = coder.decodeDoubleForKey("horizontalAccuracy");
    if (!onEarth(latitude, longitude)) {
        // The decoded accuracy is dropped along with the bad coordinate, but the names read above
        // are kept.
        placemark_.location = Location(LocationCoordinate2D{0, 0}, Location::kUnknownAccuracy);
        return;
    }
    placemark_.location = Location(LocationCoordinate2D{latitude, longitude},
                                   std::isfinite(accuracy) ? accuracy : Location::kUnknownAccuracy);
}

void PlacemarkObject::encodeWithCoder(KeyedArchiver& coder) const {
    for (const NameField& name : kNames) {
        // Unset names write no key.
        if (const auto& text = placemark_.*name.field) coder.encodeObject(Value(*text), name.key);
    }
    coder.encodeDouble(placemark_.location.coordinate().latitude, "latitude");
    coder.encodeDouble(placemark_.location.coordinate().longitude, "longitude");
    coder.encodeDouble(placemark_.location.horizontalAccuracy(), "horizontalAccuracy");
}

// The locality stands in only when the name is unset; a name that is set but empty is still
// returned.
std::string PlacemarkObject::description() const { return placemark_.name.value_or(placemark_.locality.value_or("")); }

}  // namespace pf
