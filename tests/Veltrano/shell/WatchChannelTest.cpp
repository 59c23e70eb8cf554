/*
 * Plays the watch's side of the conversation with the app delegate: a simulated watch sends
 * messages or transfers user info, and the tests look at the reply or at the data store's current
 * city. The fixture launches an application around the delegate for each test. Answers arrive
 * through the main run loop, so ask() runs it until a reply or an error is in. A transfer has no
 * reply, so the last test watches the store instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "AppFakes.h"
#include "Veltrano/shell/AppDelegate.h"
#include "Veltrano/shell/WatchChannel.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/services/WatchSession.h"
#include "platform/services/WatchSimulator.h"
#include "platform/ui/app/Application.h"
#include "tests/support/TestEnvironment.h"

namespace {

class WatchChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::registerTabStoryboards();
        watch_.setSupported(true);
        watch_.setPaired(true);
        watch_.setWatchAppInstalled(true);
        watch_.setReachable(true);
        delegate_ = std::make_shared<app::AppDelegate>(app::AppSettings{}, fakes_.neighbours());
        application_.setDelegate(delegate_);
        application_.launch({"Veltrano"});
        // The store's timer is stopped so that it cannot fire while a test runs the loop, and work
        // left over from the launch is finished before the first message.
        delegate_->dataStore()->timer()->invalidate();
        pf::RunLoop::main().runUntilIdle();
    }
    void TearDown() override { application_.setDelegate(nullptr); }

    // The scripted watch asks; the reply, or none.
    // The answer is kept where a late timeout (fired when a later test moves the clock) still
    // finds it.
    std::optional<pf::Dictionary> ask(pf::Dictionary message) {
        // Shared by both handlers and the waiting test. The mutex guards reply, while ended is
        // atomic so that the loop's condition can poll it without the lock.
        struct Answer {
            std::mutex mutex;
            std::optional<pf::Dictionary> reply;
            std::atomic<bool> ended = false;
        };
        auto answer = std::make_shared<Answer>();
        auto error = watch_.sendMessage(
            std::move(message),
            [answer](pf::Dictionary reply) {
                std::lock_guard lock(answer->mutex);
                answer->reply = std::move(reply);
                answer->ended = true;
            },
            [answer](pf::Error) { answer->ended = true; }, 5);
        EXPECT_FALSE(error) << error.domain();
        // The wait ends at 2, before the message's own timeout of 5, so an unanswered message
        // yields nullopt and its error handler may run after ask() has returned.
        pf::RunLoop::main().runUntil([&] { return answer->ended.load(); }, 2);
        std::lock_guard lock(answer->mutex);
        return answer->reply;
    }

    testsupport::TestEnvironment env_;
    shelltest::AppFakes fakes_;
    pf::WatchSimulator watch_;
    pf::ui::Application application_;
    std::shared_ptr<app::AppDelegate> delegate_;
};

}  // namespace

TEST_F(WatchChannelTest, FavouritesAndTheCurrentLocationAreAnsweredFromTheStore) {
    auto favorites = ask({{"action", pf::Value("getFavorites")}});
    ASSERT_TRUE(favorites);
    ASSERT_TRUE(favorites->count("favorites"));
    EXPECT_EQ(favorites->at("favorites").array()->size(), delegate_->dataStore()->favoritesManager().favorites().size());

    auto current = ask({{"action", pf::Value("getCurrentLocation")}});
    ASSERT_TRUE(current);
    EXPECT_EQ(current->at("location").dictionary()->at("uid"), pf::Value(18228265));
}

TEST_F(WatchChannelTest, MapRequestsGetTheEmptyReplyAndUnknownActionsNone) {
    auto map = ask({{"action", pf::Value("getMap")}, {"size", pf::Value("{0, 0}")}});
    // An empty dictionary still counts as a reply, unlike the nullopt for the unknown action and
    // for the action that is a number.
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->empty());
    EXPECT_FALSE(ask({{"action", pf::Value("dance")}}));
    EXPECT_FALSE(ask({{"action", pf::Value(3)}}));
}

TEST_F(WatchChannelTest, AHandedOverLocationTurnsCurrentAndInvalidOnesChangeNothing) {
    auto frankfurt = shelltest::place(2925533, "Frankfurt", 50.11, 8.68);
    ASSERT_FALSE(watch_.transferUserInfo({{"location", pf::Value(pf::Dictionary{{"uid", pf::Value(0)}})}}));
    // Nothing is expected to change, so there is no event to wait for: the condition is never met
    // and the loop runs its full 0.3.
    pf::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(delegate_->dataStore()->cityObject()->uid()->integerValue(), 18228265);

    // Frankfurt becomes the smart favourite before it is handed over, so that the last check can
    // find smartFavoriteActive() true.
    delegate_->dataStore()->setSmartFavorite(frankfurt);
    ASSERT_FALSE(watch_.transferUserInfo({{"location", pf::Value(frankfurt->asDict())}}));
    pf::RunLoop::main().runUntil([&] { return delegate_->dataStore()->cityObject()->uid()->integerValue() == 2925533; });
    EXPECT_EQ(delegate_->dataStore()->cityObject()->uid()->integerValue(), 2925533);
    EXPECT_TRUE(delegate_->dataStore()->smartFavoriteActive());
}
