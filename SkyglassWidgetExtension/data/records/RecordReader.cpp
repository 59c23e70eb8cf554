/*
 * Pulls typed values out of one dictionary and remembers the first failure. Each keyed read starts
 * in `lookup`, which hands back a null pointer once an error is held, so later reads fall through
 * without touching the dictionary. A value of the wrong type, an absent required key or a rejected
 * date text is recorded through `fail`. Since an optional read also gives none for an absent key,
 * callers must check `ok()` before they use what they collected.
 */
#include "SkyglassWidgetExtension/data/records/RecordReader.h"

#include <cmath>

#include "SkyglassWidgetExtension/data/records/DecodingError.h"

namespace widget {

namespace {

// Lets `lookup` answer an absent key with a real null value, so a null pointer keeps one meaning:
// the reading has already failed.
const pf::Value kNull;
// 2^63: the first whole double beyond a signed 64-bit integer.
constexpr double kInt64Limit = 9223372036854775808.0;

}  // namespace

RecordReader::RecordReader(const pf::Value& object, std::string where) : where_(std::move(where)) {
    // Null for a non-object; the error set next is what keeps `lookup` from dereferencing it.
    object_ = object.dictionary();
    if (!object_) error_ = DecodingError::make(DecodingError::kTypeMismatch, where_, "expected an object");
}

void RecordReader::fail(pf::Error error) {
    if (!error_) error_ = std::move(error);
}

// Returning `nullopt` lets a read of whatever result type record the failure and leave in one
// statement.
std::nullopt_t RecordReader::mismatch(std::string_view key, const char* wanted) {
    fail(DecodingError::make(DecodingError::kTypeMismatch, where_ + " \"" + std::string(key) + "\"",
                             std::string("expected ") + wanted));
    return std::nullopt;
}

std::nullopt_t RecordReader::missing(std::string_view key) {
    fail(DecodingError::make(DecodingError::kKeyNotFound, where_ + " \"" + std::string(key) + "\"",
                             "required key missing or null"));
    return std::nullopt;
}

const pf::Value* RecordReader::lookup(std::string_view key) {
    if (error_) return nullptr;
    const pf::Value* value = pf::find(*object_, key);
    return value ? value : &kNull;
}

std::optional<std::int64_t> RecordReader::wholeNumber(const pf::Value& value) {
    // Tried before the double path because a double cannot hold every integer above 2^53:
    // 9007199254740993 would turn into 9007199254740992.
    if (auto integer = value.integerValue()) return integer;
    const auto real = value.realValue();
    // Infinity equals its own truncation, so the finite test has to reject it separately.
    if (!real || !std::isfinite(*real) || std::trunc(*real) != *real) return std::nullopt;
    // The bounds differ on purpose: -2^63 fits and passes, 2^63 does not and fails. Casting a
    // double outside the range would be undefined behaviour.
    if (*real < -kInt64Limit || *real >= kInt64Limit) return std::nullopt;
    return static_cast<std::int64_t>(*real);
}

std::optional<double> RecordReader::optionalNumber(std::string_view key) {
    const pf::Value* value = lookup(key);
    if (!value || value->isNull()) return std::nullopt;
    if (auto number = value->numberValue()) return number;
    return mismatch(key, "a number");
}

std::optional<std::int64_t> RecordReader::optionalInteger(std::string_view key) {
    const pf::Value* value = lookup(key);
    if (!value || value->isNull()) return std::nullopt;
    if (auto whole = wholeNumber(*value)) return whole;
    return mismatch(key, "a whole number within 64 bits");
}

std::optional<std::string> RecordReader::optionalText(std::string_view key) {
    const pf::Value* value = lookup(key);
    if (!value || value->isNull()) return std::nullopt;
    if (auto text = value->stringValue()) return text;
    return mismatch(key, "a text");
}

std::optional<std::string> RecordReader::requiredText(std::string_view key) {
    const pf::Value* value = lookup(key);
    // An earlier failure is already on record, so nothing new is reported here.
    if (!value) return std::nullopt;
    if (value->isNull()) return missing(key);
    if (auto text = value->stringValue()) return text;
    return mismatch(key, "a text");
}

std::optional<double> RecordReader::requiredNumber(std::string_view key) {
    const pf::Value* value = lookup(key);
    if (!value) return std::nullopt;
    if (value->isNull()) return missing(key);
    if (auto number = value->numberValue()) return number;
    return mismatch(key, "a number");
}

std::optional<std::int64_t> RecordReader::requiredInteger(std::string_view key) {
    const pf::Value* value = lookup(key);
    if (!value) return std::nullopt;
    if (value->isNull()) return missing(key);
    if (auto whole = wholeNumber(*value)) return whole;
    return mismatch(key, "a whole number within 64 bits");
}

std::optional<std::vector<double>> RecordReader::requiredNumbers(std::string_view key) {
    const pf::Value* value = lookup(key);
    if (!value) return std::nullopt;
    if (value->isNull()) return missing(key);
    const pf::Array* array = value->array();
    if (!array) return mismatch(key, "an array of numbers");
    std::vector<double> numbers;
    numbers.reserve(array->size());
    for (const pf::Value& element : *array) {
        auto number = element.numberValue();
        // One element that is no number rejects the whole list; an empty array passes and gives an
        // empty vector.
        if (!number) return mismatch(key, "an array of numbers");
        numbers.push_back(*number);
    }
    return numbers;
}

std::optional<pf::Date> RecordReader::requiredDate(std::string_view key, DateRule rule) {
    auto text = requiredText(key);
    // `requiredText` has already recorded why there is no text.
    if (!text) return std::nullopt;
    if (auto date = rule(*text)) return date;
    fail(DecodingError::make(DecodingError::kDataCorrupted, where_ + " \"" + std::string(key) + "\"",
                             "date text \"" + *text + "\" does not match the expected form"));
    return std::nullopt;
}

std::optional<pf::Date> RecordReader::optionalDate(std::string_view key, DateRule rule) {
    auto text = optionalText(key);
    if (!text) return std::nullopt;
    // Optional covers only an absent or null key. Text that is present but refused by the rule
    // fails the whole reading.
    if (auto date = rule(*text)) return date;
    fail(DecodingError::make(DecodingError::kDataCorrupted, where_ + " \"" + std::string(key) + "\"",
                             "date text \"" + *text + "\" does not match the expected form"));
    return std::nullopt;
}

}  // namespace widget
