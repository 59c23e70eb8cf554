/*
 * Checks how a reachability probe for a host name arrives at its status, both when asked directly
 * and when it monitors the host. The tests change the answer for single hosts through the
 * simulator current in their environment, so the TestEnvironment comes first in each of them. The
 * monitor test collects statuses from a notification observer and runs the main loop until enough
 * have come.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ReachabilitySimulator.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WorkDone.h"

namespace {

using Status = pf::Reachability::Status;

// The statuses a monitor announced, read back from the probe when each notice came.
struct Announcements {
    // The callback holds this and a bare probe pointer, so the object must stay where it was built
    // and the probe must live as long as the observation.
    explicit Announcements(const std::shared_ptr<pf::Reachability>& probe)
        : token(pf::NotificationCenter::defaultCenter().addObserver(
              pf::Reachability::kChangedNotification, probe.get(), [this, raw = probe.get()](const pf::Notification&) {
                  heard.push_back(raw->status());
                  onMainThread = onMainThread && pf::RunLoop::isMainThread();
              })) {}

    bool waitFor(std::size_t count) {
        return pf::RunLoop::main().runUntil([&] { return heard.size() >= count; }, 10);
    }

    std::vector<Status> heard;
    bool onMainThread = true;
    // Must stay last: it is initialised after the two fields the callback writes, and destroyed
    // before them.
    pf::NotificationToken token;
};

TEST(ReachabilityTest, ANameThatResolvesIsReachable) {
    testsupport::TestEnvironment environment;
    struct Case {
        std::string host;
        Status expected;
    };
    const Case cases[] = {
        {"127.0.0.1", Status::Reachable},
        {"localhost", Status::Reachable},
        {"", Status::NotReachable},
        {"host.invalid", Status::NotReachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        auto probe = pf::Reachability::reachabilityWithHostName(c.host);
        // Making a probe asks nothing yet; the status stays undetermined until
        // currentReachabilityStatus gets an answer and stores it.
        EXPECT_EQ(probe->status(), Status::NotDetermined);
        EXPECT_EQ(probe->currentReachabilityStatus(), c.expected);
        EXPECT_EQ(probe->status(), c.expected);
    }
}

TEST(ReachabilityTest, TheSandboxsNetworkCanOverrideTheAnswer) {
    testsupport::TestEnvironment environment;
    auto network = pf::ReachabilitySimulator::current();
    auto probe = pf::Reachability::reachabilityWithHostName("127.0.0.1");
    // A true result means refusal, as NotDetermined shows at the end; these calls expect false. An
    // empty optional removes the override, and the host's own answer counts again.
    EXPECT_FALSE(network->setStatus("127.0.0.1", Status::NotReachable));
    EXPECT_EQ(probe->currentReachabilityStatus(), Status::NotReachable);
    EXPECT_FALSE(network->setStatus("host.invalid", Status::Reachable));
    EXPECT_EQ(pf::Reachability::reachabilityWithHostName("host.invalid")->currentReachabilityStatus(), Status::Reachable);
    EXPECT_FALSE(network->setStatus("127.0.0.1", std::nullopt));
    EXPECT_EQ(probe->currentReachabilityStatus(), Status::Reachable);

    EXPECT_TRUE(network->setStatus("127.0.0.1", Status::NotDetermined));
    EXPECT_EQ(network->statusFor("127.0.0.1"), std::nullopt);
}

TEST(ReachabilityTest, AMonitorAnnouncesEachChangeOnTheMainQueue) {
    testsupport::TestEnvironment environment;
    auto network = pf::ReachabilitySimulator::current();
    auto probe = pf::Reachability::reachabilityWithHostName("127.0.0.1");
    Announcements announcements(probe);

    probe->startNotifier();
    // A second start must not double the notices: exactly one Reachable is expected.
    probe->startNotifier();
    ASSERT_TRUE(announcements.waitFor(1));
    EXPECT_EQ(announcements.heard, std::vector<Status>{Status::Reachable});

    EXPECT_FALSE(network->setStatus("127.0.0.1", Status::NotReachable));
    // Each change is waited for before the next, or the monitor might see only the last state.
    ASSERT_TRUE(announcements.waitFor(2));
    EXPECT_FALSE(network->setStatus("127.0.0.1", std::nullopt));
    ASSERT_TRUE(announcements.waitFor(3));
    EXPECT_EQ(announcements.heard, (std::vector<Status>{Status::Reachable, Status::NotReachable, Status::Reachable}));
    EXPECT_TRUE(announcements.onMainThread);

    // The same answer again is no change, and a stopped monitor announces nothing.
    pf::RunLoop::main().advance(pf::Reachability::kMonitorInterval);
    probe->stopNotifier();
    EXPECT_FALSE(network->setStatus("127.0.0.1", Status::NotReachable));
    ASSERT_TRUE(testsupport::workDone());  // a probe still under way has ended, silent
    EXPECT_EQ(announcements.heard.size(), 3u);
}

}  // namespace
