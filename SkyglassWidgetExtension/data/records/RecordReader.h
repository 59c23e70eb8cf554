#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace widget {

// Reads the keys of one decoded JSON object into plain fields. The first key that fails ends
// the reading: every later read answers none and `error` tells the first failure, so a record
// is either whole or not made at all. An optional key that is absent or null gives none.
class RecordReader {
public:
    using DateRule = std::optional<pf::Date> (*)(std::string_view);

    // `object` must outlive the reader; a value that is no object fails at once.
    RecordReader(const pf::Value& object, std::string where);

    bool ok() const { return !error_; }
    const pf::Error& error() const { return error_; }

    std::optional<double> optionalNumber(std::string_view key);
    // A JSON number whose value is whole and fits 64 bits: 40 and 40.0 pass, 40.5 fails.
    std::optional<std::int64_t> optionalInteger(std::string_view key);
    std::optional<std::string> optionalText(std::string_view key);
    std::optional<std::string> requiredText(std::string_view key);
    std::optional<double> requiredNumber(std::string_view key);
    std::optional<std::int64_t> requiredInteger(std::string_view key);
    std::optional<std::vector<double>> requiredNumbers(std::string_view key);
    std::optional<pf::Date> requiredDate(std::string_view key, DateRule rule);
    std::optional<pf::Date> optionalDate(std::string_view key, DateRule rule);
    // The optional read a record's key list names by type: a number for double, a whole number
    // for std::int64_t.
    template <class T>
    std::optional<T> optionalValue(std::string_view key) {
        if constexpr (std::is_same_v<T, std::int64_t>) {
            return optionalInteger(key);
        } else {
            static_assert(std::is_same_v<T, double>, "a record key is a number or a whole number");
            return optionalNumber(key);
        }
    }

    // Marks the reading failed with a reason of the caller's (a known key with a bad value).
    void fail(pf::Error error);

    // The whole-number rule on its own, for values outside an object.
    static std::optional<std::int64_t> wholeNumber(const pf::Value& value);

private:
    // The value under `key`, or null when absent; none once the reading failed.
    const pf::Value* lookup(std::string_view key);
    std::nullopt_t mismatch(std::string_view key, const char* wanted);
    std::nullopt_t missing(std::string_view key);

    const pf::Dictionary* object_ = nullptr;
    std::string where_;
    pf::Error error_;
};

}  // namespace widget
