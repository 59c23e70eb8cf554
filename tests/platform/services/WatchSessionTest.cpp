/*
 * Drives the default watch session from both ends: a simulator plays the watch, and a recording
 * delegate plays the application. The fixture readies the simulated watch, sets the delegate and
 * activates the session, so a test starts with a live channel. Since the channel calls the
 * delegate on its own queue, tests run the main run loop until the awaited record or reply
 * appears. Timeouts are reached by advancing that loop's clock instead of sleeping.
 */
#include "platform/services/WatchSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/WatchSimulator.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WorkDone.h"

namespace {

using State = pf::WatchSession::ActivationState;

// The application's side: answers "getCurrentLocation", keeps the reply handler of anything else.
class PhoneDelegate : public pf::WatchSessionDelegate {
public:
    void activationDidCompleteWithState(pf::WatchSession&, ActivationState state, const pf::Error& error) override {
        std::lock_guard lock(mutex);
        activations.emplace_back(state, error);
    }
    // The lock is held while reply runs, and std::mutex is not recursive, so a reply handler must
    // not come back for this mutex on the same thread.
    void didReceiveMessage(pf::WatchSession&, const pf::Dictionary& message, ReplyHandler reply) override {
        std::lock_guard lock(mutex);
        // Sticky: one call on the main thread leaves it true, whatever thread later calls use.
        onMainThread = onMainThread || pf::RunLoop::isMainThread();
        if (message.at("action") == pf::Value("getCurrentLocation")) {
            reply({{"location", pf::Dictionary{{"uid", 18228265}, {"name", "Berlin"}}}});
            if (replyTwice) reply({{"location", "again"}});
            return;
        }
        // Keeping the handler lets it outlive this callback, so a test can answer long after the
        // request has ended. A further unanswered message would overwrite it.
        kept = std::move(reply);
    }
    void didReceiveUserInfo(pf::WatchSession&, const pf::Dictionary& userInfo) override {
        std::lock_guard lock(mutex);
        userInfos.push_back(userInfo);
    }

    // Guards the records below, which the channel's queue writes while the main thread polls them.
    std::mutex mutex;
    std::vector<std::pair<ActivationState, pf::Error>> activations;
    std::vector<pf::Dictionary> userInfos;
    ReplyHandler kept;
    bool onMainThread = false;
    bool replyTwice = false;
};

class WatchSessionTest : public ::testing::Test {
protected:
    // The watch's state is set before activation, and the delegate too, so that the delegate hears
    // the activation result.
    WatchSessionTest() {
        watch.setPaired(true);
        watch.setWatchAppInstalled(true);
        watch.setReachable(true);
        session.setDelegate(phone);
        session.activate();
    }

    // Members are built in declaration order, so the environment exists before the session is
    // asked for and outlives the simulator and the delegate.
    testsupport::TestEnvironment environment;
    pf::WatchSession& session = pf::WatchSession::defaultSession();
    pf::WatchSimulator watch;
    std::shared_ptr<PhoneDelegate> phone = std::make_shared<PhoneDelegate>();
};

TEST_F(WatchSessionTest, APeersMessageGetsTheApplicationsReply) {
    EXPECT_EQ(session.activationState(), State::Activated);
    testsupport::CompletionOutcome<pf::Dictionary> reply;
    // The returned error only tells whether the message was accepted; the reply comes later
    // through the receiver.
    ASSERT_FALSE(watch.sendMessage({{"action", "getCurrentLocation"}}, reply.receiver(), [](pf::Error) {}));
    ASSERT_TRUE(reply.wait());
    EXPECT_EQ(std::get<0>(reply.values).at("location")["name"], pf::Value("Berlin"));
    EXPECT_FALSE(phone->onMainThread);  // the channel calls its delegate on its own queue
    std::lock_guard lock(phone->mutex);
    ASSERT_EQ(phone->activations.size(), 1u);
    EXPECT_EQ(phone->activations[0].first, State::Activated);
}

TEST_F(WatchSessionTest, WithoutAReplyTheRequestTimesOutAndALateReplyIsRefused) {
    testsupport::CompletionOutcome<pf::Error> failed;
    std::atomic<int> replies{0};
    // The delegate does not answer this action, so the request can end only by its timeout of 5.
    ASSERT_FALSE(watch.sendMessage({{"action", "getMap"}}, [&](pf::Dictionary) { ++replies; }, failed.receiver(), 5));
    // The clock may move only once the handler has been kept, or there might be nothing to call
    // for the late reply below.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] {
        std::lock_guard lock(phone->mutex);
        return static_cast<bool>(phone->kept);
    }));
    // 4.9 of 5 leaves the request pending; the further 0.1 reaches the limit and fails it.
    pf::RunLoop::main().advance(4.9);
    EXPECT_FALSE(failed.done);
    pf::RunLoop::main().advance(0.1);
    ASSERT_TRUE(failed.wait());
    EXPECT_EQ(std::get<0>(failed.values),
              pf::Error(pf::WatchSession::kErrorDomain, pf::WatchSession::kMessageReplyTimedOut));

    // Cleared here so that the single line counted at the end comes from the late reply.
    pf::CrashReporter::shared().clear();
    phone->kept({{"map", pf::Data{1, 2, 3}}});
    ASSERT_TRUE(testsupport::workDone()) << "the late reply was handed over";
    EXPECT_EQ(replies, 0);
    EXPECT_EQ(pf::CrashReporter::shared().lines().size(), 1u);
}

