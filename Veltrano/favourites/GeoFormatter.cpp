#include "Veltrano/favourites/GeoFormatter.h"

#include <cmath>

#include "platform/foundation/Format.h"

namespace app {

namespace {

// The sign picks the letter; a value just below 0 still reads "S 0.00".
std::string withHemisphere(double degrees, const char* positive, const char* negative) {
    const bool below = degrees < 0;
    return pf::format("%@ %2.2f", below ? negative : positive, below ? std::fabs(degrees) : degrees);
}

}  // namespace

std::string GeoFormatter::formatWithLat(double latitude) { return withHemisphere(latitude, "N", "S"); }

std::string GeoFormatter::formatWithLon(double longitude) { return withHemisphere(longitude, "E", "W"); }

std::string GeoFormatter::formatWithLatLon(double latitude, double longitude) {
    return formatWithLat(latitude) + " / " + formatWithLon(longitude);
}

}  // namespace app
