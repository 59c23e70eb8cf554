#pragma once

#include <optional>
#include <utility>
#include <variant>

namespace widget {

// A function of one argument of any type that ignores it and answers `value`.
template <class T>
auto const_(T value) {
    return [value](const auto&) { return value; };
}

// One of two values: `left` (the value proper) or `right` (what stands in its place).
template <class L, class R>
class Either {
public:
    static Either left(L value) { return Either(std::in_place_index<0>, std::move(value)); }
    static Either right(R value) { return Either(std::in_place_index<1>, std::move(value)); }

    // Applies `onLeft` or `onRight` to the payload of the case it holds. Should `onLeft` throw,
    // `either` throws the same; `onRight` is not meant to.
    template <class OnLeft, class OnRight>
    auto either(OnLeft onLeft, OnRight onRight) const {
        if (storage_.index() == 0) return onLeft(std::get<0>(storage_));
        return onRight(std::get<1>(storage_));
    }

    std::optional<L> left() const {
        return either([](const L& l) { return std::optional<L>(l); }, const_(std::optional<L>()));
    }
    std::optional<R> right() const {
        return either(const_(std::optional<R>()), [](const R& r) { return std::optional<R>(r); });
    }
    bool isLeft() const { return either(const_(true), const_(false)); }
    bool isRight() const { return either(const_(false), const_(true)); }

    // Same case and equal payloads; a left never equals a right.
    bool operator==(const Either& other) const { return storage_ == other.storage_; }

private:
    template <std::size_t I, class T>
    Either(std::in_place_index_t<I> tag, T&& payload) : storage_(tag, std::forward<T>(payload)) {}

    std::variant<L, R> storage_;
};

}  // namespace widget
