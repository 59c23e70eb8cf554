#pragma once

#include <optional>
#include <string_view>
#include <type_traits>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "platform/foundation/Date.h"

// A record names its fields once, in a list macro that applies FIELD(Type, key, setter) to each:
// `key` is the weather key and the accessor of its value, `setter` the accessor that sets it and
// `Type` Number or pf::Date. The expansions below make the accessors and the key list from that
// list, so a new field is one line of it (beside its accessor in the record's interface).

#define VBASE_RECORD_FIELD_ACCESSORS(Type, key, setter)                                                  \
    std::optional<Type> key() const override { return this->template field<Type>(WeatherKeys::key); } \
    void setter(std::optional<Type> v) { this->template setField<Type>(WeatherKeys::key, v); }
#define VBASE_RECORD_FIELD_KEY(Type, key, setter) WeatherKeys::key,

namespace vbase {

// The typed reads and writes the field lists expand to, on whatever `Storage` keeps the values:
// a store record (`WeatherRecord`) or a plain copy (`PlainWeatherRecord`).
template <class Storage>
class RecordFields : public Storage {
protected:
    using Storage::Storage;

    template <class T>
    std::optional<T> field(std::string_view key) const {
        if constexpr (std::is_same_v<T, pf::Date>) {
            return this->instant(key);
        } else {
            static_assert(std::is_same_v<T, Number>, "a field is a number or an instant");
            return this->number(key);
        }
    }

    template <class T>
    void setField(std::string_view key, const std::optional<T>& value) {
        if constexpr (std::is_same_v<T, pf::Date>) {
            this->setInstant(key, value);
        } else {
            static_assert(std::is_same_v<T, Number>, "a field is a number or an instant");
            this->setNumber(key, value);
        }
    }
};

}  // namespace vbase
