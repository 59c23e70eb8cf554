/*
 * Follows session tasks from creation to completion and checks how cancelling, invalidating or
 * destroying the session ends them. Tasks start suspended, or are resumed at once by the start
 * helper, and their outcome is fetched with wait on the pending handle. Delayed answers from the
 * fixture server keep a transfer running while the test acts on it. Once a task is completed, by
 * an answer or by cancellation, later calls leave it so.
 */
#include "platform/net/URLSessionTask.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSession.h"
#include "tests/platform/net/Fetch.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using State = pf::URLSessionTask::State;
using testsupport::FixtureServer;

class URLSessionTaskTest : public ::testing::Test {
protected:
    // The delay of 1.0 keeps a transfer to /slow open long enough for a test to cancel it or list
    // it as running.
    URLSessionTaskTest() { server.answer("/slow", FixtureServer::Answer{.body = "late", .delay = 1.0}); }

    std::vector<std::shared_ptr<pf::URLSessionTask>> allTasks(pf::URLSession& session) {
        std::promise<std::vector<std::shared_ptr<pf::URLSessionTask>>> promise;
        // The callback writes to a local promise by reference; that holds because get blocks here
        // until the callback has delivered the list.
        session.getAllTasks([&](std::vector<std::shared_ptr<pf::URLSessionTask>> tasks) { promise.set_value(tasks); });
        return promise.get_future().get();
    }

    testsupport::TestEnvironment environment;
    FixtureServer server;
    // Declared last, so the fixture lets go of the session before the server and the environment
    // it uses.
    std::shared_ptr<pf::URLSession> session =
        pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
};

TEST_F(URLSessionTaskTest, NewTaskIsSuspendedUntilResumed) {
    // With false the helper leaves the task unresumed; without it, the task is started at once.
    auto pending = nettest::start(*session, pf::URLRequest(server.url("/hello")), false);
    EXPECT_EQ(pending.task->state(), State::Suspended);
    EXPECT_EQ(pending.task->originalRequest().url(), server.url("/hello"));
    EXPECT_TRUE(server.requests().empty());

    pending.task->resume();
    const auto outcome = pending.wait();
    // No answer is set for /hello, and the server's 404 still completes the task normally.
    EXPECT_EQ(outcome.response->statusCode(), 404);
    EXPECT_EQ(pending.task->state(), State::Completed);
    EXPECT_EQ(pending.task->response()->statusCode(), 404);
}

TEST_F(URLSessionTaskTest, TasksOfASessionHaveDistinctIdentifiers) {
    auto first = nettest::start(*session, pf::URLRequest(server.url("/a")), false);
    auto second = nettest::start(*session, pf::URLRequest(server.url("/b")), false);
    EXPECT_NE(first.task->taskIdentifier(), second.task->taskIdentifier());
}

TEST_F(URLSessionTaskTest, CancelEndsARunningTransfer) {
    auto pending = nettest::start(*session, pf::URLRequest(server.url("/slow")));
    pending.task->cancel();
    const auto outcome = pending.wait();
    EXPECT_EQ(outcome.error.code(), pf::URLError::kCancelled);
    EXPECT_EQ(outcome.error.domain(), pf::URLError::kDomain);
    EXPECT_FALSE(outcome.response);
    EXPECT_EQ(pending.task->state(), State::Completed);
    EXPECT_EQ(pending.task->error().code(), pf::URLError::kCancelled);
}

