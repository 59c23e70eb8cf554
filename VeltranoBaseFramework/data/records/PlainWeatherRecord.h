#pragma once

#include <span>
#include <optional>
#include <string_view>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace vbase {

// What the plain copies of store records share: their values under the weather keys, owned by
// the copy and tied to no context. Entries are taken as they come; a reader of the wrong kind of
// value finds it empty.
class PlainWeatherRecord {
protected:
    PlainWeatherRecord() = default;
    // The entries of `dict` under `keys`; an absent key leaves its member empty.
    PlainWeatherRecord(const pf::Dictionary& dict, std::span<const char* const> keys);

    std::optional<Number> number(std::string_view key) const;
    std::optional<pf::Date> instant(std::string_view key) const;
    void setNumber(std::string_view key, const std::optional<Number>& value);
    void setInstant(std::string_view key, const std::optional<pf::Date>& value);
    // A null value empties the member.
    void setValue(std::string_view key, const pf::Value& value);
    const pf::Value& valueFor(std::string_view key) const;
    // The members under `keys` that are set.
    pf::Dictionary valuesOf(std::span<const char* const> keys) const;

private:
    pf::Dictionary values_;
};

}  // namespace vbase
