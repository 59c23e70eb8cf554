#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// JSON text to and from pf::Value (on nlohmann-json). Integers stay integers and reals stay reals
// ("8" reads as an integer, "8.0" as a real); an integer beyond 64 bits reads as a real.
// Dates, data, objects and non-finite reals have no JSON form and are refused on write.
class JSON {
public:
    static constexpr const char* kErrorDomain = "pf.JSON";
    enum ErrorCode : std::int64_t {
        kReadInvalidError = 1,   // not JSON, a top-level scalar without `allowFragments`, or nested too deep
        kWriteInvalidError = 2,  // the value holds something JSON cannot carry
    };

    // Nesting deeper than this is refused on read and write.
    static constexpr int kMaxDepth = 512;

    struct ReadOptions {
        bool allowFragments = false;  // accept a top-level value that is neither object nor array
    };
    enum class Layout { Compact, Pretty };  // Pretty: line breaks and an indentation of two blanks

    JSON() = delete;

    static std::optional<Value> parse(std::string_view text, ReadOptions options, Error* error = nullptr);
    static std::optional<Value> parse(std::string_view text, Error* error = nullptr) {
        return parse(text, ReadOptions{}, error);
    }
    static std::optional<Value> parse(std::span<const std::uint8_t> bytes, ReadOptions options, Error* error = nullptr);
    static std::optional<Value> parse(std::span<const std::uint8_t> bytes, Error* error = nullptr) {
        return parse(bytes, ReadOptions{}, error);
    }

    // Object keys come out sorted.
    static std::optional<std::string> write(const Value& value, Layout layout = Layout::Compact,
                                            Error* error = nullptr);
};

}  // namespace pf