TEST_F(URLSessionTaskTest, CancellingASuspendedTaskCompletesItWithoutARequest) {
    auto pending = nettest::start(*session, pf::URLRequest(server.url("/hello")), false);
    pending.task->cancel();
    EXPECT_EQ(pending.wait().error.code(), pf::URLError::kCancelled);
    pending.task->resume();  // too late: nothing is sent
    EXPECT_EQ(pending.task->state(), State::Completed);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(URLSessionTaskTest, AllTasksAreTheOnesNotYetCompleted) {
    auto slow = nettest::start(*session, pf::URLRequest(server.url("/slow")));
    auto suspended = nettest::start(*session, pf::URLRequest(server.url("/hello")), false);
    auto done = nettest::start(*session, pf::URLRequest(server.url("/hello")));
    // Once this one has completed, only slow, still held by its delay, and suspended remain,
    // listed in order of creation.
    done.wait();

    std::vector<std::uint64_t> identifiers;
    for (const auto& task : allTasks(*session)) identifiers.push_back(task->taskIdentifier());
    EXPECT_EQ(identifiers, (std::vector<std::uint64_t>{slow.task->taskIdentifier(), suspended.task->taskIdentifier()}));
    EXPECT_EQ(allTasks(*session).at(0)->kind(), pf::URLSessionTask::Kind::Data);
}

TEST_F(URLSessionTaskTest, InvalidateAndCancelEndsEveryTaskAndRefusesNewOnes) {
    auto slow = nettest::start(*session, pf::URLRequest(server.url("/slow")));
    auto suspended = nettest::start(*session, pf::URLRequest(server.url("/hello")), false);
    session->invalidateAndCancel();

    EXPECT_EQ(slow.wait().error.code(), pf::URLError::kCancelled);
    EXPECT_EQ(suspended.wait().error.code(), pf::URLError::kCancelled);
    EXPECT_TRUE(allTasks(*session).empty());
    EXPECT_THROW(session->dataTaskWithRequest(pf::URLRequest(server.url("/hello")), nullptr), pf::Exception);
}

TEST_F(URLSessionTaskTest, FinishTasksAndInvalidateLetsRunningTasksEnd) {
    // The delay keeps this transfer under way when the session is invalidated; new tasks are
    // refused at once, while this one still delivers its body.
    server.answer("/brief", FixtureServer::Answer{.body = "done", .delay = 0.2});
    auto running = nettest::start(*session, pf::URLRequest(server.url("/brief")));
    session->finishTasksAndInvalidate();

    EXPECT_THROW(session->downloadTaskWithRequest(pf::URLRequest(server.url("/hello"))), pf::Exception);
    const auto outcome = running.wait();
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.text(), "done");
}

TEST_F(URLSessionTaskTest, DestroyingASessionCancelsItsTasks) {
    // Held by the test, so the queue is still there to run the completions after the session is
    // gone.
    auto queue = pf::OperationQueue::create("outlives the session");
    auto doomed = pf::URLSession::sessionWithConfiguration(
        pf::URLSessionConfiguration::ephemeralSessionConfiguration(), nullptr, queue);
    auto slow = nettest::start(*doomed, pf::URLRequest(server.url("/slow")));
    auto suspended = nettest::start(*doomed, pf::URLRequest(server.url("/hello")), false);
    doomed.reset();

    EXPECT_EQ(slow.wait().error.code(), pf::URLError::kCancelled);
    EXPECT_EQ(suspended.wait().error.code(), pf::URLError::kCancelled);
    // The test's pointer keeps the task alive beyond its session; calls on it must do no harm.
    suspended.task->resume();
    suspended.task->cancel();
    EXPECT_EQ(slow.task->state(), State::Completed);
}

TEST_F(URLSessionTaskTest, SessionReleasedInsideItsOwnCompletionGoesQuietly) {
    auto own = pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
    std::promise<void> finished;
    // The handler's own copy, keep, holds the session; the lambda is mutable so that the copy can
    // be reset.
    own->dataTaskWithRequest(pf::URLRequest(server.url("/hello")),
                             [&finished, keep = own](pf::Data, std::optional<pf::HTTPURLResponse>, pf::Error) mutable {
                                 keep.reset();
                                 finished.set_value();
                             })
        ->resume();
    // Unless the handler ran first, keep is now the last pointer the test made, and its reset can
    // destroy the session inside its own completion. The promise is fulfilled only after that, so
    // a destructor waiting on itself would show as a timeout.
    own.reset();
    EXPECT_EQ(finished.get_future().wait_for(nettest::kTransferLimit), std::future_status::ready);
}

}  // namespace
