#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

// The XML property-list format to and from pf::Value, for PropertyList; read with pf::XMLParser.
// Dates are whole seconds of the years 1 to 9999 (UTC); reals keep their sign, -0 included;
// integers are 64 bits signed, and a larger one refuses the document. Texts must be what XML 1.0
// can carry (no control characters but tab, line feed and carriage return).
class XMLPropertyList {
public:
    XMLPropertyList() = delete;

    // None, with why in `why`, for anything that is not one sound property-list value (inside a
    // "plist" element or not), or one nested deeper than `maxDepth`.
    static std::optional<Value> read(std::span<const std::uint8_t> bytes, int maxDepth, std::string& why);
    // None, with why in `why`, for a value this format cannot carry.
    static std::optional<Data> write(const Value& value, int maxDepth, std::string& why);
};

}  // namespace pf
