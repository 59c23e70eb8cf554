#pragma once

#include <optional>
#include <utility>

namespace pf {

// How an effect ended: finished after its values, or failed once.
template <class Failure>
struct Completion {
    static Completion finished() { return Completion{}; }
    static Completion failed(Failure f) { return Completion{std::optional<Failure>(std::move(f))}; }
    bool isFinished() const { return !failure.has_value(); }

    std::optional<Failure> failure;
};

}  // namespace pf
