/*
 * Turns the sun answer from JSON bytes into lists of records grouped by member name, and turns a
 * record back into a value. `decodeAnswer` parses the bytes, then calls `decode` for each list
 * element, which reads the keys through a `RecordReader`. The first failure at any level abandons
 * the whole answer, so no partial map is returned.
 */
#include "SkyglassWidgetExtension/data/records/SunPositionResponse.h"

#include "SkyglassWidgetExtension/data/records/DateRules.h"
#include "SkyglassWidgetExtension/data/records/DecodingError.h"
#include "SkyglassWidgetExtension/data/records/RecordReader.h"
#include "platform/foundation/JSON.h"

namespace widget {

std::optional<SunPositionResponse> SunPositionResponse::decode(const pf::Value& object, pf::Error* error) {
    RecordReader reader(object, "sun record");
    SunPositionResponse record;
    auto validAt = reader.requiredText("validAt");
    record.officialSunriseTime = reader.optionalDate("officialSunriseTime", DateRules::sunTime);
    record.officialSunsetTime = reader.optionalDate("officialSunsetTime", DateRules::sunTime);
    auto locatedAt = reader.requiredNumbers("locatedAt");
    auto zoneName = reader.requiredText("locationTimeZoneName");
    // The dereferences below depend on this check: a required read gives none only when the reader
    // holds an error.
    if (!reader.ok()) {
        if (error) *error = reader.error();
        return std::nullopt;
    }
    record.validAt = std::move(*validAt);
    record.locatedAt = std::move(*locatedAt);
    record.locationTimeZoneName = std::move(*zoneName);
    return record;
}

std::optional<std::map<std::string, std::vector<SunPositionResponse>>> SunPositionResponse::decodeAnswer(
    std::span<const std::uint8_t> json, pf::Error* error) {
    pf::Error readError;
    auto answer = pf::JSON::parse(json, &readError);
    const pf::Dictionary* members = answer ? answer->dictionary() : nullptr;
    if (!members) {
        if (error)
            *error = readError ? readError
                               : DecodingError::make(DecodingError::kTypeMismatch, "sun answer", "expected an object");
        return std::nullopt;
    }
    std::map<std::string, std::vector<SunPositionResponse>> lists;
    for (const auto& [name, value] : *members) {
        const pf::Array* elements = value.array();
        if (!elements) {
            if (error)
                *error = DecodingError::make(DecodingError::kTypeMismatch, "\"" + name + "\"", "expected a list of sun records");
            return std::nullopt;
        }
        std::vector<SunPositionResponse> records;
        records.reserve(elements->size());
        for (const pf::Value& element : *elements) {
            auto record = decode(element, error);
            // `decode` has already filled `error`, so it is not set again here.
            if (!record) return std::nullopt;
            records.push_back(std::move(*record));
        }
        lists.emplace(name, std::move(records));
    }
    // An empty object gives an empty map, and a member with an empty list keeps its name with no
    // records.
    return lists;
}

pf::Value SunPositionResponse::encoded() const {
    pf::Array position(locatedAt.begin(), locatedAt.end());
    pf::Dictionary object{{"validAt", validAt}, {"locatedAt", position}, {"locationTimeZoneName", locationTimeZoneName}};
    // A missing time leaves its key out instead of writing a null.
    if (officialSunriseTime) object["officialSunriseTime"] = *officialSunriseTime;
    if (officialSunsetTime) object["officialSunsetTime"] = *officialSunsetTime;
    return object;
}

}  // namespace widget
