/*
 * Checks effects from start to completion: work begins only when an effect is started, values and
 * one completion go to the receiver, and cancelling or dropping the handle stops both. Timed tests
 * take their answers from `DelayedWork`, which parks them in a `ManualScheduler` until the test
 * moves its clock, so no real time passes. `Recorder` keeps what arrived, while the shared
 * counters tell how often work was started or cancelled. A handle must stay in a variable for as
 * long as its answer is wanted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/reactive/EffectOperators.h"
#include "platform/reactive/ManualScheduler.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::AnyScheduler;
using pf::Cancellable;
using pf::Completion;
using pf::Effect;
using pf::ManualScheduler;
using pf::Never;

// What one start of an effect delivered.
template <class Output, class Failure>
struct Recorder {
    std::vector<Output> values;
    std::vector<Failure> failures;
    // A count and not a flag, so that an effect finishing twice would show.
    int finished = 0;

    // The callbacks hold a plain `this`, so the recorder must outlive the handle. The tests
    // declare the recorder first, which makes the handle go first at the end of the scope.
    Cancellable start(const Effect<Output, Failure>& effect) {
        return effect.start([this](Output v) { values.push_back(std::move(v)); },
                            [this](Completion<Failure> c) {
                                if (c.failure) {
                                    failures.push_back(*c.failure);
                                } else {
                                    ++finished;
                                }
                            });
    }
};

// A producer whose outcome comes later, through the manual scheduler, and which counts its
// starts and its cancels: a stand-in for a transfer.
struct DelayedWork {
    // Shared pointers let each effect made by `answer` use the same clock and counters as the
    // test.
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<int> starts = std::make_shared<int>(0);
    std::shared_ptr<int> cancels = std::make_shared<int>(0);

    template <class Output>
    Effect<Output, std::string> answer(Output output, double after, bool fails = false) const {
        // These locals hide the members of the same names, so the `[=]` below copies the pointers
        // and not `this`. An effect can then outlive the `DelayedWork` that made it.
        auto scheduler = this->scheduler;
        auto starts = this->starts;
        auto cancels = this->cancels;
        return Effect<Output, std::string>::create([=](typename Effect<Output, std::string>::Observer o) {
            ++*starts;
            // Made anew for each start, so cancelling one start leaves another start of the same
            // effect running.
            auto live = std::make_shared<bool>(true);
            scheduler->schedule(after, [o, output, live, fails] {
                // A cancel does not take the entry out of the scheduler. It still comes due, finds
                // `live` false and delivers nothing.
                if (!*live) return;
                if (fails) return o.fail("failed");
                o.send(output);
                o.finish();
            });
            return [live, cancels] {
                *live = false;
                // Counts each call without a guard, so a repeated cancel or one after the finish
                // would show up in the total.
                ++*cancels;
            };
        });
    }
};

TEST(EffectTest, NothingRunsUntilStarted) {
    int runs = 0;
    auto effect = Effect<int>::create([&runs](Effect<int>::Observer o) {
        ++runs;
        o.send(1);
        o.finish();
        // Nothing is left to stop, as the producer has finished by the time it returns.
        return Cancellable::Cancel{};
    });
    EXPECT_EQ(runs, 0);
    Recorder<int, Never> first, second;
    auto a = first.start(effect);
    auto b = second.start(effect);
    // Two starts make two runs: the second receiver gets a run of its own and not the first one's
    // result.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(first.values, std::vector<int>{1});
    EXPECT_EQ(second.finished, 1);
}

TEST(EffectTest, JustFailNoneAndTheMaps) {
    Recorder<std::string, std::string> r;
    auto h = r.start(Effect<int, std::string>::just(20).map([](int v) { return std::to_string(v + 1); }));
    EXPECT_EQ(r.values, std::vector<std::string>{"21"});
    EXPECT_EQ(r.finished, 1);

    Recorder<int, int> failed;
    // Changes the failure's type from a string to its length: "bad" becomes 3.
    auto h2 = failed.start(Effect<int, std::string>::fail("bad").mapError([](const std::string& e) {
        return static_cast<int>(e.size());
    }));
    EXPECT_TRUE(failed.values.empty());
    EXPECT_EQ(failed.failures, std::vector<int>{3});

    Recorder<int, std::string> none;
    auto h3 = none.start(Effect<int, std::string>::none());
    EXPECT_TRUE(none.values.empty());
    EXPECT_EQ(none.finished, 1);

    Recorder<int, std::string> tried;
    auto h4 = tried.start(Effect<int, std::string>::just(-1).tryMap([](int v) {
        return v < 0 ? pf::Result<int, std::string>::failure("negative") : pf::Result<int, std::string>::success(v);
    }));
    EXPECT_TRUE(tried.values.empty());
    EXPECT_EQ(tried.failures, std::vector<std::string>{"negative"});
    // `just` would finish after its value, but the failure from `tryMap` has already ended the
    // effect, so no finish may follow.
    EXPECT_EQ(tried.finished, 0);
}

// With failures turned into values, the failure type becomes `Never` and the effect ends by
// finishing.
TEST(EffectTest, CatchToResultTurnsTheFailureIntoAValue) {
    Recorder<pf::Result<int, std::string>, Never> r;
    auto h = r.start(Effect<int, std::string>::fail("down").catchToResult());
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(*r.values[0].error(), "down");
    EXPECT_EQ(r.finished, 1);
}

TEST(EffectTest, CancelStopsDeliveryAndTheWork) {
    DelayedWork work;
    Recorder<int, std::string> r;
    auto h = r.start(work.answer(5, 10));
    work.scheduler->advance(5);
    h.cancel();
    // The second cancel must do nothing; passed on to the producer, it would bring `cancels` to 2.
    h.cancel();
    work.scheduler->run();
    EXPECT_TRUE(r.values.empty());
    EXPECT_EQ(r.finished, 0);
    EXPECT_EQ(*work.cancels, 1);
}

// The handle dies at the end of the inner braces, before the clock has moved at all.
TEST(EffectTest, DroppingTheHandleCancels) {
    DelayedWork work;
    Recorder<int, std::string> r;
    { auto h = r.start(work.answer(5, 10)); }
    work.scheduler->run();
    EXPECT_TRUE(r.values.empty());
    EXPECT_EQ(*work.cancels, 1);
}

// The answer came at 1 and ended the effect, so the later cancel must not reach the producer's
// cancel handler.
TEST(EffectTest, AFinishedEffectIsNotCancelledAfterwards) {
    DelayedWork work;
    Recorder<int, std::string> r;
    auto h = r.start(work.answer(5, 1));
    work.scheduler->run();
    h.cancel();
    EXPECT_EQ(r.values, std::vector<int>{5});
    EXPECT_EQ(*work.cancels, 0);
}

TEST(EffectTest, CancelDuringADelayedAnswerDeliversNothingAThousandTimes) {
    DelayedWork work;
    auto target = std::make_shared<ManualScheduler>();
    Recorder<int, std::string> r;
    for (int i = 0; i < 1000; ++i) {
        // Each answer is due 2 after its start. In even rounds the clock moves by 1 and the work
        // is cancelled while waiting; in odd rounds it moves by 2, so the answer has left the work
        // and waits in `target`. Neither may be delivered when `target` runs.
        auto h = r.start(work.answer(i, 2).receiveOn(AnyScheduler(target)));
        work.scheduler->advance(1);
        // Half the time the answer is already queued on the target when the cancel comes.
        if (i % 2) work.scheduler->advance(1);
        h.cancel();
        target->run();
    }
    work.scheduler->run();
    EXPECT_TRUE(r.values.empty());
    EXPECT_EQ(r.finished, 0);
    EXPECT_EQ(*work.starts, 1000);
}

TEST(EffectTest, ReceiveOnDeliversThroughTheScheduler) {
    auto target = std::make_shared<ManualScheduler>();
    Recorder<int, Never> r;
    auto h = r.start(Effect<int>::just(3).receiveOn(AnyScheduler(target)));
    // `just` produces inside `start`, yet nothing may arrive until the target scheduler gets a
    // turn.
    EXPECT_TRUE(r.values.empty());
    target->advance();
    EXPECT_EQ(r.values, std::vector<int>{3});
    EXPECT_EQ(r.finished, 1);
}

TEST(EffectTest, ImmediateSchedulerDeliversAtOnce) {
    Recorder<int, Never> r;
    auto h = r.start(Effect<int>::just(3).receiveOn(AnyScheduler::immediate()));
    EXPECT_EQ(r.values, std::vector<int>{3});
}

TEST(EffectTest, WorkerResultsArriveOnTheMainQueue) {
    testsupport::TestEnvironment env;
    // Atomic because a worker writes it and the main thread reads it.
    std::atomic<bool> producedOnWorker{false};
    auto worker = Effect<int>::create([&producedOnWorker](Effect<int>::Observer o) {
        pf::DispatchQueue::global().async([o, &producedOnWorker] {
            producedOnWorker = !pf::RunLoop::isMainThread();
            o.send(7);
            o.finish();
        });
        return Cancellable::Cancel{};
    });
    std::vector<bool> onMain;
    bool ended = false;
    auto h = worker.receiveOn(AnyScheduler::main())
                 .start([&onMain](int) { onMain.push_back(pf::RunLoop::isMainThread()); },
                        [&ended, &onMain](Completion<Never>) {
                            onMain.push_back(pf::RunLoop::isMainThread());
                            ended = true;
                        });
    // The deliveries are queued for the main thread, which is running this test, so its loop has
    // to be turned here for them to arrive.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&ended] { return ended; }));
    EXPECT_TRUE(producedOnWorker);
    EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
}

TEST(EffectTest, MainQueueDelaysRunOnTheEnvironmentClock) {
    testsupport::TestEnvironment env;
    bool ran = false;
    AnyScheduler::main().schedule(30, [&ran] { ran = true; });
    // Running until idle does not pass time: work due in 30 stays put until `advance` moves the
    // clock.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(ran);
    pf::RunLoop::main().advance(30);
    EXPECT_TRUE(ran);
}

TEST(EffectTest, ZipPairsBothAnswers) {
    DelayedWork work;
    Recorder<std::pair<int, std::string>, std::string> r;
    // The string comes at 1 and the number at 3. The pair follows the order of the arguments, not
    // of arrival.
    auto h = r.start(pf::zip(work.answer(1, 3), work.answer(std::string("sun"), 1)));
    work.scheduler->run();
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.values[0], std::make_pair(1, std::string("sun")));
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(*work.cancels, 0);
}

TEST(EffectTest, AZipFailureCancelsTheOtherTransfer) {
    DelayedWork work;
    Recorder<std::pair<int, int>, std::string> r;
    // The second answer fails at 1 while the first is due at 10. Only the first is still running
    // and gets cancelled, hence exactly one cancel.
    auto h = r.start(pf::zip(work.answer(1, 10), work.answer(2, 1, true)));
    work.scheduler->advance(1);
    EXPECT_EQ(r.failures, std::vector<std::string>{"failed"});
    EXPECT_EQ(*work.cancels, 1);
    work.scheduler->run();
    EXPECT_TRUE(r.values.empty());
}

TEST(EffectTest, ACancelledZipEndsBothTransfers) {
    DelayedWork work;
    Recorder<std::pair<int, int>, std::string> r;
    auto h = r.start(pf::zip(work.answer(1, 10), work.answer(2, 10)));
    h.cancel();
    work.scheduler->run();
    EXPECT_EQ(*work.cancels, 2);
    EXPECT_TRUE(r.values.empty());
    EXPECT_EQ(r.finished, 0);
}

// Each effect starts after the one before has finished, so 1 with its delay of 5 still precedes 2
// with its delay of 1. The third fails and the fourth is never started, which leaves three starts.
TEST(EffectTest, ConcatenateRunsInOrderAndStopsAtAFailure) {
    DelayedWork work;
    Recorder<int, std::string> r;
    auto h = r.start(pf::concatenate<int, std::string>({work.answer(1, 5), work.answer(2, 1), work.answer(3, 1, true),
                                                         work.answer(4, 1)}));
    work.scheduler->run();
    EXPECT_EQ(r.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.failures, std::vector<std::string>{"failed"});
    EXPECT_EQ(*work.starts, 3);
}

TEST(EffectTest, MergePassesValuesAsTheyComeAndEndsAfterAll) {
    DelayedWork work;
    Recorder<int, std::string> r;
    auto h = r.start(pf::merge<int, std::string>({work.answer(1, 5), work.answer(2, 1), work.answer(3, 3)}));
    // At 4 the answers due at 1 and 3 have come and the one due at 5 has not, so the merge must
    // still be open.
    work.scheduler->advance(4);
    EXPECT_EQ(r.finished, 0);
    work.scheduler->run();
    EXPECT_EQ(r.values, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(r.finished, 1);

    Recorder<int, std::string> failing;
    // The failure at 1 ends the merge, and the value due at 5 is not delivered.
    auto h2 = failing.start(pf::merge<int, std::string>({work.answer(1, 5), work.answer(2, 1, true)}));
    work.scheduler->run();
    EXPECT_TRUE(failing.values.empty());
    EXPECT_EQ(failing.failures.size(), 1u);
}

// Empty, as only the type itself serves to make a cancel id.
struct SearchID {};

TEST(EffectTest, CancelInFlightStopsTheRunningOneOfItsKind) {
    DelayedWork work;
    auto registry = std::make_shared<pf::CancellationRegistry>();
    const auto id = pf::CancelID::of<SearchID>();
    Recorder<int, std::string> first, second;
    // The last argument makes a start cancel what already runs under the same id. The second start
    // thus ends the first, and one entry stays filed until its answer comes.
    auto h1 = first.start(work.answer(1, 5).cancellable(registry, id, true));
    auto h2 = second.start(work.answer(2, 5).cancellable(registry, id, true));
    EXPECT_EQ(registry->count(id), 1u);
    work.scheduler->run();
    EXPECT_TRUE(first.values.empty());
    EXPECT_EQ(second.values, std::vector<int>{2});
    EXPECT_EQ(registry->count(id), 0u);
    EXPECT_EQ(*work.cancels, 1);
}

// Cancelling by id finishes the receiver, so `finished` is 1. Cancelling through the handle, as in
// the tests above, ends in silence and leaves it at 0.
TEST(EffectTest, CancelByIdStopsTheWorkAndEndsTheReceiver) {
    DelayedWork work;
    auto registry = std::make_shared<pf::CancellationRegistry>();
    const auto id = pf::CancelID::of<SearchID>();
    Recorder<int, std::string> r;
    auto h = r.start(work.answer(1, 5).cancellable(registry, id));
    Recorder<int, std::string> canceller;
    auto hc = canceller.start(Effect<int, std::string>::cancel(registry, id));
    work.scheduler->run();
    EXPECT_TRUE(r.values.empty());
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(canceller.finished, 1);
    EXPECT_EQ(*work.cancels, 1);
}

// The id and the flag are the same for both effects, so only the separate registries keep the
// second start from cancelling the first.
TEST(EffectTest, CancelIdsBelongToOneRegistry) {
    DelayedWork work;
    auto storeA = std::make_shared<pf::CancellationRegistry>();
    auto storeB = std::make_shared<pf::CancellationRegistry>();
    const auto id = pf::CancelID::of<SearchID>();
    Recorder<int, std::string> a, b;
    auto ha = a.start(work.answer(1, 5).cancellable(storeA, id, true));
    auto hb = b.start(work.answer(2, 5).cancellable(storeB, id, true));
    work.scheduler->run();
    EXPECT_EQ(a.values, std::vector<int>{1});
    EXPECT_EQ(b.values, std::vector<int>{2});
}

// `just` finishes inside `start`. Filing the handle after that without noticing the end would
// leave an entry that nothing removes.
TEST(EffectTest, AnEffectThatEndsWhileStartingLeavesNothingFiled) {
    auto registry = std::make_shared<pf::CancellationRegistry>();
    const auto id = pf::CancelID::of<SearchID>();
    Recorder<int, Never> r;
    auto h = r.start(Effect<int>::just(1).cancellable(registry, id));
    EXPECT_EQ(registry->count(id), 0u);
    EXPECT_EQ(r.values, std::vector<int>{1});
}

// The clock starts at 100 and moves to each entry's time as it runs. The entry at 1 schedules
// another 0.5 later, due at 1.5, which falls within the same `advance(1.5)` and is noted as 15.
// The entry at 2 waits for `run`.
TEST(ManualSchedulerTest, RunsDueWorkInTimeOrderAndMovesItsClock) {
    ManualScheduler scheduler(pf::Date(100));
    std::vector<int> order;
    scheduler.schedule(2, [&order] { order.push_back(2); });
    scheduler.schedule(1, [&order, &scheduler] {
        order.push_back(1);
        scheduler.schedule(0.5, [&order] { order.push_back(15); });
    });
    scheduler.schedule([&order] { order.push_back(0); });
    scheduler.advance(1.5);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 15}));
    EXPECT_EQ(scheduler.now(), pf::Date(101.5));
    scheduler.run();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 15, 2}));
    EXPECT_EQ(scheduler.pending(), 0u);
}

}  // namespace
