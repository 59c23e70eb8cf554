#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/reactive/Cancellable.h"
#include "platform/reactive/Reducer.h"

namespace pf {

// Runs a reducer step by step for a test: each `send` and `receive` names the change it expects
// of the state, and an action that an effect delivers waits until the test receives it. A state
// that differs from the expected one, an action received that was not expected, and — at
// `finish` or when the store goes — an action not received or an effect still running are
// reported to `onFailure`.
template <class State, class Action, class Environment>
class TestStore {
public:
    using ReducerType = Reducer<State, Action, Environment>;
    using Change = std::function<void(State&)>;
    using Failure = std::function<void(const std::string&)>;

    TestStore(State initial, ReducerType reducer, Environment environment, Failure onFailure)
        : life_(std::make_shared<Life>()),
          state_(std::move(initial)),
          reducer_(std::move(reducer)),
          environment_(std::move(environment)),
          onFailure_(std::move(onFailure)) {}
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;
    ~TestStore() { finish(); }

    const State& state() const { return state_; }
    Environment& environment() { return environment_; }
    const EffectContext& context() const { return context_; }

    void send(const Action& action, const Change& change = {}) {
        if (!life_->received.empty()) fail("send while actions delivered by effects wait to be received");
        step(action, change, "send");
    }

    void receive(const Action& expected, const Change& change = {}) {
        if (life_->received.empty()) return fail("expected to receive an action, none was delivered");
        Action action = std::move(life_->received.front());
        life_->received.pop_front();
        if (!(action == expected)) fail("received an action other than the one expected");
        step(action, change, "receive");
    }

    std::size_t pendingActions() const { return life_->received.size(); }
    std::size_t runningEffects() const { return life_->running.size(); }

    // Ends the test's account: nothing may wait to be received and no effect may still run.
    void finish() {
        if (finished_) return;
        finished_ = true;
        if (!life_->received.empty()) fail(std::to_string(life_->received.size()) + " action(s) delivered but not received");
        if (!life_->running.empty()) fail(std::to_string(life_->running.size()) + " effect(s) still running");
        life_->running.clear();
    }

private:
    struct Life {
        std::deque<Action> received;
        std::map<std::uint64_t, Cancellable> running;
        std::uint64_t nextEffect = 1;
    };

    void fail(const std::string& message) const {
        if (onFailure_) onFailure_(message);
    }

    void step(const Action& action, const Change& change, const char* what) {
        State expected = state_;
        if (change) change(expected);
        auto effect = reducer_(state_, action, environment_, context_);
        if (!(state_ == expected)) fail(std::string("state after ") + what + " differs from the expected change");
        start(effect);
    }

    void start(const typename ReducerType::EffectType& effect) {
        std::weak_ptr<Life> weak = life_;
        const std::uint64_t id = life_->nextEffect++;
        auto ended = std::make_shared<bool>(false);
        Cancellable handle = effect.start(
            [weak](Action action) {
                if (auto life = weak.lock()) life->received.push_back(std::move(action));
            },
            [weak, id, ended](Completion<Never>) {
                *ended = true;
                if (auto life = weak.lock()) life->running.erase(id);
            });
        if (!*ended) life_->running.emplace(id, std::move(handle));
    }

    std::shared_ptr<Life> life_;
    State state_;
    ReducerType reducer_;
    Environment environment_;
    EffectContext context_;
    Failure onFailure_;
    bool finished_ = false;
};

}  // namespace pf
