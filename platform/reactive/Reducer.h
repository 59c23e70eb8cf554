#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/reactive/CancellationRegistry.h"
#include "platform/reactive/Effect.h"
#include "platform/reactive/EffectOperators.h"

namespace pf {

// What a reducer may reach besides its environment: the cancellation names of the store it runs
// in, so that two stores that use the same names never cancel each other's work.
struct EffectContext {
    std::shared_ptr<CancellationRegistry> cancellations = std::make_shared<CancellationRegistry>();
};

// How a parent action holds a child action: taking the child out (none for other cases) and
// wrapping one in.
template <class Parent, class Child>
struct CasePath {
    std::function<std::optional<Child>(const Parent&)> extract;
    std::function<Parent(Child)> embed;
};

// Changes its state in place for one action and answers the effect that feeds further actions
// back into the same store.
template <class State, class Action, class Environment>
class Reducer {
public:
    using EffectType = Effect<Action, Never>;
    using Body = std::function<EffectType(State&, const Action&, const Environment&, const EffectContext&)>;

    explicit Reducer(Body body) : body_(std::move(body)) {}

    EffectType operator()(State& state, const Action& action, const Environment& environment,
                          const EffectContext& context) const {
        return body_(state, action, environment, context);
    }

    // Runs each reducer in order for every action; their effects run side by side.
    static Reducer combine(std::vector<Reducer> reducers) {
        return Reducer([reducers = std::move(reducers)](State& state, const Action& action,
                                                        const Environment& environment, const EffectContext& context) {
            std::vector<EffectType> effects;
            effects.reserve(reducers.size());
            for (const Reducer& reducer : reducers) effects.push_back(reducer(state, action, environment, context));
            return merge(std::move(effects));
        });
    }

    // This reducer inside a parent: it sees only `field` of the parent state, runs only for the
    // parent actions `action` extracts, and its effects' actions come back wrapped.
    template <class ParentState, class ParentAction, class ParentEnvironment>
    Reducer<ParentState, ParentAction, ParentEnvironment> pullback(
        State ParentState::*field, CasePath<ParentAction, Action> action,
        std::function<Environment(const ParentEnvironment&)> environment) const {
        Reducer child = *this;
        return Reducer<ParentState, ParentAction, ParentEnvironment>(
            [child, field, action, environment](ParentState& state, const ParentAction& parentAction,
                                                const ParentEnvironment& parentEnvironment,
                                                const EffectContext& context) -> Effect<ParentAction, Never> {
                std::optional<Action> local = action.extract(parentAction);
                if (!local) return Effect<ParentAction, Never>::none();
                auto embed = action.embed;
                return child(state.*field, *local, environment(parentEnvironment), context)
                    .map([embed](Action a) { return embed(std::move(a)); });
            });
    }

private:
    Body body_;
};

}  // namespace pf
