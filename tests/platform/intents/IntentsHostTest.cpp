/*
 * Checks how the host runs a handler on another thread, waits for its completion while the main
 * loop keeps answering, and turns a missing or repeated completion into an error. A missing
 * completion surfaces in the error of the call itself, a repeated one only later, from `finish()`.
 * The last test needs no host: it applies resolution results directly to an intent and reads the
 * parameters back.
 */
#include "platform/intents/IntentsHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/intents/PlacemarkObject.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::IntentsHost;

class PlainIntent : public pf::Intent {
public:
    std::string className() const override { return "PlainIntent"; }
};

TEST(IntentsHostTest, CallRunsOnAWorkerWhileTheMainLoopAnswers) {
    testsupport::TestEnvironment environment;
    IntentsHost host(5);
    std::thread::id calledOn;
    pf::Error error;
    // The extension asks a main-queue service and completes from its answer.
    const auto result = host.call<int>("answer", [&](std::function<void(int)> completion) {
        calledOn = std::this_thread::get_id();
        // The completion is captured by value because this block may run after the handler, and
        // with it the handler's own parameter, is gone.
        pf::DispatchQueue::main().async([completion] { completion(42); });
    }, &error);
    ASSERT_TRUE(result) << error.localizedDescription();
    EXPECT_EQ(*result, 42);
    // `calledOn` is written before the completion is queued, so it is set by the time the call has
    // its answer.
    EXPECT_NE(calledOn, std::this_thread::get_id());
    EXPECT_FALSE(host.finish());
}

TEST(IntentsHostTest, MissingCompletionIsAnError) {
    testsupport::TestEnvironment environment;
    IntentsHost host(0.2);
    pf::Error error;
    // The handler drops its completion, so the call has to give up on its own and return an empty
    // result.
    EXPECT_FALSE(host.call<int>("silent", [](std::function<void(int)>) {}, &error));
    EXPECT_EQ(error.code(), IntentsHost::kNoCompletion);
    EXPECT_NE(error.localizedDescription().find("silent"), std::string::npos);
}

TEST(IntentsHostTest, SecondCompletionIsAnErrorAndTheFirstResultCounts) {
    testsupport::TestEnvironment environment;
    IntentsHost host(5);
    // Set on the worker and read on the main thread, hence atomic.
    std::atomic<bool> returned = false;
    const auto result = host.call<int>("twice", [&returned](std::function<void(int)> completion) {
        completion(1);
        completion(2);
        returned = true;
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 1);
    // A correct call between the fault and `finish()` shows that the error names only the call at
    // fault.
    EXPECT_TRUE(host.call<int>("single", [](std::function<void(int)> completion) { completion(3); }));
    // The first completion already lets `call` return, perhaps before `completion(2)` has run.
    // Waiting for the flag makes sure the second one has happened before `finish()` is asked, and
    // that the handler no longer uses this local.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return returned.load(); }));
    const pf::Error error = host.finish();
    ASSERT_TRUE(error);
    EXPECT_EQ(error.code(), IntentsHost::kSecondCompletion);
    EXPECT_NE(error.localizedDescription().find("twice"), std::string::npos);
    EXPECT_EQ(error.localizedDescription().find("single"), std::string::npos);
}

TEST(IntentsHostTest, ResolutionsAreAppliedToTheIntent) {
    testsupport::TestEnvironment environment;
    PlainIntent intent;
    const pf::Placemark potsdam{"Potsdam", "Potsdam", {}, {}, {}, {}, pf::Location(pf::LocationCoordinate2D{52.4, 13.06})};
    IntentsHost::apply(pf::PlacemarkResolutionResult::success(potsdam), intent, "location");
    auto held = intent.parameters().object<pf::PlacemarkObject>("location");
    ASSERT_TRUE(held);
    EXPECT_EQ(held->placemark().name, "Potsdam");
    // A failure leaves the place; "not required" clears it.
    IntentsHost::apply(pf::PlacemarkResolutionResult::needsValue(), intent, "location");
    EXPECT_TRUE(intent.parameters().object<pf::PlacemarkObject>("location"));
    IntentsHost::apply(pf::PlacemarkResolutionResult::notRequired(), intent, "location");
    EXPECT_TRUE(intent.parameters().value("location").isNull());

    // The same three outcomes for a boolean. The stored value is true, so a parameter left alone
    // by `unsupported()` can be told from one cleared to null.
    IntentsHost::apply(pf::BooleanResolutionResult::success(true), intent, "follow");
    EXPECT_EQ(intent.parameters().value("follow").boolValue(), true);
    IntentsHost::apply(pf::BooleanResolutionResult::unsupported(), intent, "follow");
    EXPECT_EQ(intent.parameters().value("follow").boolValue(), true);
    IntentsHost::apply(pf::BooleanResolutionResult::notRequired(), intent, "follow");
    EXPECT_TRUE(intent.parameters().value("follow").isNull());
}

}  // namespace
