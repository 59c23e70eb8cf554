/*
 * Turns one property-list entry into a City. A single reader takes all the keys and remembers
 * failure, so the outcome is checked once, after the last read.
 */
#include "SkyglassWidgetExtension/data/records/City.h"

#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

std::optional<City> City::decode(const pf::Value& object, pf::Error* error) {
    RecordReader reader(object, "city");
    auto areaID = reader.requiredText("areaID");
    auto areaType = reader.requiredText("areaType");
    auto centerID = reader.requiredText("centerID");
    auto latitude = reader.requiredNumber("latitude");
    auto longitude = reader.requiredNumber("longitude");
    auto name = reader.requiredText("name");
    auto city = reader.requiredInteger("city");
    auto continent = reader.requiredInteger("continent");
    auto country = reader.requiredInteger("country");
    auto uid = reader.requiredInteger("uid");
    auto timezone = reader.requiredText("timezone");
    // The optionals may be dereferenced only past this check.
    if (!reader.ok()) {
        if (error) *error = reader.error();
        return std::nullopt;
    }
    // The values are matched to fields by position: swapping the two doubles or any of the four
    // integers would still compile.
    return City{*areaID, *areaType, *centerID, *latitude, *longitude, *name,
                *city,   *continent, *country, *uid, *timezone};
}

}  // namespace widget
