/*
 * Builds one effect out of several: two paired by position, a list run in sequence, or a list run
 * side by side. Starting the built effect creates a shared state block, then starts inner effects
 * with callbacks that pass their results on to the outer observer. The hook it normally answers
 * owns that block, while the callbacks refer to it weakly and so do not keep it, or the handles in
 * it, alive. A mutex guards each block, and the observer is called after the lock has been
 * released, so it may cancel or cause further deliveries from inside its callback.
 */
#pragma once

#include <deque>
#include <functional>
#include <tuple>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/reactive/Effect.h"

namespace pf {

namespace detail {

template <class A, class B>
struct ZipState {
    std::mutex mutex;
    // Values that still wait for a partner, oldest first. Since every arrival is followed by a
    // drain, values pile up only on the side that is ahead.
    std::deque<A> as;
    std::deque<B> bs;
    bool aEnded = false;
    bool bEnded = false;
    // Set once under the mutex, by the end or by the first failure, whichever comes first;
    // whatever arrives later sees it and stays silent.
    bool done = false;
    Cancellable a;
    Cancellable b;
};

struct ConcatenateState {
    std::mutex mutex;
    Cancellable current;
    bool cancelled = false;
};

struct MergeState {
    std::mutex mutex;
    std::vector<Cancellable> running;
    std::size_t remaining = 0;
    bool done = false;
};

}  // namespace detail

// Pairs the values of two effects by their order. The first failure fails the pair and cancels
// the other effect; the pair ends when one side has ended and its values are used up.
template <class A, class B, class Failure>
Effect<std::pair<A, B>, Failure> zip(Effect<A, Failure> first, Effect<B, Failure> second) {
    using Zipped = Effect<std::pair<A, B>, Failure>;
    return Zipped([first, second](typename Zipped::Observer down) -> Cancellable::Cancel {
        using State = detail::ZipState<A, B>;
        auto state = std::make_shared<State>();
        std::weak_ptr<State> weak = state;
        // Both sides are taken out under the lock and cancelled outside it, from whichever thread ends first.
        auto stopBoth = [](State& s) {
            Cancellable a, b;
            {
                std::lock_guard lock(s.mutex);
                a = std::move(s.a);
                b = std::move(s.b);
            }
            a.cancel();
            b.cancel();
        };
        // Pops a ready pair, or tells whether the zip is over; called under the lock.
        auto step = [](State& s) -> std::pair<std::optional<std::pair<A, B>>, bool> {
            // With as = [1] and bs = [x, y], this call takes (1, x). The next finds as empty, and
            // if the first side has ended, y can never be paired and the zip is over.
            if (!s.as.empty() && !s.bs.empty()) {
                std::pair<A, B> pair(std::move(s.as.front()), std::move(s.bs.front()));
                s.as.pop_front();
                s.bs.pop_front();
                return {std::move(pair), false};
            }
            const bool over = (s.aEnded && s.as.empty()) || (s.bEnded && s.bs.empty());
            return {std::nullopt, over};
        };
        // Only an end can make the zip over: a side still inside its last value is not cut off.
        auto drain = [weak, down, step, stopBoth](bool afterEnd) {
            auto s = weak.lock();
            if (!s) return;
            // One pair per round, with the lock dropped for each send. A value that arrives during
            // a send is picked up by a later round or by its own drain.
            for (;;) {
                std::optional<std::pair<A, B>> pair;
                bool over = false;
                {
                    std::lock_guard lock(s->mutex);
                    if (s->done) return;
                    std::tie(pair, over) = step(*s);
                    // After a mere value the verdict is dropped. If the first side ended with [1]
                    // queued and the second then sends x, (1, x) goes out, but the zip stays open
                    // until the second side ends too.
                    over = over && afterEnd;
                    // Claimed in the same locked section as the check, so two threads that drain
                    // at once cannot both finish the observer.
                    if (!pair && over) s->done = true;
                }
                if (pair) {
                    down.send(std::move(*pair));
                    continue;
                }
                if (over) {
                    // The side that has not ended is of no more use, so it is stopped before the
                    // observer hears of the end.
                    stopBoth(*s);
                    down.finish();
                }
                return;
            }
        };
        auto failWith = [weak, down, stopBoth](Failure failure) {
            auto s = weak.lock();
            if (!s) return;
            {
                std::lock_guard lock(s->mutex);
                if (s->done) return;
                s->done = true;
            }
            stopBoth(*s);
            down.fail(std::move(failure));
        };
        auto onEnd = [weak, drain, failWith](bool isFirst) {
            return [weak, drain, failWith, isFirst](Completion<Failure> c) {
                if (c.failure) return failWith(std::move(*c.failure));
                // The flag is set in a scope of its own because drain locks the same mutex, which
                // is not recursive.
                if (auto s = weak.lock()) {
                    std::lock_guard lock(s->mutex);
                    (isFirst ? s->aEnded : s->bEnded) = true;
                }
                drain(true);
            };
        };
        // The first effect may deliver everything inside this call. If it sends 1 and 2 and ends,
        // both wait in the queue and the zip stays open, since an ended side counts as over only
        // once its queue is empty.
        Cancellable a = first.start(
            [weak, drain](A value) {
                if (auto s = weak.lock()) {
                    std::lock_guard lock(s->mutex);
                    s->as.push_back(std::move(value));
                }
                drain(false);
            },
            onEnd(true));
        {
            std::lock_guard lock(state->mutex);
            if (!state->done) state->a = std::move(a);
        }
        Cancellable b = second.start(
            [weak, drain](B value) {
                if (auto s = weak.lock()) {
                    std::lock_guard lock(s->mutex);
                    s->bs.push_back(std::move(value));
                }
                drain(false);
            },
            onEnd(false));
        {
            std::lock_guard lock(state->mutex);
            // The first side may have failed before the second was started.
            if (!state->done) state->b = std::move(b);
        }
        // Once this body returns, the hook is the owner that keeps the state alive; after it is
        // released, the weak pointers in the callbacks no longer lock and late events are ignored.
        return [state, stopBoth] { stopBoth(*state); };
    });
}

// Runs the effects one after the other: each starts when the one before has finished; a failure
// ends the whole.
template <class Output, class Failure>
Effect<Output, Failure> concatenate(std::vector<Effect<Output, Failure>> effects) {
    using E = Effect<Output, Failure>;
    return E([effects = std::move(effects)](typename E::Observer down) -> Cancellable::Cancel {
        using State = detail::ConcatenateState;
        auto state = std::make_shared<State>();
        std::weak_ptr<State> weak = state;
        // Shared so that the function can reach itself for the next index. It captures itself only
        // weakly, as a strong capture would make it own itself and never be freed.
        auto startAt = std::make_shared<std::function<void(std::size_t)>>();
        std::weak_ptr<std::function<void(std::size_t)>> weakStart = startAt;
        *startAt = [effects, weak, weakStart, down](std::size_t index) {
            auto s = weak.lock();
            auto next = weakStart.lock();
            if (!s || !next) return;
            // For two effects the indexes run 0, 1, 2, and 2 finishes the whole. An empty list
            // finishes at index 0.
            if (index == effects.size()) return down.finish();
            // The completion carries its own copy of the function, but that copy still checks both
            // weak pointers, so no further effect starts after the hook has been released.
            Cancellable running = effects[index].start([down](Output output) { down.send(std::move(output)); },
                                                       [down, next = *next, index](Completion<Failure> c) {
                                                           if (c.failure) return down.fail(std::move(*c.failure));
                                                           next(index + 1);
                                                       });
            std::lock_guard lock(s->mutex);
            // A cancel that ran while this effect was being started could not see its handle, so
            // the flag it left behind stops the effect here.
            if (s->cancelled) return running.cancel();
            s->current = std::move(running);
        };
        (*startAt)(0);
        return [state, startAt] {
            Cancellable current;
            {
                std::lock_guard lock(state->mutex);
                state->cancelled = true;
                current = std::move(state->current);
            }
            current.cancel();
        };
    });
}

// Runs the effects side by side and passes on every value as it comes; ends when all have
// finished; the first failure ends the whole and cancels the others.
template <class Output, class Failure>
Effect<Output, Failure> merge(std::vector<Effect<Output, Failure>> effects) {
    using E = Effect<Output, Failure>;
    return E([effects = std::move(effects)](typename E::Observer down) -> Cancellable::Cancel {
        using State = detail::MergeState;
        auto state = std::make_shared<State>();
        // Set to the full count before any effect starts. With three effects, a first one that
        // finishes at once brings it to 2, not to 0, so the merge does not end early.
        state->remaining = effects.size();
        // With no effects there is no completion to count down, so the end has to be sent from
        // here.
        if (effects.empty()) {
            down.finish();
            return {};
        }
        std::weak_ptr<State> weak = state;
        auto cancelAll = [](State& s) {
            std::vector<Cancellable> running;
            {
                std::lock_guard lock(s.mutex);
                running = std::move(s.running);
            }
            for (auto& r : running) r.cancel();
        };
        for (const E& effect : effects) {
            Cancellable r = effect.start([down](Output output) { down.send(std::move(output)); },
                                         [weak, down, cancelAll](Completion<Failure> c) {
                                             auto s = weak.lock();
                                             if (!s) return;
                                             bool last = false;
                                             {
                                                 std::lock_guard lock(s->mutex);
                                                 if (s->done) return;
                                                 if (c.failure) {
                                                     s->done = true;
                                                 } else {
                                                     // Counting and claiming the end share one lock, so
                                                     // exactly one completion sees zero.
                                                     last = --s->remaining == 0;
                                                     if (last) s->done = true;
                                                 }
                                             }
                                             if (c.failure) {
                                                 // Runs after the lock is released, because cancelAll
                                                 // takes the same mutex.
                                                 cancelAll(*s);
                                                 return down.fail(std::move(*c.failure));
                                             }
                                             if (last) down.finish();
                                         });
            std::lock_guard lock(state->mutex);
            // An earlier effect may have failed while the loop was still starting others;
            // cancelAll could not reach this handle, so it is cancelled instead of stored.
            if (state->done) {
                r.cancel();
            } else {
                state->running.push_back(std::move(r));
            }
        }
        return [state, cancelAll] { cancelAll(*state); };
    });
}

}  // namespace pf
