#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"

namespace pf {

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;
using Data = std::vector<std::uint8_t>;
using ObjectPtr = std::shared_ptr<Object>;

// The one dynamic value: property lists, JSON, user defaults, user info and keyed archives.
class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : storage_(b) {}
    Value(int i) : storage_(std::int64_t{i}) {}
    Value(long i) : storage_(std::int64_t{i}) {}
    Value(long long i) : storage_(std::int64_t{i}) {}
    Value(unsigned i) : storage_(std::int64_t{i}) {}
    Value(double d) : storage_(d) {}
    Value(float f) : storage_(double{f}) {}
    Value(const char* s) : storage_(std::string(s)) {}
    Value(std::string s) : storage_(std::move(s)) {}
    Value(std::string_view s) : storage_(std::string(s)) {}
    Value(Data d) : storage_(std::move(d)) {}
    Value(Date d) : storage_(d) {}
    Value(Array a) : storage_(std::move(a)) {}
    Value(Dictionary d) : storage_(std::move(d)) {}
    Value(ObjectPtr o) : storage_(std::move(o)) {}
    template <class T>
        requires std::is_base_of_v<Object, T>
    Value(std::shared_ptr<T> o) : storage_(ObjectPtr(std::move(o))) {}

    Type type() const { return static_cast<Type>(storage_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real; }

    // Checked reads: none when the value holds another type.
    std::optional<bool> boolValue() const;
    std::optional<std::int64_t> integerValue() const;  // integers only
    std::optional<double> realValue() const;           // reals only
    std::optional<double> numberValue() const;         // integer or real, as double
    std::optional<std::string> stringValue() const;
    std::optional<Date> dateValue() const;

    // Borrowed reads: null when the value holds another type.
    const std::string* string() const { return std::get_if<std::string>(&storage_); }
    const Data* data() const { return std::get_if<Data>(&storage_); }
    const Array* array() const { return std::get_if<Array>(&storage_); }
    Array* array() { return std::get_if<Array>(&storage_); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&storage_); }
    Dictionary* dictionary() { return std::get_if<Dictionary>(&storage_); }
    const ObjectPtr* object() const { return std::get_if<ObjectPtr>(&storage_); }

    template <class T>
    std::shared_ptr<T> objectAs() const {
        const ObjectPtr* o = object();
        return o ? std::dynamic_pointer_cast<T>(*o) : nullptr;
    }

    // Member of a dictionary; a shared null value when absent or not a dictionary.
    const Value& operator[](std::string_view key) const;
    // Element of an array; a shared null value when out of range or not an array.
    const Value& operator[](std::size_t index) const;

    // A readable rendering, used by `%@`: texts as they are, numbers plainly, containers in brackets.
    std::string description() const;

    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary, ObjectPtr>
        storage_;
};

// Member `key` of `dict`, or null when absent.
const Value* find(const Dictionary& dict, std::string_view key);

}  // namespace pf
