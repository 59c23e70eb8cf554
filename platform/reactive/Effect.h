#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/reactive/AnyScheduler.h"
#include "platform/reactive/CancelID.h"
#include "platform/reactive/Cancellable.h"
#include "platform/reactive/CancellationRegistry.h"
#include "platform/reactive/Completion.h"
#include "platform/reactive/EffectLink.h"
#include "platform/reactive/Result.h"

namespace pf {

// One effect filed for cancellation by id.
struct CancellableEntry {
    std::mutex mutex;
    Cancellable running;
    std::uint64_t token = 0;
    bool ended = false;
};

// A job that does nothing until started; then it delivers values and a completion, or one
// failure. Starting hands back a handle: cancelling it (or dropping it) stops the deliveries and
// the work. An effect is a value: copying it copies the recipe, and each start runs the work anew.
// A cancel is exact on the thread that cancels: a value a worker is handing over at that very
// moment may still reach a receiver on that worker, which is why results that cross threads go
// through receiveOn, where the cut is made on the target queue.
template <class Output, class Failure = Never>
class Effect {
public:
    using OutputType = Output;
    using FailureType = Failure;

    // What a producer talks to. Calls after the end, or after a cancel, are dropped.
    class Observer {
    public:
        Observer(std::function<void(Output)> value, std::function<void(Completion<Failure>)> completion)
            : value_(std::move(value)), completion_(std::move(completion)) {}
        void send(Output output) const { value_(std::move(output)); }
        void finish() const { completion_(Completion<Failure>::finished()); }
        void fail(Failure failure) const { completion_(Completion<Failure>::failed(std::move(failure))); }
        void complete(Completion<Failure> completion) const { completion_(std::move(completion)); }
        // One value and the end, or the failure.
        void resolve(Result<Output, Failure> result) const {
            if (const Output* value = result.value()) {
                send(*value);
                finish();
            } else {
                fail(*result.error());
            }
        }

    private:
        std::function<void(Output)> value_;
        std::function<void(Completion<Failure>)> completion_;
    };

    // Starts the work for one observer and answers how to stop it (an empty hook: nothing to stop).
    using Body = std::function<Cancellable::Cancel(Observer)>;

    explicit Effect(Body body) : body_(std::move(body)) {}

    // A producer with a cancel hook, such as a transfer that delivers its outcome later.
    static Effect create(Body body) { return Effect(std::move(body)); }
    // One value and the end, delivered at once when started.
    static Effect just(Output output) {
        return Effect([output = std::move(output)](Observer observer) -> Cancellable::Cancel {
            observer.send(output);
            observer.finish();
            return {};
        });
    }
    static Effect fail(Failure failure) {
        return Effect([failure = std::move(failure)](Observer observer) -> Cancellable::Cancel {
            observer.fail(failure);
            return {};
        });
    }
    // Ends at once without a value.
    static Effect none() {
        return Effect([](Observer observer) -> Cancellable::Cancel {
            observer.finish();
            return {};
        });
    }
    // Cancels the effects running under `id` in `registry`, then ends without a value.
    static Effect cancel(std::shared_ptr<CancellationRegistry> registry, CancelID id) {
        return Effect([registry = std::move(registry), id = std::move(id)](Observer observer) -> Cancellable::Cancel {
            registry->cancel(id);
            observer.finish();
            return {};
        });
    }

    [[nodiscard]] Cancellable start(std::function<void(Output)> value,
                                    std::function<void(Completion<Failure>)> completion = {}) const {
        auto link = std::make_shared<EffectLink<Output, Failure>>(std::move(value), std::move(completion));
        std::weak_ptr<EffectLink<Output, Failure>> weak = link;
        Observer observer(
            [weak](Output output) {
                if (auto l = weak.lock()) l->deliver(std::move(output));
            },
            [weak](Completion<Failure> completion) {
                if (auto l = weak.lock()) l->finish(std::move(completion));
            });
        link->setHook(body_(std::move(observer)));
        return Cancellable([link] { link->cancel(); });
    }

    template <class Fn>
    auto map(Fn transform) const -> Effect<std::invoke_result_t<Fn, Output>, Failure> {
        using Mapped = std::invoke_result_t<Fn, Output>;
        return relay<Mapped, Failure>([transform](const auto& down, Output output) { down.send(transform(std::move(output))); },
                                      [](const auto& down, Completion<Failure> c) { down.complete(std::move(c)); });
    }

    // A map that may fail: `transform` answers a Result of the new output and this failure type.
    template <class Fn>
    auto tryMap(Fn transform) const {
        using Mapped = std::remove_cvref_t<decltype(*transform(std::declval<Output>()).value())>;
        return relay<Mapped, Failure>(
            [transform](const auto& down, Output output) {
                auto result = transform(std::move(output));
                if (auto* value = result.value()) {
                    down.send(std::move(*value));
                } else {
                    down.fail(*result.error());
                }
            },
            [](const auto& down, Completion<Failure> c) { down.complete(std::move(c)); });
    }

