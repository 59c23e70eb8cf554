#pragma once

#include <utility>
#include <variant>

namespace pf {

// The failure type of an effect that cannot fail: it has no values.
struct Never {
    Never() = delete;
    bool operator==(const Never&) const = default;
};

// A value or a failure: how an outcome travels inside an action, where nothing may throw.
template <class Value, class Failure>
class Result {
public:
    static Result success(Value value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(Failure failure) { return Result(std::in_place_index<1>, std::move(failure)); }

    bool isSuccess() const { return storage_.index() == 0; }
    bool isFailure() const { return storage_.index() == 1; }
    const Value* value() const { return std::get_if<0>(&storage_); }
    const Failure* error() const { return std::get_if<1>(&storage_); }
    Value* value() { return std::get_if<0>(&storage_); }

    bool operator==(const Result& other) const = default;

private:
    template <std::size_t I, class T>
    Result(std::in_place_index_t<I> tag, T&& payload) : storage_(tag, std::forward<T>(payload)) {}

    std::variant<Value, Failure> storage_;
};

}  // namespace pf
