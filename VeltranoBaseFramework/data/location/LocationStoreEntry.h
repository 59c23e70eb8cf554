#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "VeltranoBaseFramework/data/records/Number.h"
#include "platform/store/ManagedObject.h"

namespace vbase {

// What the entries of the location store share: their stored numbers and texts as optional
// values, absent where the file holds null.
class LocationStoreEntry : public pf::ManagedObject {
protected:
    std::optional<Number> number(std::string_view key) const { return Number::fromValue(value(key)); }
    void setNumber(std::string_view key, const std::optional<Number>& number) {
        setValue(key, number ? number->toValue() : pf::Value());
    }
    std::optional<std::string> text(std::string_view key) const { return stringValue(key); }
    void setText(std::string_view key, const std::optional<std::string>& text) {
        setValue(key, text ? pf::Value(*text) : pf::Value());
    }
};

}  // namespace vbase
