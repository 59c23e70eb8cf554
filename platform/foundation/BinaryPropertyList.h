#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

// The binary property-list format ("bplist00") to and from pf::Value, for PropertyList.
// Integers are kept within 64 bits signed: a file holding an unsigned one of 2^63 or more is
// refused rather than read wrapped. Dates are the format's double of seconds since 2001, kept
// whole whatever their year. Sets read as arrays and UIDs as integers.
class BinaryPropertyList {
public:
    BinaryPropertyList() = delete;

    // Whether `bytes` claim to be this format (the "bplist" magic).
    static bool claims(std::span<const std::uint8_t> bytes);
    // None, with why in `why`, for anything that is not a whole and sound binary property list,
    // or one nested deeper than `maxDepth`.
    static std::optional<Value> read(std::span<const std::uint8_t> bytes, int maxDepth, std::string& why);
    // None, with why in `why`, for a value a property list cannot carry.
    static std::optional<Data> write(const Value& value, int maxDepth, std::string& why);
};

}  // namespace pf
