/*
 * Converts optional texts and text lists to archive values and back without keeping any state, so
 * that the menu records can encode and decode absent fields uniformly.
 */
#include "VeltranoBaseFramework/maps/menu/MapArchiveValues.h"

namespace vbase {

pf::Value MapArchiveValues::fromText(const std::optional<std::string>& text) {
    return text ? pf::Value(*text) : pf::Value();
}

std::optional<std::string> MapArchiveValues::text(const pf::Value& value) { return value.stringValue(); }

pf::Value MapArchiveValues::fromTexts(const std::optional<std::vector<std::string>>& texts) {
    // Absent and empty stay distinct: no list becomes null, an empty list an empty array.
    if (!texts) return {};
    pf::Array array;
    array.reserve(texts->size());
    for (const auto& t : *texts) array.emplace_back(t);
    return pf::Value(std::move(array));
}

std::optional<std::vector<std::string>> MapArchiveValues::texts(const pf::Value& value) {
    const pf::Array* array = value.array();
    if (!array) return std::nullopt;
    std::vector<std::string> result;
    result.reserve(array->size());
    for (const auto& element : *array) {
        // Skipped elements leave no gap, so positions in the result can differ from those in the
        // array.
        if (const std::string* t = element.string()) result.push_back(*t);
    }
    return result;
}

}  // namespace vbase
