/*
 * Launches the application with fake neighbours and a simulated watch, then checks what the watch
 * gets back for the messages it sends. A request goes out through `ask`, which lets the pending
 * work finish and returns the reply or nothing, while a handed-over location gets no reply and
 * shows only as a change of the store's current city. Map requests end at the fake tile loader:
 * its `picture` decides the answer, and its record shows which place and size were asked for. The
 * fixture sets up the watch before the launch. The size parser is tested at the end without an
 * application.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/watch/WatchChannel.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/services/WatchSession.h"
#include "platform/services/WatchSimulator.h"
#include "platform/ui/app/Application.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WorkDone.h"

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
        // Stopped before the loop is drained, so that no tick of the store's timer does work in
        // the middle of a test.
        delegate_->dataStore()->timer()->invalidate();
        pf::RunLoop::main().runUntilIdle();
    }
    // Detaches the delegate while the objects it was built from still live. Afterwards the members
    // go in reverse order, `delegate_` first and `env_` last.
    void TearDown() override { application_.setDelegate(nullptr); }

    // The scripted watch asks; the reply, or none.
    // The answer is kept where a late timeout (fired when a later test moves the clock) still
    // finds it.
    std::optional<pf::Dictionary> ask(pf::Dictionary message) {
        struct Answer {
            std::mutex mutex;
            std::optional<pf::Dictionary> reply;
            std::atomic<bool> ended = false;
        };
        auto answer = std::make_shared<Answer>();
        // Sending can fail in two ways: an error returned here fails the test, while one given to
        // the error callback leaves `reply` unset, which the caller sees as no answer.
        auto error = watch_.sendMessage(
            std::move(message),
            [answer](pf::Dictionary reply) {
                std::lock_guard lock(answer->mutex);
                answer->reply = std::move(reply);
                answer->ended = true;
            },
            [answer](pf::Error) { answer->ended = true; }, 5);
        EXPECT_FALSE(error) << error.domain();
        // An unknown action gets no reply: done once the message was handled.
        EXPECT_TRUE(testsupport::workDone()) << "the message was handled";
        // The reply callback writes under the same mutex. The returned value is a copy, made
        // before the lock is released.
        std::lock_guard lock(answer->mutex);
        return answer->reply;
    }

    // Declared first, so it is set up before the members below and outlives them.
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
    // The uid the store holds after this fixture's launch; the transfer test starts from the same
    // number.
    EXPECT_EQ(current->at("location").dictionary()->at("uid"), pf::Value(18228265));
}

TEST_F(WatchChannelTest, MapRequestsGetTheEmptyReplyAndUnknownActionsNone) {
    // The message names no location, so the reply is an empty dictionary, which is not the same as
    // no reply.
    auto map = ask({{"action", pf::Value("getMap")}, {"size", pf::Value("{0, 0}")}});
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->empty());
    EXPECT_FALSE(ask({{"action", pf::Value("dance")}}));
    // An action that is not text is treated like an unknown name.
    EXPECT_FALSE(ask({{"action", pf::Value(3)}}));
}

TEST_F(WatchChannelTest, AHandedOverLocationTurnsCurrentAndInvalidOnesChangeNothing) {
    auto frankfurt = shelltest::place(2925533, "Frankfurt", 50.11, 8.68);
    // Uid 0 makes the location invalid. The transfer itself still succeeds; the rejection shows
    // only in the unchanged city.
    ASSERT_FALSE(watch_.transferUserInfo({{"location", pf::Value(pf::Dictionary{{"uid", pf::Value(0)}})}}));
    ASSERT_TRUE(testsupport::workDone()) << "the transfer was handed over";
    EXPECT_EQ(delegate_->dataStore()->cityObject()->uid()->integerValue(), 18228265);

    // Frankfurt becomes the smart favourite first, so that handing over the same uid 2925533 also
    // makes the smart favourite active.
    delegate_->dataStore()->setSmartFavorite(frankfurt);
    ASSERT_FALSE(watch_.transferUserInfo({{"location", pf::Value(frankfurt->asDict())}}));
    pf::RunLoop::main().runUntil([&] { return delegate_->dataStore()->cityObject()->uid()->integerValue() == 2925533; });
    EXPECT_EQ(delegate_->dataStore()->cityObject()->uid()->integerValue(), 2925533);
    EXPECT_TRUE(delegate_->dataStore()->smartFavoriteActive());
}

TEST_F(WatchChannelTest, MapPictureIsSentAsJPEGWithItsTimeAndLayerName) {
    auto frankfurt = shelltest::place(2925533, "Frankfurt", 50.11, 8.68)->asDict();
    struct Case {
        const char* paramID;
        const char* name;
        // The layer name expected in the reply: radar_de with Niederschlag becomes Radar, sat_eu
        // with Wolken becomes Satellite, and temp keeps the loader's Temperatur.
        const char* shown;
    } cases[] = {{"radar_de", "Niederschlag", "Radar"}, {"sat_eu", "Wolken", "Satellite"}, {"temp", "Temperatur", "Temperatur"}};
    for (const auto& c : cases) {
        fakes_.mapLoader->picture = shelltest::FakeMapTileLoader::pictureOf(c.paramID, c.name);
        auto reply = ask({{"action", pf::Value("getMap")}, {"location", pf::Value(frankfurt)}, {"size", pf::Value("{100, 80}")}});
        ASSERT_TRUE(reply) << c.paramID;
        ASSERT_TRUE(reply->count("map")) << c.paramID;
        const auto* jpeg = reply->at("map").data();
        ASSERT_TRUE(jpeg);
        ASSERT_GT(jpeg->size(), 2u);
        EXPECT_EQ((*jpeg)[0], 0xFF);  // a JPEG's start-of-image marker
        EXPECT_EQ((*jpeg)[1], 0xD8);
        EXPECT_EQ(reply->at("dtg"), pf::Value(pf::Date(1'700'000'000)));
        EXPECT_EQ(reply->at("name"), pf::Value(c.shown)) << c.paramID;
    }
    auto requests = fakes_.mapLoader->recorded();
    // One loader request for each case, although all three ask for the same place and size: no
    // earlier picture is reused.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].uid, 2925533);
    EXPECT_EQ(requests[0].size, (pf::Size{100, 80}));
}

TEST_F(WatchChannelTest, MapSizeDefaultsTo156AndUnusableRequestsGetTheEmptyReply) {
    auto frankfurt = shelltest::place(2925533, "Frankfurt", 50.11, 8.68)->asDict();
    fakes_.mapLoader->picture = shelltest::FakeMapTileLoader::pictureOf("radar", "R");
    // No size, a zero size and one that does not read: 156 x 156.
    for (const auto& size : std::vector<std::optional<pf::Value>>{std::nullopt, pf::Value("{0, 0}"), pf::Value("big")}) {
        pf::Dictionary message = {{"action", pf::Value("getMap")}, {"location", pf::Value(frankfurt)}};
        if (size) message["size"] = *size;
        auto reply = ask(message);
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->count("map"));
    }
    for (const auto& request : fakes_.mapLoader->recorded()) EXPECT_EQ(request.size, (pf::Size{156, 156}));
    // Taken after the accepted requests, so a refused message that still reached the loader would
    // raise the count.
    const std::size_t asked = fakes_.mapLoader->recorded().size();

    // Beyond 512 points, a place off the globe or without coordinates: refused before the loader.
    pf::Dictionary offGlobe = frankfurt;
    offGlobe["latitude"] = pf::Value(91.0);
    pf::Dictionary noCoordinates = frankfurt;
    noCoordinates.erase("longitude");
    // The first two break the size rule, with a width above 512 and a negative one. The other
    // three carry no size and so get the default, which leaves the location as the only reason to
    // refuse them.
    const pf::Dictionary refused[] = {
        {{"action", pf::Value("getMap")}, {"location", pf::Value(frankfurt)}, {"size", pf::Value("{513, 100}")}},
        {{"action", pf::Value("getMap")}, {"location", pf::Value(frankfurt)}, {"size", pf::Value("{-5, 100}")}},
        {{"action", pf::Value("getMap")}, {"location", pf::Value(offGlobe)}},
        {{"action", pf::Value("getMap")}, {"location", pf::Value(noCoordinates)}},
        {{"action", pf::Value("getMap")}, {"location", pf::Value("Frankfurt")}}};
    for (const auto& message : refused) {
        auto reply = ask(message);
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->empty());
    }
    EXPECT_EQ(fakes_.mapLoader->recorded().size(), asked);
    EXPECT_EQ(fakes_.mapLoader->recorded().front().onMainThread, true);

    // 512 is still fine; a picture still being composed (no answer) or without a layer name is empty.
    auto edge = ask({{"action", pf::Value("getMap")}, {"location", pf::Value(frankfurt)}, {"size", pf::Value("{512,512}")}});
    ASSERT_TRUE(edge);
    EXPECT_TRUE(edge->count("map"));
    // The watch gets an empty reply at once instead of waiting for its timeout.
    fakes_.mapLoader->picture = std::nullopt;
    auto busy = ask({{"action", pf::Value("getMap")}, {"location", pf::Value(frankfurt)}});
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->empty());
    fakes_.mapLoader->picture = shelltest::FakeMapTileLoader::pictureOf("radar", nullptr);
    auto unnamed = ask({{"action", pf::Value("getMap")}, {"location", pf::Value(frankfurt)}});
    ASSERT_TRUE(unnamed);
    EXPECT_TRUE(unnamed->empty());
}

TEST(WatchMapSizeTest, SizeTextReadsLikeThePlatformsForm) {
    // Spaces around braces and numbers are allowed. A missing brace, text after the closing one or
    // a number that is not finite gives {0, 0}, which a map request then replaces by 156 x 156.
    struct Case {
        const char* text;
        pf::Size size;
    } cases[] = {{"{100, 80}", {100, 80}}, {"{1.5,2}", {1.5, 2}}, {" { 3 , 4 } ", {3, 4}}, {"{3, 4", {0, 0}},
                 {"{3, 4}x", {0, 0}}, {"", {0, 0}}, {"{nan, 4}", {0, 0}}, {"{inf, 4}", {0, 0}}};
    for (const auto& c : cases) EXPECT_EQ(app::WatchChannel::sizeFromString(c.text), c.size) << c.text;
}
