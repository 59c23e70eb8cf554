#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/reactive/Cancellable.h"
#include "platform/reactive/Reducer.h"

namespace pf {

// Holds one state and runs every action through its reducer, on the thread that owns it (the
// main queue in the program). An action that an effect delivers while a step runs — at once, as
// `just` and `concatenate` do — waits its turn: actions run first in, first out, after the
// current step and before the outer `send` returns, so no reducer is ever re-entered. Effects
// that deliver later come back through the scheduler they deliver on. Releasing the store
// cancels everything it started.
template <class State, class Action, class Environment>
class Store : public std::enable_shared_from_this<Store<State, Action, Environment>> {
public:
    using ReducerType = Reducer<State, Action, Environment>;
    using Observer = std::function<void(const State&)>;

    static std::shared_ptr<Store> create(State initial, ReducerType reducer, Environment environment) {
        return std::shared_ptr<Store>(new Store(std::move(initial), std::move(reducer), std::move(environment)));
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store() {
        auto running = std::move(running_);
        running.clear();
    }

    const State& state() const { return state_; }

    void send(Action action) {
        queue_.push_back(std::move(action));
        if (processing_) return;
        processing_ = true;
        while (!queue_.empty()) {
            Action next = std::move(queue_.front());
            queue_.pop_front();
            step(next);
        }
        processing_ = false;
    }

    // Told of the state after every step; the handle ends the subscription.
    [[nodiscard]] Cancellable subscribe(Observer observer) {
        const std::uint64_t id = nextObserver_++;
        observers_.emplace(id, std::move(observer));
        std::weak_ptr<Store> weak = this->shared_from_this();
        return Cancellable([weak, id] {
            if (auto store = weak.lock()) store->observers_.erase(id);
        });
    }

    // Effects started and not yet ended.
    std::size_t runningEffects() const { return running_.size(); }

private:
    Store(State initial, ReducerType reducer, Environment environment)
        : state_(std::move(initial)), reducer_(std::move(reducer)), environment_(std::move(environment)) {}

    void step(const Action& action) {
        auto effect = reducer_(state_, action, environment_, context_);
        notify();
        start(effect);
    }

    void notify() {
        // Copied: an observer may subscribe or leave while it is told.
        auto observers = observers_;
        for (auto& [id, observer] : observers) {
            if (observers_.count(id)) observer(state_);
        }
    }

    void start(const typename ReducerType::EffectType& effect) {
        const std::uint64_t id = nextEffect_++;
        std::weak_ptr<Store> weak = this->shared_from_this();
        auto ended = std::make_shared<bool>(false);
        Cancellable handle = effect.start(
            [weak](Action action) {
                if (auto store = weak.lock()) store->send(std::move(action));
            },
            [weak, id, ended](Completion<Never>) {
                *ended = true;
                if (auto store = weak.lock()) store->running_.erase(id);
            });
        if (!*ended) running_.emplace(id, std::move(handle));
    }

    State state_;
    ReducerType reducer_;
    Environment environment_;
    EffectContext context_;
    std::deque<Action> queue_;
    bool processing_ = false;
    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t nextObserver_ = 1;
    std::map<std::uint64_t, Cancellable> running_;
    std::uint64_t nextEffect_ = 1;
};

}  // namespace pf
