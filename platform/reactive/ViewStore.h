#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/reactive/Store.h"

namespace pf {

// A store as its observers see it: they hear of a state only when it differs from the one they
// heard last, and a field publisher tells of one field's present values as they change.
template <class State, class Action, class Environment>
class ViewStore {
public:
    using StoreType = Store<State, Action, Environment>;

    explicit ViewStore(std::shared_ptr<StoreType> store) : store_(std::move(store)) {}

    const State& state() const { return store_->state(); }
    void send(Action action) const { store_->send(std::move(action)); }
    const std::shared_ptr<StoreType>& store() const { return store_; }

    // The current state at once, then every state that differs from the previous one.
    [[nodiscard]] Cancellable observe(std::function<void(const State&)> observer) const {
        observer(store_->state());
        auto last = std::make_shared<State>(store_->state());
        return store_->subscribe([observer = std::move(observer), last](const State& state) {
            if (state == *last) return;
            *last = state;
            observer(state);
        });
    }

    // One optional field: its current value at once when present, then each present value that
    // differs from the last one sent. Absent values are skipped and not remembered.
    template <class Field>
    [[nodiscard]] Cancellable publisher(std::function<std::optional<Field>(const State&)> field,
                                        std::function<void(const Field&)> observer) const {
        auto last = std::make_shared<std::optional<Field>>();
        auto tell = [field = std::move(field), observer = std::move(observer), last](const State& state) {
            std::optional<Field> value = field(state);
            if (!value || (*last && **last == *value)) return;
            *last = value;
            observer(*value);
        };
        tell(store_->state());
        return store_->subscribe(std::move(tell));
    }

private:
    std::shared_ptr<StoreType> store_;
};

}  // namespace pf
