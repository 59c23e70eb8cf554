#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// Property lists, XML and binary, to and from pf::Value.
// Kept apart: integers and reals, booleans, dates and data. Not representable, and refused on
// write: null and objects. Integers are 64 bits signed: a larger one refuses the file, never
// wraps. XML dates are whole seconds of the years 1 to 9999; binary dates keep the format's
// double of seconds since 2001, whatever the year.
class PropertyList {
public:
    enum class Format { XML, Binary };

    static constexpr const char* kErrorDomain = "pf.PropertyList";
    enum ErrorCode : std::int64_t {
        kReadCorruptError = 1,  // not a property list, truncated, nested too deep, or beyond our ranges
        kWriteInvalidError = 2, // the value holds something a property list cannot carry
    };

    // Nesting deeper than this is refused on read and write.
    static constexpr int kMaxDepth = 512;

    PropertyList() = delete;

    // Reads either format, told apart by the content. None, with `error` set, when it is not a property list.
    static std::optional<Value> read(std::span<const std::uint8_t> bytes, Error* error = nullptr);
    static std::optional<Value> read(std::string_view bytes, Error* error = nullptr);
    static std::optional<Data> write(const Value& value, Format format, Error* error = nullptr);

    // File failures come back as pf::FileManager's errors; content failures as this class's.
    static std::optional<Value> readFile(const std::filesystem::path& file, Error* error = nullptr);
    // Atomic (pf::FileManager::writeAtomically): readers see the old content or the new. The folder must exist.
    static bool writeFile(const std::filesystem::path& file, const Value& value, Format format, Error* error = nullptr);

    // Whether `value` can be written: no null and no object anywhere inside, and not nested too deep.
    static bool isPropertyList(const Value& value);
};

}  // namespace pf
