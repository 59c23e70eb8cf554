/*
 * Runs a small counter feature, alone and inside a parent, through the store, the view store and
 * the test store. An action goes to the reducer, which changes the state and returns an effect;
 * the actions that effect delivers go back through the same reducer. Effects that deliver at once
 * are handled before `send` returns, while those sent through the `ManualScheduler` wait until the
 * test advances it. The reducer logs the counting actions, so tests can compare the order as well
 * as the totals.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/reactive/ManualScheduler.h"
#include "platform/reactive/Store.h"
#include "platform/reactive/TestStore.h"
#include "platform/reactive/ViewStore.h"

namespace {

using pf::AnyScheduler;
using pf::CancelID;
using pf::Effect;
using pf::EffectContext;
using pf::ManualScheduler;
using pf::Never;

// Serves only as the type behind the cancel id that `Later` uses.
struct Tick {};

// A small feature: `add` changes the count, `chain` answers two actions at once, `later`
// answers `add(1)` through the scheduler and cancels one still on its way.
struct Counter {
    int count = 0;
    std::vector<std::string> log;
    // Optional so that the view store tests can tell a missing value from a present one; `Show`
    // can set it or clear it.
    std::optional<int> shown;
    bool operator==(const Counter&) const = default;
};
struct Add {
    int amount;
    bool operator==(const Add&) const = default;
};
struct Chain {
    bool operator==(const Chain&) const = default;
};
struct Later {
    bool operator==(const Later&) const = default;
};
struct Show {
    std::optional<int> value;
    bool operator==(const Show&) const = default;
};
using CounterAction = std::variant<Add, Chain, Later, Show>;

struct CounterEnvironment {
    AnyScheduler scheduler;
};

using CounterReducer = pf::Reducer<Counter, CounterAction, CounterEnvironment>;
using CounterEffect = Effect<CounterAction, Never>;

// Pass both pointers or neither: `deepest` is read whenever `depth` is set. The reducer keeps
// them, so the integers must outlive the store.
CounterReducer counterReducer(int* depth = nullptr, int* deepest = nullptr) {
    return CounterReducer([depth, deepest](Counter& state, const CounterAction& action, const CounterEnvironment& env,
                                           const EffectContext& context) -> CounterEffect {
        if (depth) {
            ++*depth;
            // Keeps the largest number of reducer calls active at the same time; 1 means that no
            // call began inside another.
            if (*depth > *deepest) *deepest = *depth;
        }
        // Lowers the depth again on each of the return paths below. It is built after the
        // increment, so the two always pair up.
        struct Leave {
            int* depth;
            ~Leave() {
                if (depth) --*depth;
            }
        } leave{depth};
        if (const auto* add = std::get_if<Add>(&action)) {
            state.count += add->amount;
            state.log.push_back("add " + std::to_string(add->amount));
            return CounterEffect::none();
        }
        if (std::holds_alternative<Chain>(action)) {
            state.log.push_back("chain");
            // Both actions are delivered as soon as the effect is started, without the scheduler.
            return pf::concatenate<CounterAction, Never>(
                {CounterEffect::just(Add{10}), CounterEffect::just(Add{20})});
        }
        if (std::holds_alternative<Later>(action)) {
            state.log.push_back("later");
            // `just` would answer at once; `receiveOn` holds the answer in the scheduler.
            // `cancellable` comes last, so that it also covers an answer already waiting there.
            // The registry comes from the context and not from the environment, which keeps stores
            // that share an environment apart.
            return CounterEffect::just(Add{1})
                .receiveOn(env.scheduler)
                .cancellable(context.cancellations, CancelID::of<Tick>(), true);
        }
        // `Show` is the one alternative left. A new action without a branch of its own above would
        // make `std::get` throw here.
        state.shown = std::get<Show>(action).value;
        return CounterEffect::none();
    });
}

struct Parent {
    Counter child;
    int own = 0;
    bool operator==(const Parent&) const = default;
};
struct ChildAction {
    CounterAction action;
    bool operator==(const ChildAction&) const = default;
};
struct Bump {
    bool operator==(const Bump&) const = default;
};
using ParentAction = std::variant<ChildAction, Bump>;
struct ParentEnvironment {
    std::shared_ptr<ManualScheduler> scheduler;
};
using ParentReducer = pf::Reducer<Parent, ParentAction, ParentEnvironment>;

ParentReducer parentReducer() {
    // The first function yields nothing for a `Bump`, which keeps it from the child. The second
    // wraps the actions from the child's effects, so they come back in as parent actions.
    pf::CasePath<ParentAction, CounterAction> childCase{
        [](const ParentAction& a) -> std::optional<CounterAction> {
            if (const auto* c = std::get_if<ChildAction>(&a)) return c->action;
            return std::nullopt;
        },
        [](CounterAction a) -> ParentAction { return ChildAction{std::move(a)}; }};
    auto child = counterReducer().pullback<Parent, ParentAction, ParentEnvironment>(
        &Parent::child, childCase, [](const ParentEnvironment& e) { return CounterEnvironment{AnyScheduler(e.scheduler)}; });
    // The parent's own body sees every action, after the child has handled it.
    ParentReducer body([](Parent& state, const ParentAction& action, const ParentEnvironment&,
                          const EffectContext&) -> Effect<ParentAction, Never> {
        // Leaves the state alone and sends an action instead, so the 100 is added by the child's
        // reducer and the copy below then follows in its turn.
        if (std::holds_alternative<Bump>(action)) return Effect<ParentAction, Never>::just(ChildAction{Add{100}});
        state.own = state.child.count;
        return Effect<ParentAction, Never>::none();
    });
    // The order matters: with the body first, `own` would take the child's count from before the
    // current action.
    return ParentReducer::combine({child, body});
}

class StoreTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    // Built from `scheduler`, so it must stay declared after it.
    CounterEnvironment env{AnyScheduler(scheduler)};
};

TEST_F(StoreTest, ActionsDeliveredAtOnceRunInOrderBeforeSendReturnsWithoutReentering) {
    int depth = 0, deepest = 0;
    auto store = pf::Store<Counter, CounterAction, CounterEnvironment>::create({}, counterReducer(&depth, &deepest), env);
    // The log is complete right after this call: the chain, then 10 and 20, for a count of 30.
    store->send(Chain{});
    EXPECT_EQ(store->state().log, (std::vector<std::string>{"chain", "add 10", "add 20"}));
    EXPECT_EQ(store->state().count, 30);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(store->runningEffects(), 0u);
}

TEST_F(StoreTest, LaterDeliveriesArriveThroughTheScheduler) {
    auto store = pf::Store<Counter, CounterAction, CounterEnvironment>::create({}, counterReducer(), env);
    store->send(Later{});
    EXPECT_EQ(store->state().count, 0);
    // The effect counts as running until its delayed answer has been delivered.
    EXPECT_EQ(store->runningEffects(), 1u);
    scheduler->advance();
    EXPECT_EQ(store->state().count, 1);
    EXPECT_EQ(store->runningEffects(), 0u);
}

// Both stores share the scheduler and the cancel type. The first sends `Later` twice and loses one
// answer, so it ends at 1 and not 2; the second must keep its own answer.
TEST_F(StoreTest, CancellationNamesArePerStore) {
    auto first = pf::Store<Counter, CounterAction, CounterEnvironment>::create({}, counterReducer(), env);
    auto second = pf::Store<Counter, CounterAction, CounterEnvironment>::create({}, counterReducer(), env);
    first->send(Later{});
    second->send(Later{});
    first->send(Later{});  // cancels only the first store's effect on its way
    scheduler->run();
    EXPECT_EQ(first->state().count, 1);
    EXPECT_EQ(second->state().count, 1);
}

TEST_F(StoreTest, ReleasingTheStoreCancelsItsEffects) {
    auto store = pf::Store<Counter, CounterAction, CounterEnvironment>::create({}, counterReducer(), env);
    store->send(Later{});
    // Shows that neither the effect nor the work waiting in the scheduler keeps the store alive
    // once the last outside pointer is gone.
    std::weak_ptr<pf::Store<Counter, CounterAction, CounterEnvironment>> weak = store;
    store.reset();
    scheduler->run();
    EXPECT_TRUE(weak.expired());
}

TEST_F(StoreTest, PullbackCombinesChildThenParentAndWrapsChildEffects) {
    auto parentEnv = ParentEnvironment{scheduler};
    auto store = pf::Store<Parent, ParentAction, ParentEnvironment>::create({}, parentReducer(), parentEnv);
    // The child goes from 0 to 10 to 30, and the parent body copies the count after each step.
    store->send(ChildAction{Chain{}});
    EXPECT_EQ(store->state().child.count, 30);
    EXPECT_EQ(store->state().own, 30);  // the parent body ran after each child step
    // 30 and the 100 sent by the parent's effect make 130, all before `send` returns.
    store->send(Bump{});
    EXPECT_EQ(store->state().child.count, 130);
    // The child gets its scheduler through the parent's environment, so advancing the fixture's
    // scheduler delivers the last 1.
    store->send(ChildAction{Later{}});
    scheduler->advance();
    EXPECT_EQ(store->state().child.count, 131);
    EXPECT_EQ(store->state().own, 131);
}

TEST_F(StoreTest, ViewStorePublishesChangedStatesOnly) {
    auto store = pf::Store<Counter, CounterAction, CounterEnvironment>::create({}, counterReducer(), env);
    pf::ViewStore view(store);
    std::vector<std::optional<int>> states;
    // Observing reports the current state right away, which is where the first empty entry in
    // `states` comes from.
    auto token = view.observe([&](const Counter& c) { states.push_back(c.shown); });
    view.send(Show{std::nullopt});  // unchanged
    view.send(Show{1});
    view.send(Show{1});  // unchanged
    view.send(Show{2});
    EXPECT_EQ(states, (std::vector<std::optional<int>>{std::nullopt, 1, 2}));
}

TEST_F(StoreTest, FieldPublisherSendsCurrentThenDistinctPresentValues) {
    auto store = pf::Store<Counter, CounterAction, CounterEnvironment>::create({}, counterReducer(), env);
    store->send(Show{5});
    pf::ViewStore view(store);
    std::vector<int> seen;
    auto token = view.publisher<int>([](const Counter& c) { return c.shown; }, [&](const int& v) { seen.push_back(v); });
    // 5 is already published on subscribing, so the first entry adds nothing. Empty values are
    // skipped, 6 is sent once, and the last 5 is sent again because it differs from the 6 before
    // it.
    for (std::optional<int> v : {std::optional<int>(5), std::optional<int>(), std::optional<int>(6),
                                 std::optional<int>(6), std::optional<int>(), std::optional<int>(5)}) {
        view.send(Show{v});
    }
    store->send(Add{1});  // another field changed
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 5}));
    // After this the state still changes to 9, but the publisher stays silent.
    token.cancel();
    view.send(Show{9});
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(StoreTest, FieldPublisherWaitsForAFirstPresentValue) {
    auto store = pf::Store<Counter, CounterAction, CounterEnvironment>::create({}, counterReducer(), env);
    pf::ViewStore view(store);
    std::vector<int> seen;
    auto token = view.publisher<int>([](const Counter& c) { return c.shown; }, [&](const int& v) { seen.push_back(v); });
    // The field is empty at first, and the publisher waits instead of sending a placeholder.
    EXPECT_TRUE(seen.empty());
    view.send(Show{3});
    EXPECT_EQ(seen, std::vector<int>{3});
}

// The test store reports its failures to the test.
class TestStoreTest : public StoreTest {
protected:
    // The store's reporter writes here through `this`, so a test store must not outlive the
    // fixture.
    std::vector<std::string> failures;
    auto makeStore() {
        return std::make_unique<pf::TestStore<Counter, CounterAction, CounterEnvironment>>(
            Counter{}, counterReducer(), env, [this](const std::string& m) { failures.push_back(m); });
    }
};

TEST_F(TestStoreTest, ExpectedChangesAndReceivedActionsPass) {
    auto store = makeStore();
    // The function edits the expected state into what it should be after this one action. The
    // chain only logs itself; its two additions must then be taken with `receive`, in order, which
    // brings the count to 10 and to 30.
    store->send(Chain{}, [](Counter& s) { s.log = {"chain"}; });
    store->receive(Add{10}, [](Counter& s) {
        s.count = 10;
        s.log.push_back("add 10");
    });
    store->receive(Add{20}, [](Counter& s) {
        s.count = 30;
        s.log.push_back("add 20");
    });
    store->send(Later{}, [](Counter& s) { s.log.push_back("later"); });
    // The delayed answer has to be delivered before `receive` can find it.
    scheduler->advance();
    store->receive(Add{1}, [](Counter& s) {
        s.count = 31;
        s.log.push_back("add 1");
    });
    store->finish();
    // The message is evaluated only when the check fails, so `front` is not called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// Each case makes one mistake: a change left undeclared, a count given as 2 when it is 1, actions
// not received, an effect still running, or an action expected that never came.
TEST_F(TestStoreTest, ReportsEachKindOfFault) {
    struct Case {
        const char* name;
        std::function<void(pf::TestStore<Counter, CounterAction, CounterEnvironment>&)> run;
    };
    const std::vector<Case> cases = {
        {"unexpected change", [](auto& s) { s.send(Add{1}); }},
        {"wrong change", [](auto& s) { s.send(Add{1}, [](Counter& c) { c.count = 2; }); }},
        {"unreceived action", [](auto& s) { s.send(Chain{}, [](Counter& c) { c.log = {"chain"}; }); }},
        {"running effect", [](auto& s) { s.send(Later{}, [](Counter& c) { c.log = {"later"}; }); }},
        {"nothing to receive", [](auto& s) { s.receive(Add{1}); }},
    };
    for (const Case& c : cases) {
        // Without this, a report from the case before would hide a case that reports nothing.
        failures.clear();
        {
            // The store is destroyed at the end of this block, before the check, so reports made
            // on its destruction count too.
            auto store = makeStore();
            c.run(*store);
        }
        EXPECT_FALSE(failures.empty()) << c.name;
    }
    failures.clear();
    {
        auto store = makeStore();
        store->send(Chain{}, [](Counter& c) { c.log = {"chain"}; });
        // The chain delivers 10 before 20, so asking for 20 first must be reported.
        store->receive(Add{20});  // out of order
    }
    EXPECT_FALSE(failures.empty());
}

}  // namespace
