/*
 * Checks the hand-over of a map view to a separate globe application, and the saved scenes and
 * view transitions that belong to it. A scene is archived, turned into Base64 text and carried in
 * a globora address; the tests walk that path backwards and compare the result. When the scheme
 * may not be opened, a store page is expected after a short delay, which a virtual clock measures.
 * The scene manager is tested on its own: its list lives in the user defaults, and its transitions
 * advance by the time steps that the test passes in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "Veltrano/maps/globe/GloboraHandOver.h"
#include "Veltrano/maps/globe/MeteoScene.h"
#include "Veltrano/maps/globe/MeteoSceneManager.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "VeltranoBaseFramework/data/extensions/Base64.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/web/StoreProductViewController.h"
#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::GloboraHandOver;
using app::MeteoScene;
using app::MeteoSceneManager;
using vbase::MapRect;

// Allows no class but MeteoScene at the root, and gives null when unarchiving fails. The span does
// not own the bytes, so the archive has to stay alive during the call.
std::shared_ptr<MeteoScene> decoded(const pf::Data& archive) {
    const auto root = pf::KeyedUnarchiver::unarchivedObjectOfClasses({pf::KeyedUnarchiver::allowedClass<MeteoScene>()},
                                                                     std::span<const std::uint8_t>(archive.data(), archive.size()));
    return root ? root->objectAs<MeteoScene>() : nullptr;
}

TEST(GlobeSceneTest, TheArchiveKeepsTheSceneAndMissingKeysReadAsZero) {
    testsupport::TestEnvironment env;
    // These numbers are exact in binary, so the comparison for equality does not hang on rounding.
    // The negative height runs southwards from the northern edge.
    const MapRect rect{{5.5, 55.25}, 10.125, -8.5};
    const auto archive = pf::KeyedArchiver::archivedDataWithRootObject(
        pf::Value(std::static_pointer_cast<pf::Object>(std::make_shared<MeteoScene>(std::string("t"), 42, rect, nullptr))));
    ASSERT_TRUE(archive);
    const auto scene = decoded(*archive);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->title(), "t");
    EXPECT_EQ(scene->dataType(), 42);
    EXPECT_EQ(scene->viewRect(), rect);
    EXPECT_FALSE(scene->image());

    // A scene written with its title only: no rectangle, no data type.
    class TitleOnly : public pf::Object, public pf::Coding {
    public:
        // Answering with the scene's class name makes the archive decode as a MeteoScene although
        // another type wrote it. That is how an archive with missing keys is made.
        std::string className() const override { return MeteoScene::kClassName; }
        void encodeWithCoder(pf::KeyedArchiver& coder) const override { coder.encodeObject(pf::Value("only"), "title"); }
    };
    const auto bare = pf::KeyedArchiver::archivedDataWithRootObject(pf::Value(std::static_pointer_cast<pf::Object>(std::make_shared<TitleOnly>())));
    ASSERT_TRUE(bare);
    const auto partial = decoded(*bare);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->dataType(), 0);
    EXPECT_TRUE(partial->viewRect().isZero());
}

TEST(GlobeSceneTest, TheAddressCarriesTheSceneInBase64LinesDecodedBackEqual) {
    testsupport::TestEnvironment env;
    vbase::MapParameterDescriptor radar;
    radar.setKeAlias(vbase::Number(17));
    const MapRect bounds{{170, 60}, 10, -20};
    const auto archive = GloboraHandOver::sceneArchive(&radar, bounds);
    ASSERT_TRUE(archive);
    // 48 bytes become 48 / 3 * 4 = 64 characters, which is exactly one line. A longer archive is
    // needed for a line break to appear at all.
    ASSERT_GT(archive->size(), 48u);
    const std::string text = GloboraHandOver::sceneText(*archive);
    // CR LF after every 64 Base64 characters, none after the last line; "+", "/" and "=" stay.
    const std::string plain = vbase::base64EncodedString(*archive);
    std::string expected;
    // Only the line break characters are escaped in the expected text; the rest is copied as it
    // stands.
    for (const char c : plain) {
        if (c == '\r') expected += "%0D";
        else if (c == '\n') expected += "%0A";
        else expected += c;
    }
    EXPECT_EQ(text, expected);
    std::size_t line = 0;
    // The variable line holds the start of the current line, and a break takes six characters.
    // With the first break at 64 the next line starts at 70, and a full line ends at 134, again 64
    // further on.
    for (std::size_t at = 0; (at = text.find("%0D%0A", line)) != std::string::npos; line = at + 6) EXPECT_EQ(at - line, 64u);
    EXPECT_LE(text.size() - line, 64u);
    EXPECT_FALSE(text.ends_with("%0D%0A"));

    const auto address = GloboraHandOver::sceneAddress(&radar, bounds);
    ASSERT_TRUE(address);
    ASSERT_TRUE(address->absoluteString().starts_with("globora://?scene="));
    // The prefix checked above is 17 characters long, so the rest is the scene text. Decoding must
    // leave "+" alone, since a space in its place would spoil the Base64.
    const std::string carried = pf::URL::percentDecode(address->absoluteString().substr(17));
    const auto scene = decoded(vbase::dataFromBase64String(carried));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->title(), "Veltrano Map");
    EXPECT_EQ(scene->dataType(), 17);
    EXPECT_EQ(scene->viewRect(), bounds);
    // No layer and a layer without alias both give 0, the same value that a scene reads when its
    // data type is missing.
    EXPECT_EQ(GloboraHandOver::dataTypeForLayer(nullptr), 0);
    const vbase::MapParameterDescriptor withoutAlias;
    EXPECT_EQ(GloboraHandOver::dataTypeForLayer(&withoutAlias), 0) << "a layer without alias";
}

class GlobeOpeningTest : public ::testing::Test {
protected:
    // Starts the application against the local fixture server. The storyboards are registered
    // before the launch that builds the interface, and the settings are filled before the delegate
    // takes them.
    void SetUp() override {
        shelltest::registerTabStoryboards();
        app::AppSettings settings;
        for (auto* host : {&settings.weatherHost, &settings.warningHost, &settings.contentHost, &settings.locationIDHost,
                           &settings.mapHost})
            *host = server_.baseURL();
        delegate_ = std::make_shared<app::AppDelegate>(settings, fakes_.neighbours());
        application_.setDelegate(delegate_);
        application_.launch({"Veltrano", "-ui_testing"});
        // The store page reaches the delegate through the shared application.
        pf::ui::Application::shared().setDelegate(delegate_);
        pf::RunLoop::main().runUntilIdle();
        // The tests move the clock by hand. With the data store's timer stopped, those steps
        // cannot set off its work in the middle of a check.
        if (auto timer = delegate_->dataStore()->timer()) timer->invalidate();
    }
    // The shared application outlives the fixture, so it must let go of the delegate before the
    // next test. The fixture's own application is cleared while the delegate still exists.
    void TearDown() override {
        pf::ui::Application::shared().setDelegate(nullptr);
        application_.setDelegate(nullptr);
    }

    // Follows the chain of presented controllers from the root to its end, and gives null when
    // there is no root.
    pf::ui::ViewController* topmost() const {
        pf::ui::ViewController* top = delegate_->rootViewController();
        while (top && top->presentedViewController()) top = top->presentedViewController();
        return top;
    }

    // The environment is declared first, so it is set up before the server, the fakes and the
    // applications, and torn down after them.
    testsupport::TestEnvironment env_;
    testsupport::FixtureServer server_;
    shelltest::AppFakes fakes_;
    pf::ui::Application application_;
    std::shared_ptr<app::AppDelegate> delegate_;
};

TEST_F(GlobeOpeningTest, AnAllowedGlobeOpensTheSceneElseTheStorePageFollowsAfterAThirdOfASecond) {
    auto& application = pf::ui::Application::shared();
    // The shared application keeps its list of opened addresses beyond one test, so the checks
    // count from this value and not from zero.
    const std::size_t before = application.urlsOpenedOutside().size();
    GloboraHandOver::open(nullptr, {{0, 10}, 20, -10}, "4711");
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(application.urlsOpenedOutside().size(), before) << "not allowed: nothing opened";
    // The two steps close in on the delay: at 0.29 seconds no store page is there, and 0.01 later,
    // at 0.30, it is.
    env_.clock().advance(0.29);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(dynamic_cast<pf::ui::StoreProductViewController*>(topmost()));
    env_.clock().advance(0.01);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(dynamic_cast<pf::ui::StoreProductViewController*>(topmost()));
    // The first store page has to go, or the last check of the test would find it again.
    delegate_->rootViewController()->dismissViewController(false);
    pf::RunLoop::main().runUntilIdle();

    application.allowOpeningScheme("globora");
    GloboraHandOver::open(nullptr, {{0, 10}, 20, -10}, "4711");
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(application.urlsOpenedOutside().size(), before + 1);
    EXPECT_TRUE(application.urlsOpenedOutside().back().absoluteString().starts_with("globora://?scene="));
    // One second is well past the 0.3 second delay, so a store page that was wrongly scheduled
    // would be on screen by now.
    env_.clock().advance(1);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(dynamic_cast<pf::ui::StoreProductViewController*>(topmost()));
}

TEST(GlobeSceneManagerTest, LoadsAddsAndSavesAndReadsNothingFromDamagedValues) {
    testsupport::TestEnvironment env;
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    {
        // The inner scope ends this manager before the next one is built, so the scenes that turn
        // up there can only have come from the defaults.
        MeteoSceneManager manager;
        EXPECT_TRUE(manager.scenes().empty());
        manager.createSceneAtViewRect({{1, 2}, 3, -4}, std::string("one"), 5, nullptr);
        manager.createSceneAtViewRect({{6, 7}, 8, -9}, std::string("two"), 0, nullptr);
    }
    MeteoSceneManager loaded;
    ASSERT_EQ(loaded.scenes().size(), 2u);
    EXPECT_EQ(loaded.scenes()[1]->title(), "two");
    EXPECT_EQ(loaded.scenes()[0]->viewRect(), (MapRect{{1, 2}, 3, -4}));

    // Garbage, another class, a nesting too deep, a value of another type: an empty list.
    class Other : public pf::Object, public pf::Coding {
    public:
        std::string className() const override { return "Other"; }
        void encodeWithCoder(pf::KeyedArchiver&) const override {}
    };
    pf::Value deep = pf::Array{};
    for (int i = 0; i < 300; ++i) deep = pf::Value(pf::Array{deep});
    const std::vector<pf::Value> damaged = {
        pf::Value(pf::Data{1, 2, 3}),
        pf::Value(*pf::KeyedArchiver::archivedDataWithRootObject(
            pf::Value(pf::Array{pf::Value(std::static_pointer_cast<pf::Object>(std::make_shared<Other>()))}))),
        pf::Value(pf::Data(300, '[')),
        pf::Value("scenes"),
    };
    for (const auto& value : damaged) {
        // The value is put under the key that the manager loads from, and a fresh manager is built
        // for each one, so no list from an earlier round can hide a failure.
        defaults.setObject(value, MeteoSceneManager::kScenesKey);
        EXPECT_TRUE(MeteoSceneManager().scenes().empty());
    }
}

TEST(GlobeSceneManagerTest, TransitionsTakeTheShortWayEaseThroughTheMiddleAndHoldTheEnd) {
    testsupport::TestEnvironment env;
    MeteoSceneManager manager;
    // 170° to 180° moving to a view centred at 175° W crosses the date line eastwards.
    manager.startSmoothViewTransitionFromViewRect({{170, 60}, 10, -10}, {{-180, 60}, 10, -10});
    double progress = 0;
    double lastX = 170;
    // The short way is 10° eastwards from 170°, the long way 350° back. On the long way x would
    // fall below 170 and fail the check. Equal values pass, as an eased start may hardly move, and
    // the check after the loop makes sure that it did move.
    for (int i = 0; i < 5; ++i) {
        const MapRect rect = manager.getUpdatedViewRect(0.05f, &progress);
        EXPECT_GE(rect.origin.x, lastX) << "eastwards, never back";
        lastX = rect.origin.x;
    }
    EXPECT_GT(lastX, 170);

    // A step of 0.2 s or more sets the speed to its target at once.
    manager.startSmoothViewTransitionFromViewRect({{0, 0}, 10, -10}, {{20, 0}, 10, -10});
    // The progress pointer is optional and left out here; the state is read from the manager
    // instead.
    manager.getUpdatedViewRect(0.2f);
    EXPECT_DOUBLE_EQ(manager.speed(), 3.0);
    // Steps that are not positive and finite move nothing.
    const double held = manager.progress();
    // NAN and INFINITY are tried besides zero and a negative step, because a progress that once
    // became NaN would stay so in later sums.
    for (float dt : {0.0f, -1.0f, NAN, INFINITY}) manager.getUpdatedViewRect(dt);
    EXPECT_EQ(manager.progress(), held);

    // With a middle station: 0.3 of the speed, the middle reached as the eased progress passes
    // 0.5, never moving backwards, and the end held.
    const MapRect a{{0, 50}, 10, -10}, middle{{40, 50}, 20, -20}, b{{80, 50}, 10, -10};
    // The target is the second argument and the middle station the third, although the middle is
    // reached first.
    manager.startSmoothViewTransitionFromViewRect(a, b, middle);
    // This is the double value of the float nearest to 0.3, so the exact comparison holds for a
    // factor kept in single precision. A plain 0.3 would fail.
    EXPECT_EQ(manager.speedFactor(), 0.30000001192092896);
    double x = a.origin.x;
    bool passedMiddle = false;
    // 400 steps of 0.05 cover 20 seconds. The loop does not stop at the end of the transition, so
    // it also checks that the view does not slip back afterwards.
    for (int i = 0; i < 400; ++i) {
        const MapRect rect = manager.getUpdatedViewRect(0.05f, &progress);
        EXPECT_GE(rect.origin.x, x);
        x = rect.origin.x;
        // The eased value is computed with the manager's own function, so the test and the manager
        // agree on when half of the way is done.
        const float e = MeteoSceneManager::eased(static_cast<float>(progress));
        // The first step at or past one half must have reached the middle's x of 40, and steps
        // before it must not be beyond 40. Later steps need no check of their own, since x never
        // falls.
        if (e >= 0.5f && !passedMiddle) {
            passedMiddle = true;
            EXPECT_GE(rect.origin.x, middle.origin.x);
        }
        if (e < 0.5f) { EXPECT_LE(rect.origin.x, middle.origin.x); }
    }
    EXPECT_TRUE(passedMiddle);
    EXPECT_EQ(MeteoSceneManager::eased(0.5f), 0.5f);
    // A step far longer than the transition must stop at exactly 1 and not overshoot. The call
    // after it still returns the target rectangle unchanged.
    manager.getUpdatedViewRect(10.0f, &progress);
    EXPECT_EQ(progress, 1.0);
    EXPECT_EQ(manager.getUpdatedViewRect(0.1f), b);
}

}  // namespace
