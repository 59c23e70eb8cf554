/*
 * Checks that NotificationQueue holds notices until the main run loop turns, merges those that
 * match, and respects run loop modes. A test enqueues through queue(), turns loop(), and reads
 * what a Heard object recorded from the default center. Nothing with the ASAP style is heard
 * before the loop runs, so the order of enqueue, run and check matters.
 */
#include "platform/foundation/NotificationQueue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Notification;
using pf::NotificationQueue;
using pf::RunLoop;
using Style = NotificationQueue::PostingStyle;

RunLoop& loop() { return RunLoop::main(); }

// Records the names heard by an observer of the default centre.
struct Heard {
    std::vector<std::string> names;
    std::vector<const void*> senders;
    pf::NotificationToken first;
    pf::NotificationToken second;

    // Registers one recorder under two names, so names and senders show the order across both. The
    // callback holds this object's address, so a Heard must stay where it was built; its tokens
    // end both registrations when it goes.
    explicit Heard(const std::string& a, const std::string& b = "other") {
        auto record = [this](const Notification& n) {
            names.push_back(n.name);
            senders.push_back(n.sender);
        };
        first = pf::NotificationCenter::defaultCenter().addObserver(a, nullptr, record);
        second = pf::NotificationCenter::defaultCenter().addObserver(b, nullptr, record);
    }
};

NotificationQueue& queue() { return NotificationQueue::defaultQueue(); }

Notification note(std::string name, const void* sender = nullptr) { return Notification{std::move(name), sender, {}}; }

TEST(NotificationQueueTest, OneNameTwiceInOnePassPostsOnceInTwoPassesTwice) {
    testsupport::TestEnvironment env;
    Heard heard("changed");
    // Enqueuing from inside a loop task puts both notices into the same pass, where the second is
    // merged into the first.
    loop().post([] {
        queue().enqueueNotification(note("changed"), Style::ASAP, NotificationQueue::CoalescingOnName);
        queue().enqueueNotification(note("changed"), Style::ASAP, NotificationQueue::CoalescingOnName);
    });
    loop().runUntilIdle();
    EXPECT_EQ(heard.names.size(), 1u);

    for (int pass = 0; pass < 2; ++pass) {
        loop().post([] { queue().enqueueNotification(note("changed"), Style::ASAP, NotificationQueue::CoalescingOnName); });
        loop().runUntilIdle();
    }
    // One from the merged pair plus one for each of the two later passes: a notice already posted
    // no longer absorbs new ones.
    EXPECT_EQ(heard.names.size(), 3u);
}

TEST(NotificationQueueTest, PostsAfterTheEnqueuingCodeReturns) {
    testsupport::TestEnvironment env;
    Heard heard("changed");
    queue().enqueueNotification(note("changed"), Style::ASAP);
    EXPECT_TRUE(heard.names.empty());
    loop().runUntilIdle();
    EXPECT_EQ(heard.names.size(), 1u);
}

TEST(NotificationQueueTest, CoalescingKeepsTheFirstAndLooksAtWhatTheMaskNames) {
    testsupport::TestEnvironment env;
    Heard heard("changed");
    const int a = 0;
    const int b = 0;
    // Trace of the four calls: a is queued, b differs in sender and is queued, the second a merges
    // with the first, and the last a is queued again because it asks for no merging. What is heard
    // is a, b, a.
    queue().enqueueNotification(note("changed", &a), Style::ASAP);  // name and sender by default
    queue().enqueueNotification(note("changed", &b), Style::ASAP);
    queue().enqueueNotification(note("changed", &a), Style::ASAP);
    queue().enqueueNotification(note("changed", &a), Style::ASAP, NotificationQueue::CoalescingNone);
    loop().runUntilIdle();
    EXPECT_EQ(heard.senders, (std::vector<const void*>{&a, &b, &a}));
}

TEST(NotificationQueueTest, ADefaultModeNoticeWaitsWhileTracking) {
    testsupport::TestEnvironment env;
    Heard heard("changed", "anyMode");
    // Held in an optional so that reset() can leave tracking mode in the middle of the test.
    std::optional<RunLoop::ModeScope> tracking = loop().enterMode(RunLoop::kTrackingMode);
    queue().enqueueNotification(note("changed"), Style::ASAP);
    // Naming the common modes lets this notice through during tracking, unlike the one above,
    // which keeps the default mode.
    queue().enqueueNotification(note("anyMode"), Style::ASAP, NotificationQueue::CoalescingOnName,
                                {RunLoop::kCommonModes});
    loop().advance(5);
    EXPECT_EQ(heard.names, (std::vector<std::string>{"anyMode"}));

    // The waiting notice was held back, not lost: it posts once the loop is out of tracking mode.
    tracking.reset();
    loop().runUntilIdle();
    EXPECT_EQ(heard.names, (std::vector<std::string>{"anyMode", "changed"}));
}

TEST(NotificationQueueTest, PostingNowDropsTheWaitingOnesItCoalescesWith) {
    testsupport::TestEnvironment env;
    Heard heard("refresh", "other");
    queue().enqueueNotification(note("refresh"), Style::ASAP);
    queue().enqueueNotification(note("other"), Style::ASAP);
    // Posts before the call returns and takes the waiting "refresh" out of the queue. Without that
    // removal the name would be heard a second time when the loop runs; "other" does not match and
    // stays queued.
    queue().enqueueNotification(note("refresh"), Style::Now, NotificationQueue::CoalescingOnName);
    EXPECT_EQ(heard.names, (std::vector<std::string>{"refresh"}));
    loop().runUntilIdle();
    EXPECT_EQ(heard.names, (std::vector<std::string>{"refresh", "other"}));
}

TEST(NotificationQueueTest, DequeuedNoticesNeverPost) {
    testsupport::TestEnvironment env;
    Heard heard("changed");
    queue().enqueueNotification(note("changed"), Style::ASAP);
    // A newly made notification is enough to dequeue with, because matching goes by name here and
    // not by object identity.
    queue().dequeueNotificationsMatching(note("changed"), NotificationQueue::CoalescingOnName);
    loop().runUntilIdle();
    EXPECT_TRUE(heard.names.empty());
}

}  // namespace
