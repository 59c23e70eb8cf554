/*
 * Keeps weather values in a dictionary of its own and converts them to and from typed numbers and
 * instants on access. All writes end in setValue and the typed reads go through valueFor, so the
 * rule that no null is ever stored holds in one place.
 */
#include "VeltranoBaseFramework/data/records/PlainWeatherRecord.h"

#include <string>

namespace vbase {

PlainWeatherRecord::PlainWeatherRecord(const pf::Dictionary& dict, std::span<const char* const> keys) {
    for (const char* key : keys) {
        if (const pf::Value* found = pf::find(dict, key)) setValue(key, *found);
    }
}

std::optional<Number> PlainWeatherRecord::number(std::string_view key) const {
    return Number::fromValue(valueFor(key));
}

std::optional<pf::Date> PlainWeatherRecord::instant(std::string_view key) const { return valueFor(key).dateValue(); }

void PlainWeatherRecord::setNumber(std::string_view key, const std::optional<Number>& value) {
    setValue(key, value ? value->toValue() : pf::Value());
}

void PlainWeatherRecord::setInstant(std::string_view key, const std::optional<pf::Date>& value) {
    setValue(key, value ? pf::Value(*value) : pf::Value());
}

// Null erases the entry, so "set to null" and "never set" are the same state: after setNumber(key,
// none), valuesOf leaves that key out.
void PlainWeatherRecord::setValue(std::string_view key, const pf::Value& value) {
    if (value.isNull()) {
        values_.erase(std::string(key));
        return;
    }
    values_.insert_or_assign(std::string(key), value);
}

// The reference points into `values_` or at the shared null, so erasing the key ends its validity.
const pf::Value& PlainWeatherRecord::valueFor(std::string_view key) const {
    static const pf::Value none;
    const pf::Value* found = pf::find(values_, key);
    return found ? *found : none;
}

pf::Dictionary PlainWeatherRecord::valuesOf(std::span<const char* const> keys) const {
    pf::Dictionary dict;
    for (const char* key : keys) {
        const pf::Value& value = valueFor(key);
        if (!value.isNull()) dict.emplace(key, value);
    }
    return dict;
}

}  // namespace vbase