TEST_F(WatchSessionTest, ASecondReplyIsRefusedAndLogged) {
    phone->replyTwice = true;
    pf::CrashReporter::shared().clear();
    std::atomic<int> replies{0};
    ASSERT_FALSE(watch.sendMessage({{"action", "getCurrentLocation"}}, [&](pf::Dictionary) { ++replies; }, {}));
    // The accepted reply and the log line may show up in either order, so the wait needs both.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return replies > 0 && !pf::CrashReporter::shared().lines().empty(); }));
    // Letting outstanding work finish first means a second delivery would already have been
    // counted below.
    ASSERT_TRUE(testsupport::workDone()) << "both replies were handed over";
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(pf::CrashReporter::shared().lines().size(), 1u);
}

TEST_F(WatchSessionTest, AContextReplacesTheLastOne) {
    ASSERT_FALSE(session.updateApplicationContext({{"favorites", pf::Array{}}}));
    ASSERT_FALSE(session.updateApplicationContext({{"settings", pf::Dictionary{{"temperature", 0}}}}));
    // The whole dictionary is replaced, not merged key by key: "favorites" is gone.
    EXPECT_EQ(watch.receivedApplicationContext(), (pf::Dictionary{{"settings", pf::Dictionary{{"temperature", 0}}}}));
    EXPECT_EQ(session.applicationContext(), watch.receivedApplicationContext());
    EXPECT_EQ(session.updateApplicationContext({{"bad", pf::Value()}}).code(), pf::WatchSession::kPayloadUnsupportedTypes);

    watch.setPaired(false);
    EXPECT_EQ(session.updateApplicationContext({{"location", 1}}).code(), pf::WatchSession::kDeviceNotPaired);
    // The refused updates left the watch with the last accepted context.
    EXPECT_EQ(watch.receivedApplicationContext().count("settings"), 1u);
}

TEST_F(WatchSessionTest, AComplicationTransferCanBeCancelled) {
    pf::Error error;
    EXPECT_FALSE(session.transferCurrentComplicationUserInfo({{"location", 1}}, &error));
    EXPECT_EQ(error.code(), pf::WatchSession::kGenericError);  // the complication is off
    watch.setComplicationEnabled(true);
    EXPECT_TRUE(session.isComplicationEnabled());

    auto first = session.transferCurrentComplicationUserInfo({{"location", 1}});
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isTransferring());
    EXPECT_TRUE(first->isCurrentComplicationInfo());
    first->cancel();
    auto second = session.transferCurrentComplicationUserInfo({{"location", 2}});
    // The cancelled transfer no longer counts, so the one outstanding is the second.
    EXPECT_EQ(session.outstandingUserInfoTransfers().size(), 1u);

    // Receiving delivers what is outstanding and ends those transfers, which is why the next call
    // finds nothing.
    EXPECT_EQ(watch.receiveUserInfoTransfers(), (std::vector<pf::Dictionary>{{{"location", 2}}}));
    EXPECT_FALSE(second->isTransferring());
    EXPECT_TRUE(watch.receiveUserInfoTransfers().empty());
}

TEST_F(WatchSessionTest, UserInfoFromTheWatchAndWhatTheChannelRefuses) {
    ASSERT_FALSE(watch.transferUserInfo({{"location", pf::Dictionary{{"uid", 1}}}}));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] {
        std::lock_guard lock(phone->mutex);
        return !phone->userInfos.empty();
    }));

    EXPECT_TRUE(watch.sendMessage({{"bad", pf::Value()}}, {}, {}));
    // The watch is still reachable and the payload is valid, so the zero timeout is what gets this
    // message refused.
    EXPECT_TRUE(watch.sendMessage({{"action", "getFavorites"}}, {}, {}, 0));
    watch.setReachable(false);
    EXPECT_FALSE(session.isReachable());
    EXPECT_TRUE(watch.sendMessage({{"action", "getFavorites"}}, {}, {}));
    EXPECT_FALSE(watch.transferUserInfo({{"location", 2}}));  // user info waits for no one

    // From here the test asks for defaultSession() again instead of using the fixture's reference,
    // and uses a fresh delegate, so the earlier activation cannot satisfy the wait below.
    testsupport::TestEnvironment noWatch;
    pf::WatchSimulator unsupported;
    unsupported.setSupported(false);
    EXPECT_FALSE(pf::WatchSession::isSupported());
    auto delegate = std::make_shared<PhoneDelegate>();
    pf::WatchSession::defaultSession().setDelegate(delegate);
    pf::WatchSession::defaultSession().activate();
    EXPECT_EQ(pf::WatchSession::defaultSession().activationState(), State::NotActivated);
    // A failed activation is still reported: the state stays NotActivated and the delegate gets
    // the reason.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] {
        std::lock_guard lock(delegate->mutex);
        return !delegate->activations.empty();
    }));
    EXPECT_EQ(delegate->activations[0].second.code(), pf::WatchSession::kSessionNotSupported);
    EXPECT_TRUE(unsupported.transferUserInfo({{"location", 1}}));
}

}  // namespace
