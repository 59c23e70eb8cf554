/*
 * Checks when a dispatch group tells its observers that it is empty, with work counted both
 * through async and through enter and leave. Notifications are sent to the main queue, so a test
 * sees one only after it has run the main loop. The blocks write to locals of the test by
 * reference, which is why each test pumps the loop before it checks them.
 */
#include "platform/foundation/DispatchGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/Rendezvous.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::DispatchGroup;
using pf::DispatchQueue;
using pf::RunLoop;

TEST(DispatchGroupTest, NotifiesOnTheMainQueueOnceWorkOnTwoQueuesHasEnded) {
    testsupport::TestEnvironment env;
    DispatchGroup group;
    testsupport::Rendezvous sideBySide(2);
    std::atomic<int> finished{0};
    std::atomic<bool> met{true};
    auto work = [&] {
        // The call stands left of && so that it is made even when met is already false; skipping
        // it would leave the other block waiting for a partner.
        met = sideBySide.arriveAndWait() && met;
        ++finished;
    };
    auto serial = DispatchQueue::serial("second");
    group.async(DispatchQueue::global(), work);
    group.async(*serial, work);
    bool notified = false;
    int finishedWhenNotified = 0;
    bool onMain = false;
    group.notify(DispatchQueue::main(), [&] {
        notified = true;
        // The count is taken inside the block, because a later read could not show a notification
        // that came too early.
        finishedWhenNotified = finished;
        onMain = RunLoop::isMainThread();
    });

    EXPECT_TRUE(RunLoop::main().runUntil([&] { return notified; }, 10));
    EXPECT_TRUE(met);
    EXPECT_EQ(finishedWhenNotified, 2);
    EXPECT_TRUE(onMain);
}

TEST(DispatchGroupTest, EnterAndLeaveJoinCompletionBlocks) {
    testsupport::TestEnvironment env;
    DispatchGroup group;
    group.enter();
    group.enter();
    std::vector<int> order;
    // Registered while the count is 2. The first leave brings it to 1 and the second to 0, so 3
    // can only follow 1 and 2.
    group.notify(DispatchQueue::main(), [&] { order.push_back(3); });
    DispatchQueue::main().async([&] {
        order.push_back(1);
        group.leave();
    });
    DispatchQueue::main().async([&] {
        order.push_back(2);
        group.leave();
    });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(DispatchGroupTest, AnEmptyGroupNotifiesAtOnceAndAStrayLeaveIsIgnored) {
    testsupport::TestEnvironment env;
    DispatchGroup group;
    // If this leave took the count to -1, the enter further down would bring it to 0 and the group
    // would wrongly look empty.
    group.leave();
    int notified = 0;
    group.notify(DispatchQueue::main(), [&] { ++notified; });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(notified, 1);

    group.enter();
    group.notify(DispatchQueue::main(), [&] { ++notified; });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(group.wait(0.01));
    group.leave();
    EXPECT_TRUE(group.wait(0));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(notified, 2);
}

TEST(DispatchGroupTest, WorkOfADroppedGroupStillCompletes) {
    testsupport::TestEnvironment env;
    std::atomic<bool> ran{false};
    bool notified = false;
    {
        auto group = std::make_unique<DispatchGroup>();
        group->async(DispatchQueue::global(), [&] { ran = true; });
        // The group object goes away at the closing brace, possibly before its work has run, so
        // the flags live outside the scope.
        group->notify(DispatchQueue::main(), [&] { notified = true; });
    }
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return notified; }, 10));
    EXPECT_TRUE(ran);
}

}  // namespace
