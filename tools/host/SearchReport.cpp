/*
 * Looks a name up on the feed server and prints the answer as text. PlaceSearch does the request;
 * printPlace turns a result into one indented line and has degrees format both coordinates. A
 * search that fails prints nothing to `out` and returns false, whereas a search without hits is a
 * success with its own message.
 */
#include "tools/host/SearchReport.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "tools/host/PlaceSearch.h"

namespace host {
namespace {

// "52.5200°N" / "13.4050°E"; "-" when the place has no such coordinate.
std::string degrees(const std::optional<vbase::Number>& value, char positive, char negative) {
    // The sign moves into the letter: -33.8688 with 'N' and 'S' gives "33.8688°S", and zero takes
    // the positive letter.
    if (!value) return "-";
    const double v = value->doubleValue();
    char text[32];
    std::snprintf(text, sizeof text, "%.4f°%c", std::fabs(v), v < 0 ? negative : positive);
    return text;
}

void printPlace(std::ostream& out, const vbase::LocationResult& place) {
    out << "  " << place.name().value_or("-");
    // A missing or empty province or country drops out together with its comma.
    if (const auto province = place.provinceName(); province && !province->empty()) out << ", " << *province;
    if (const auto country = place.countryName(); country && !country->empty()) out << ", " << *country;
    out << "  (" << place.uid()->integerValue() << ")  " << degrees(place.latitude(), 'N', 'S') << " "
        << degrees(place.longitude(), 'E', 'W') << "\n";
}

}  // namespace

SearchReport::SearchReport(std::string server) : server_(std::move(server)) {}

bool SearchReport::print(std::ostream& out, const std::string& name) const {
    const auto found = PlaceSearch(server_).byName(name);
    if (!found) return false;
    if (found->places.empty()) {
        out << "search: no place found for \"" << name << "\"\n";
        return true;
    }
    out << "search: " << found->places.size() << (found->places.size() == 1 ? " place" : " places") << " found for \""
        << name << "\"\n";
    for (const auto& place : found->places) printPlace(out, *place);
    if (found->more) out << "  (the server has more; these are the first " << found->places.size() << ")\n";
    return true;
}

}  // namespace host