    template <class Fn>
    auto mapError(Fn transform) const -> Effect<Output, std::invoke_result_t<Fn, Failure>> {
        using Mapped = std::invoke_result_t<Fn, Failure>;
        return relay<Output, Mapped>([](const auto& down, Output output) { down.send(std::move(output)); },
                                     [transform](const auto& down, Completion<Failure> c) {
                                         if (c.failure) {
                                             down.fail(transform(std::move(*c.failure)));
                                         } else {
                                             down.finish();
                                         }
                                     });
    }

    // Values and the end arrive through `scheduler`. What is on its way when the effect is
    // cancelled is dropped there, on the scheduler, not delivered.
    Effect receiveOn(AnyScheduler scheduler) const {
        return relay<Output, Failure>(
            [scheduler](const auto& down, Output output) {
                scheduler.schedule([down, output = std::move(output)]() mutable { down.send(std::move(output)); });
            },
            [scheduler](const auto& down, Completion<Failure> c) {
                scheduler.schedule([down, c = std::move(c)]() mutable { down.complete(std::move(c)); });
            });
    }

    // Every value and the failure as Result values; the new effect cannot fail.
    Effect<Result<Output, Failure>, Never> catchToResult() const {
        using R = Result<Output, Failure>;
        return relay<R, Never>([](const auto& down, Output output) { down.send(R::success(std::move(output))); },
                               [](const auto& down, Completion<Failure> c) {
                                   if (c.failure) down.send(R::failure(std::move(*c.failure)));
                                   down.finish();
                               });
    }

    // Filed under `id` in `registry` while it runs, so that Effect::cancel(registry, id) stops
    // it (its receiver then hears a plain end, no value); with `cancelInFlight` starting it
    // first cancels what runs under the same id.
    Effect cancellable(std::shared_ptr<CancellationRegistry> registry, CancelID id, bool cancelInFlight = false) const {
        Body upstream = body_;
        return Effect([upstream, registry, id, cancelInFlight](Observer down) -> Cancellable::Cancel {
            if (cancelInFlight) registry->cancel(id);
            using Entry = CancellableEntry;
            auto entry = std::make_shared<Entry>();
            std::weak_ptr<Entry> weak = entry;
            auto forget = [registry, id, weak] {
                auto e = weak.lock();
                if (!e) return;
                std::uint64_t token = 0;
                {
                    std::lock_guard lock(e->mutex);
                    e->ended = true;
                    token = std::exchange(e->token, 0);
                }
                if (token) registry->remove(id, token);
            };
            Observer relayed([down](Output output) { down.send(std::move(output)); },
                             [down, forget](Completion<Failure> c) {
                                 forget();
                                 down.complete(std::move(c));
                             });
            Cancellable running = Effect(upstream).startObserved(std::move(relayed));
            {
                std::lock_guard lock(entry->mutex);
                entry->running = std::move(running);
                // An effect that ended while starting has nothing left to cancel.
                if (!entry->ended) entry->token = registry->add(id, [weak, down] {
                    if (auto e = weak.lock()) e->running.cancel();
                    // The receiver hears the end, so that whoever keeps its handle can let go.
                    down.finish();
                });
            }
            return [entry, registry, id] {
                std::uint64_t token = 0;
                {
                    std::lock_guard lock(entry->mutex);
                    token = std::exchange(entry->token, 0);
                }
                if (token) registry->remove(id, token);
                entry->running.cancel();
            };
        });
    }

    // Starts with a ready-made observer; for operators built on other effects.
    [[nodiscard]] Cancellable startObserved(Observer observer) const {
        return start([observer](Output output) { observer.send(std::move(output)); },
                     [observer](Completion<Failure> c) { observer.complete(std::move(c)); });
    }

private:
    // An effect that starts this one and passes each event through `onValue` / `onEnd`, which
    // talk to the downstream observer.
    template <class NewOutput, class NewFailure, class OnValue, class OnEnd>
    Effect<NewOutput, NewFailure> relay(OnValue onValue, OnEnd onEnd) const {
        using Down = typename Effect<NewOutput, NewFailure>::Observer;
        Body upstream = body_;
        return Effect<NewOutput, NewFailure>([upstream, onValue, onEnd](Down down) -> Cancellable::Cancel {
            auto running = std::make_shared<Cancellable>(Effect(upstream).start(
                [down, onValue](Output output) { onValue(down, std::move(output)); },
                [down, onEnd](Completion<Failure> c) { onEnd(down, std::move(c)); }));
            return [running] { running->cancel(); };
        });
    }

    Body body_;
};

}  // namespace pf
