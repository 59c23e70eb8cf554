/*
 * Exercises the default notification center: filtering by name and sender, delivery on the posting
 * thread, and what happens when observers come and go during a post. addObserver returns a token
 * that keeps the registration alive, so each test holds its tokens for as long as it wants to
 * hear. The center is shared by the whole process, which is why the tests register under names of
 * their own.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/ApplicationNotifications.h"

namespace {

pf::NotificationCenter& center() { return pf::NotificationCenter::defaultCenter(); }

// One way of registering and how many posts from sender a, sender b and no sender should then be
// heard.
struct SenderCase {
    const char* label;
    bool observeOneSender;
    int fromA, fromB, fromNobody;
};

class NotificationSenderTest : public testing::TestWithParam<SenderCase> {};

TEST_P(NotificationSenderTest, FiltersBySender) {
    const SenderCase& c = GetParam();
    // Only the addresses matter, as identities of two senders; the equal values show that contents
    // are not compared.
    const int a = 0, b = 0;
    const std::string name = std::string("test.sender.") + c.label;
    int heardA = 0, heardB = 0, heardNobody = 0;
    // A null sender listens to everyone, while &a listens to a alone. The token must be kept,
    // since dropping it would end the registration before the first post.
    auto token = center().addObserver(name, c.observeOneSender ? &a : nullptr, [&](const pf::Notification& n) {
        if (n.sender == &a) ++heardA;
        if (n.sender == &b) ++heardB;
        if (!n.sender) ++heardNobody;
    });

    center().post(name, &a);
    center().post(name, &b);
    center().post(name);
    // Same sender but another name, so it must not raise any count.
    center().post(name + ".other", &a);

    EXPECT_EQ(heardA, c.fromA);
    EXPECT_EQ(heardB, c.fromB);
    EXPECT_EQ(heardNobody, c.fromNobody);
}

// The label becomes part of the generated test name, so it may hold only letters, digits and
// underscores. It also keeps the notification names of the two cases apart.
INSTANTIATE_TEST_SUITE_P(Senders, NotificationSenderTest,
                         testing::Values(SenderCase{"any", false, 1, 1, 1}, SenderCase{"one", true, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(NotificationCenterTest, DeliversUserInfoOnThePostingThread) {
    const std::string name = "test.userinfo";
    std::thread::id heardOn;
    pf::Dictionary heard;
    auto token = center().addObserver(name, nullptr, [&](const pf::Notification& n) {
        heardOn = std::this_thread::get_id();
        heard = n.userInfo;
    });

    std::thread::id poster;
    // The join makes sure the post is over before poster, heardOn and heard are read on this
    // thread.
    std::thread([&] {
        poster = std::this_thread::get_id();
        center().post(name, nullptr, pf::Dictionary{{"uid", 10385}});
    }).join();

    EXPECT_EQ(heardOn, poster);
    EXPECT_EQ(heard["uid"].integerValue(), 10385);
}

TEST(NotificationCenterTest, TokenUnregistersWhenDestroyedOrReset) {
    const std::string name = "test.token";
    int heard = 0;
    {
        // The token dies with this block, so the post after it finds no observer and the count
        // stays at 1.
        auto token = center().addObserver(name, nullptr, [&](const pf::Notification&) { ++heard; });
        center().post(name);
    }
    center().post(name);
    EXPECT_EQ(heard, 1);

    auto token = center().addObserver(name, nullptr, [&](const pf::Notification&) { ++heard; });
    // Moving hands the registration over without ending it: the next post is still heard, and only
    // resetting the new owner stops delivery.
    pf::NotificationToken moved = std::move(token);
    center().post(name);
    EXPECT_EQ(heard, 2);
    moved.reset();
    EXPECT_FALSE(moved);
    center().post(name);
    EXPECT_EQ(heard, 2);
}

TEST(NotificationCenterTest, ObserversRunInRegistrationOrder) {
    const std::string name = "test.order";
    std::vector<int> order;
    auto first = center().addObserver(name, nullptr, [&](const pf::Notification&) { order.push_back(1); });
    auto second = center().addObserver(name, nullptr, [&](const pf::Notification&) { order.push_back(2); });
    center().post(name);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(NotificationCenterTest, AnObserverMayPostAndRemoveItself) {
    const std::string outer = "test.reentrant.outer";
    const std::string inner = "test.reentrant.inner";
    int heardInner = 0;
    int heardOuter = 0;
    auto innerToken = center().addObserver(inner, nullptr, [&](const pf::Notification&) { ++heardInner; });
    // Declared ahead of the registration so that the callback can capture it by reference and
    // reset it.
    pf::NotificationToken outerToken;
    outerToken = center().addObserver(outer, nullptr, [&](const pf::Notification&) {
        ++heardOuter;
        center().post(inner);
        // Ends the registration while its own callback is still running. The nested post comes
        // first, so each observer hears exactly one notice although outer is posted twice.
        outerToken.reset();
    });

    center().post(outer);
    center().post(outer);

    EXPECT_EQ(heardOuter, 1);
    EXPECT_EQ(heardInner, 1);
}

TEST(NotificationCenterTest, AnObserverRemovedDuringAPostIsNotCalled) {
    const std::string name = "test.removed";
    int heardSecond = 0;
    pf::NotificationToken second;
    // Runs before second because it was registered first, and so removes it after the post has
    // begun but before its turn.
    auto first = center().addObserver(name, nullptr, [&](const pf::Notification&) { second.reset(); });
    second = center().addObserver(name, nullptr, [&](const pf::Notification&) { ++heardSecond; });
    pf::NotificationToken added;
    auto adder = center().addObserver(name, nullptr, [&](const pf::Notification&) {
        // The guard adds the observer in the first post only; a second registration would replace
        // the token and disturb the count.
        if (!added) added = center().addObserver(name, nullptr, [&](const pf::Notification&) { ++heardSecond; });
    });

    center().post(name);
    EXPECT_EQ(heardSecond, 0);  // the removed one is skipped, the one added during the post waits
    // Only the observer added during the first post is left to count now, giving 1.
    center().post(name);
    EXPECT_EQ(heardSecond, 1);
}

TEST(NotificationCenterTest, LifeCycleNoticesHaveDistinctNames) {
    const std::vector<std::string> names{pf::ApplicationDidEnterBackgroundNotification,
                                         pf::ApplicationWillEnterForegroundNotification,
                                         pf::ApplicationDidBecomeActiveNotification,
                                         pf::ApplicationWillResignActiveNotification,
                                         pf::ApplicationDidReceiveMemoryWarningNotification};
    // Compares each pair once by starting j after i; two notices sharing a name would reach each
    // other's observers.
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
    }
}

}  // namespace
