// A program that starts work and returns from main while the work is still in flight, as a test
// program does when its checks have passed. The scenario named by the first argument decides what
// is in flight. It must end promptly with status 0: no hang, and no work reaching an object the
// exit has already destroyed (the witness below, made after everything else, notices).

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSession.h"
#include "tests/support/FixtureServer.h"

namespace {

constexpr auto kSetUpLimit = std::chrono::seconds(30);

// Made after everything the scenarios use, so the exit destroys it first.
struct ExitWitness {
    std::atomic<bool> alive{true};
    ~ExitWitness() { alive = false; }
    void check(const char* who) const {
        if (alive) return;
        std::fprintf(stderr, "%s reached an object the exit had destroyed\n", who);
        std::_Exit(3);
    }
};

ExitWitness& witness() {
    static ExitWitness made;
    return made;
}

// Something that checks the witness when it is destroyed: captured by work that never runs.
struct ChecksWhenDropped {
    const char* who;
    ~ChecksWhenDropped() { witness().check(who); }
};

[[noreturn]] void setUpFailed(const char* what) {
    std::fprintf(stderr, "set-up failed: %s\n", what);
    std::_Exit(2);
}

void waitFor(std::future<void>& reached, const char* what) {
    if (reached.wait_for(kSetUpLimit) != std::future_status::ready) setUpFailed(what);
}

// A worker waits for the main queue, which the main thread never turns again.
void mainQueueSync() {
    auto started = std::make_shared<std::promise<void>>();
    std::future<void> reached = started->get_future();
    pf::DispatchQueue::global().async([started] {
        started->set_value();
        pf::DispatchQueue::main().sync([] {});
        witness().check("a job released from its wait for the main queue");
    });
    waitFor(reached, "the job did not start");
}

// Every worker waits for the main queue, so the next jobs stay queued; one of them is a serial
// queue's turn that another job waits for with `sync`.
void syncBehindQueuedWork() {
    auto blocked = std::make_shared<std::atomic<std::size_t>>(0);
    auto allBlocked = std::make_shared<std::promise<void>>();
    std::future<void> reached = allBlocked->get_future();
    auto serial = pf::DispatchQueue::serial("exit.serial");
    for (std::size_t i = 0; i + 1 < pf::WorkerPool::kMaxThreads; ++i) {
        pf::DispatchQueue::global().async([blocked, allBlocked] {
            if (++*blocked == pf::WorkerPool::kMaxThreads) allBlocked->set_value();
            pf::DispatchQueue::main().sync([] {});
            witness().check("a job released from its wait for the main queue");
        });
    }
    pf::DispatchQueue::global().async([blocked, allBlocked, serial] {
        serial->async([guard = ChecksWhenDropped{"a serial queue's dropped work"}] {});
        if (++*blocked == pf::WorkerPool::kMaxThreads) allBlocked->set_value();
        serial->sync([] {});
        witness().check("a job released from its sync on a serial queue");
    });
    waitFor(reached, "the workers did not all start");
}

// The session outlives the server, so the server stops while the client still holds connections.
struct SlowServer {
    std::shared_ptr<pf::URLSession> session =
        pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::defaultSessionConfiguration());
    testsupport::FixtureServer server;
    std::promise<void> arrived;
    std::atomic<bool> told{false};

    SlowServer() {
        server.answer("/quick", testsupport::FixtureServer::Answer{.body = "quick"});
        server.answer("/slow", [this](const testsupport::FixtureServer::Request&) {
            if (!told.exchange(true)) arrived.set_value();
            return testsupport::FixtureServer::Answer{.body = "late", .delay = 600};
        });
    }
};

// Kept until the exit destroys it, with a request to the slow path in flight.
SlowServer& slowServer() {
    static SlowServer made;
    return made;
}

// A job waits for a synchronous request that the server answers only after minutes.
void synchronousRequest() {
    SlowServer& slow = slowServer();
    std::future<void> arrived = slow.arrived.get_future();
    pf::DispatchQueue::global().async([&slow] {
        slow.session->sendSynchronous(pf::URLRequest(slow.server.url("/slow")));
        witness().check("a job released from its synchronous request");
    });
    waitFor(arrived, "the request did not reach the server");
}

// A data task in flight, its completion due on the session's queue, after a finished request
// left an idle connection to the server.
void dataTaskInFlight() {
    SlowServer& slow = slowServer();
    auto quick = std::make_shared<std::promise<void>>();
    std::future<void> answered = quick->get_future();
    slow.session->dataTaskWithRequest(pf::URLRequest(slow.server.url("/quick")), [quick](auto&&...) {
        quick->set_value();
    })->resume();
    waitFor(answered, "the quick request was not answered");
    std::future<void> arrived = slow.arrived.get_future();
    slow.session
        ->dataTaskWithRequest(pf::URLRequest(slow.server.url("/slow")),
                              [](auto&&...) { witness().check("a completion at exit"); })
        ->resume();
    waitFor(arrived, "the slow request did not reach the server");
}

// Tasks and timers the main loop never gets to run.
void mainLoopWork() {
    pf::RunLoop::main().post([guard = ChecksWhenDropped{"a posted task"}] {});
    pf::RunLoop::main().postAfter(60, [guard = ChecksWhenDropped{"a task after a delay"}] {});
    pf::DispatchQueue::main().after(60, [guard = ChecksWhenDropped{"work after a delay"}] {});
    pf::OperationQueue::main().addOperation([guard = ChecksWhenDropped{"an operation of the main queue"}] {});
}

}  // namespace

int main(int argc, char** argv) {
    const std::map<std::string, std::function<void()>> scenarios{
        {"main-queue-sync", mainQueueSync},         {"sync-behind-queued-work", syncBehindQueuedWork},
        {"synchronous-request", synchronousRequest}, {"data-task-in-flight", dataTaskInFlight},
        {"main-loop-work", mainLoopWork},
    };
    auto scenario = argc > 1 ? scenarios.find(argv[1]) : scenarios.end();
    if (scenario == scenarios.end()) {
        std::fprintf(stderr, "usage: %s SCENARIO\n", argv[0]);
        return 64;
    }
    scenario->second();
    witness();
    std::puts("main returns");
    return 0;
}
