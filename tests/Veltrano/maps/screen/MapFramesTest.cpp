/*
 * Checks how the map screen gets its time steps, first as plain list arithmetic on
 * `MapFrameWindow` and then on a live `OVMapViewController` that talks to a local test server.
 * Screen tests fill a mutex-guarded table of canned answers, call `show()`, and drive the main run
 * loop until the screen has taken the lists over. Server answers can be held at a gate, so a test
 * can act while a request is still open. Some tests skip the server and hand the screen a list
 * through its download callback. Set up the answers a test depends on before the step that makes
 * the screen ask for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string_view>

#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/screen/MapFrameWindow.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "tests/Veltrano/maps/screen/MapMenus.h"
#include "tests/Veltrano/maps/screen/MapScreenWorld.h"
#include "tests/support/MapServiceIdle.h"

namespace {

using app::MapFrameWindow;
using app::OVMapViewController;
using mapstest::cannedMenu;
using mapstest::Device;
using mapstest::framesAround;
using mapstest::frameListXML;
using mapstest::MapScreenWorld;
using mapstest::RecordingLayerMenu;

// Builds the three parallel lists with each modification time 60 s after its frame time. That
// fixed offset lets a test see from the value alone which frame a modification time belongs to:
// 660 can only go with the frame at 600.
MapFrameWindow::Frames framesAt(const std::vector<pf::Date>& times) {
    MapFrameWindow::Frames out;
    for (const pf::Date& time : times) {
        out.dtgs.push_back(time);
        out.mtimes.emplace_back(pf::Date(time.timeIntervalSince1970() + 60));
        out.dtgDicts.emplace_back(pf::Dictionary{{"dtg", pf::Value(time)}});
    }
    return out;
}

// Each number is taken as seconds since 1970, the same scale as `timeIntervalSince1970()`, so
// small round values make the expected lists easy to read.
std::vector<pf::Date> times(std::initializer_list<double> seconds) {
    std::vector<pf::Date> out;
    for (double s : seconds) out.emplace_back(s);
    return out;
}

// ---- The window and the merge ---------------------------------------------------------------

struct WindowCase {
    // Becomes part of the generated test's name, where GoogleTest accepts letters and digits, so
    // keep it free of spaces and dashes and unique within the suite.
    const char* name;
    int count;
    // Position of the frame whose time equals now. It counts from 0, so 20 means that twenty
    // frames lie before it.
    int nowIndex;
    // Five frames are kept per step, so 2 steps give a window of up to 10 and 3 steps one of up to
    // 15.
    std::int64_t steps;
    // Index in the full list of the first frame that is expected to stay. It is not read when
    // `length` is 0.
    int first;
    int length;
};

class MapFrameWindowCutTest : public ::testing::TestWithParam<WindowCase> {};

// The three lists must be cut alike, because the same index is used in all of them. Sizes are
// asserted before elements are touched: a failed ASSERT leaves the test, where `front()` or
// `back()` on a list that came out empty would be undefined. The first frame and the last
// modification time together pin down both ends of the window.
TEST_P(MapFrameWindowCutTest, TheWindowStartsNearNowAndEndsWithTheNewestWhenShort) {
    const WindowCase& c = GetParam();
    const pf::Date now(1'700'000'000);
    const auto all = framesAt(framesAround(now, c.count, c.nowIndex));
    const auto cut = MapFrameWindow::cut(all, c.steps, now);
    ASSERT_EQ(cut.dtgs.size(), static_cast<std::size_t>(c.length));
    ASSERT_EQ(cut.mtimes.size(), cut.dtgs.size());
    ASSERT_EQ(cut.dtgDicts.size(), cut.dtgs.size());
    // With no frames there is no first or last element to compare, so the size checks above are
    // the whole test for the empty list.
    if (c.length == 0) return;
    EXPECT_EQ(cut.dtgs.front(), all.dtgs[static_cast<std::size_t>(c.first)]);
    EXPECT_EQ(cut.mtimes.back().dateValue(), all.mtimes[static_cast<std::size_t>(c.first + c.length - 1)].dateValue());
}

// The window starts at the frame for now, or earlier if too few frames follow. With 40 frames, now
// at 35 and 2 steps, ten frames are wanted but five are left, so the start moves back to 40 - 10 =
// 30. Zero steps count as one: five frames are wanted, and with now at 38 the start is 40 - 5 =
// 35. Eight frames are fewer than ten, so the list stays whole.
INSTANTIATE_TEST_SUITE_P(Lists, MapFrameWindowCutTest,
                         ::testing::Values(WindowCase{"NowAtTwenty", 40, 20, 2, 20, 10},
                                           WindowCase{"NowAtThirtyFive", 40, 35, 2, 30, 10},
                                           WindowCase{"EightFrames", 8, 3, 2, 0, 8},
                                           WindowCase{"OneStep", 40, 20, 1, 20, 5},
                                           WindowCase{"ThreeSteps", 40, 20, 3, 20, 15},
                                           WindowCase{"ZeroStepsReadsOne", 40, 38, 0, 35, 5},
                                           WindowCase{"Empty", 0, 0, 2, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty list gives 0, so the result alone does not prove that a frame exists there. 15 is 5
// away from both 10 and 20 and goes to the earlier index 1, while 16 is nearer to 20. With 10
// stored twice the first copy wins, which keeps the answer stable when times repeat.
TEST(MapFrameWindowTest, ClosestTakesTheFirstOfEqualDistances) {
    EXPECT_EQ(MapFrameWindow::closestIndex({}, pf::Date(5)), 0);
    EXPECT_EQ(MapFrameWindow::closestIndex(times({0, 10, 20}), pf::Date(15)), 1);
    EXPECT_EQ(MapFrameWindow::closestIndex(times({0, 10, 20}), pf::Date(16)), 2);
    EXPECT_EQ(MapFrameWindow::closestIndex(times({0, 10, 10}), pf::Date(10)), 1);
}

// Observation and forecast windows that interleave: each merged time keeps its own mtime.
TEST(MapFrameWindowTest, MergedModificationTimesStayWithTheirFrames) {
    // The observation list must come first in the call to `merge`: its frame is kept where both
    // lists have the same time, and `lastObsIndex` is counted from it. Its last time, 1800, sits
    // behind 0, 300, 600 and 1200 in the merged list, which makes the index 4, not the 3 it had in
    // its own list.
    auto observation = framesAt(times({0, 600, 1200, 1800}));
    auto forecast = framesAt(times({300, 1800, 2400}));
    forecast.mtimes[1] = pf::Value(pf::Date(9999));  // the observation's frame wins at 1800
    const auto merged = MapFrameWindow::merge({observation, forecast});
    ASSERT_EQ(merged.dtgs, times({0, 300, 600, 1200, 1800, 2400}));
    ASSERT_EQ(merged.mtimes.size(), merged.dtgs.size());
    // Every frame still has to show its own time plus 60. At 1800 that is 1860; a result of 9999
    // would mean that the forecast's value had replaced the observation's.
    for (std::size_t i = 0; i < merged.dtgs.size(); ++i)
        EXPECT_EQ(merged.mtimes[i].dateValue(), pf::Date(merged.dtgs[i].timeIntervalSince1970() + 60)) << i;
    EXPECT_EQ(merged.lastObsIndex, 4);
    // A first list that has not arrived leaves the index as it was.
    EXPECT_FALSE(MapFrameWindow::merge({MapFrameWindow::Frames{}, forecast}).lastObsIndex);
}

TEST(MapFrameWindowTest, UndatedRecordsAreLeftOut) {
    // The second record has text where a date is needed and the third is no dictionary at all;
    // both are dropped without ending the read. The first has a date but no modification time and
    // stays, with a null in its place, so that the two lists keep the same length and index 1
    // still means the frame at 20.
    const pf::Array records{pf::Value(pf::Dictionary{{"dtg", pf::Value(pf::Date(10))}}),
                            pf::Value(pf::Dictionary{{"dtg", pf::Value("soon")}}), pf::Value(3),
                            pf::Value(pf::Dictionary{{"dtg", pf::Value(pf::Date(20))}, {"mtime", pf::Value(pf::Date(25))}})};
    const auto frames = MapFrameWindow::frames(records);
    EXPECT_EQ(frames.dtgs, times({10, 20}));
    ASSERT_EQ(frames.mtimes.size(), 2u);
    EXPECT_TRUE(frames.mtimes[0].isNull());
    EXPECT_EQ(frames.mtimes[1].dateValue(), pf::Date(25));
}

TEST(MapFrameWindowTest, StepsSettingDefaultsToTwoAndIsAtLeastOne) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // The defaults are shared by the whole process, so the key is cleared first to test the unset
    // case and again at the end, so that a later test does not cut its windows with the 3 left
    // here.
    defaults.removeObjectForKey("numImg");
    EXPECT_EQ(MapFrameWindow::stepsSetting(), 2);
    defaults.setInteger(-4, "numImg");
    EXPECT_EQ(MapFrameWindow::stepsSetting(), 1);
    defaults.setInteger(3, "numImg");
    EXPECT_EQ(MapFrameWindow::stepsSetting(), 3);
    defaults.removeObjectForKey("numImg");
}

// Only a dash cuts. An underscore is part of the base name, and a name without a dash comes back
// whole, the empty one included.
TEST(MapFrameWindowTest, BaseNameIsCutAtTheFirstDash) {
    EXPECT_EQ(OVMapViewController::baseNameForParameter("rad-de-x"), "rad");
    EXPECT_EQ(OVMapViewController::baseNameForParameter("rad_de"), "rad_de");
    EXPECT_EQ(OVMapViewController::baseNameForParameter(""), "");
}

// ---- The screen on canned lists -------------------------------------------------------------

// A server answer held until the test lets it go (or a few real seconds passed).
struct HeldAnswer {
    // Guards `free`, which the test sets while a server handler may be waiting on it.
    std::mutex mutex;
    std::condition_variable released;
    // Is never set back, so a gate serves for one hold. A test that wants to hold a second answer
    // needs a new object.
    bool free = false;
    void release() {
        {
            std::lock_guard lock(mutex);
            free = true;
        }
        released.notify_all();
    }
    // The predicate covers a release that comes before the wait: the handler then passes straight
    // through. The limit is in real time and its result is ignored, so after ten seconds the
    // answer goes out as if released. What a test checks while the gate is closed has to be done
    // within that time.
    void wait() {
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(10), [this] { return free; });
    }
};

class MapFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One fixed now for the whole test. Frame times are built from it and later compared for
        // equality, which a second reading of the clock would break.
        now = pf::Date::now();
        serveMenu(cannedMenu());
    }

    // One handler answers both the menu and the frame lists, told apart by `getParameters` in the
    // query. It captures the menu text by value and the answer table by shared pointer, so it does
    // not depend on the fixture's members, and lists served before or after this call are both
    // seen. A test can call it again before `show()` to replace the menu from `SetUp`.
    void serveMenu(std::string menu) {
        auto lists = lists_;
        world.server.answer("//MapService.php", [menu, lists](const testsupport::FixtureServer::Request& request) {
            if (request.query.find("getParameters") != std::string::npos) {
                std::shared_ptr<HeldAnswer> gate;
                {
                    // The gate is copied under the lock and waited for outside it. Waiting with
                    // the lock held would block `serveFrames` and `serveFailure` on the test's
                    // side and every other list request until the gate opened.
                    std::lock_guard lock(lists->mutex);
                    gate = lists->menuGate;
                }
                if (gate) gate->wait();
                return testsupport::FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
            }
            std::unique_lock lock(lists->mutex);
            // Failures are looked up before the good lists, so a layer found in both fails. The
            // layer is matched as the text `=` plus its ID anywhere in the query, which also fits
            // a longer ID that begins the same way; IDs used together in one test must therefore
            // not be prefixes of each other.
            for (const auto& [layer, failure] : lists->failing) {
                if (request.query.find("=" + layer) == std::string::npos) continue;
                // Copied because the entry may be erased or replaced by the test once the lock is
                // given up, while this handler is still waiting at the gate.
                const Failure held = failure;
                lock.unlock();
                if (held.gate) held.gate->wait();
                return held.answer;
            }
            for (const auto& [layer, xml] : lists->byLayer) {
                if (request.query.find("=" + layer) != std::string::npos)
                    return testsupport::FixtureServer::Answer{.body = xml, .contentType = "text/xml"};
            }
            // A layer for which the test set nothing gets a well-formed list without frames.
            return testsupport::FixtureServer::Answer{.body = frameListXML("none", {}), .contentType = "text/xml"};
        });
        world.pointMapsAt(world.server.baseURL());
    }

    // Also ends a failure set for the layer. Without the erase the failure would keep winning in
    // the handler, and a test could not let the server recover.
    void serveFrames(const std::string& layer, const std::vector<pf::Date>& frames) {
        std::lock_guard lock(lists_->mutex);
        lists_->failing.erase(layer);
        lists_->byLayer[layer] = frameListXML(layer, frames);
    }

    // The layer's list answers `answer`, once `gate` (when given) is released.
    void serveFailure(const std::string& layer, testsupport::FixtureServer::Answer answer,
                      std::shared_ptr<HeldAnswer> gate = nullptr) {
        // The change applies to requests that reach the handler from now on. One that is already
        // waiting at an older gate goes on with the copy it took. The good list, if there is one,
        // stays in the table behind the failure.
        std::lock_guard lock(lists_->mutex);
        lists_->failing[layer] = Failure{std::move(answer), std::move(gate)};
    }

    // The menu is answered once `gate` is released.
    void holdMenu(std::shared_ptr<HeldAnswer> gate) {
        // A null gate lets the menu through at once, which is the state before this is called.
        std::lock_guard lock(lists_->mutex);
        lists_->menuGate = std::move(gate);
    }

    // Counts from the start of the test, the first load included, so a test compares with a count
    // it took earlier.
    int menuRequests() const {
        int count = 0;
        for (const auto& request : world.server.requests())
            count += request.query.find("getParameters") != std::string::npos;
        return count;
    }

    // Uses the same `=` match as the handler and leaves out menu requests, so the number tells how
    // many times this layer's list was asked for since the test began.
    int frameListRequests(const std::string& layer) const {
        int count = 0;
        for (const auto& request : world.server.requests())
            count += request.query.find("getParameters") == std::string::npos &&
                     request.query.find("=" + layer) != std::string::npos;
        return count;
    }

    // The city is stored before the screen is made, and the screen and its layer menu are linked
    // both ways before the device shows them, so the first load already finds all of them in
    // place. Pass false when no frames can come or the list is held, since the wait would
    // otherwise run its full 15 seconds. The caller keeps the returned device for as long as the
    // screen is to stay shown.
    std::unique_ptr<Device> show(bool waitForFrames = true) {
        world.store->setCityObject(MapScreenWorld::berlin());
        screen = MapScreenWorld::makeScreen();
        screen->setLayerController(menu);
        menu->setMapViewController(screen);
        auto navigation = std::make_shared<pf::ui::NavigationController>();
        navigation->setViewControllers({screen});
        auto device = std::make_unique<Device>(navigation);
        if (!waitForFrames) return device;
        // The result is not checked here. If no list arrives in time the test goes on and fails at
        // its own check of `dtgs()`.
        pf::RunLoop::main().runUntil([&] { return screen->currentGroup() && !screen->dtgs().empty(); }, 15.0);
        device->settle();
        return device;
    }

    // Looks just at groups that sit directly inside a top-level group; a top-level group itself is
    // not found by its ID. The result is null when nothing matches, which `setCurrentGroup` would
    // take as leaving the group, so the ID must be one from the canned menu.
    std::shared_ptr<vbase::MapGroupDescriptor> group(const std::string& id) const {
        for (const auto& top : vbase::MapMenuUtilities::menuItems(screen->parameters())) {
            auto outer = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(top);
            if (!outer || !outer->items()) continue;
            for (const auto& item : *outer->items()) {
                auto inner = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(item);
                if (inner && inner->groupID() == id) return inner;
            }
        }
        return nullptr;
    }

    // The sink is shared, so its events may include some from before the step under test. Compare
    // with a count taken just before that step, not with a fixed number.
    int playEvents() const {
        int count = 0;
        for (const auto& event : pf::AnalyticsSink::shared().events()) count += event.name == "Maps_Tab_Play_Tapped";
        return count;
    }

    struct Failure {
        testsupport::FixtureServer::Answer answer;
        // Null means that the answer is sent without waiting.
        std::shared_ptr<HeldAnswer> gate;
    };
    // Filled by the test and read by the server's handlers while the main run loop is turning, so
    // every access takes `mutex`.
    struct Lists {
        std::mutex mutex;
        std::map<std::string, std::string> byLayer;
        std::map<std::string, Failure> failing;
        std::shared_ptr<HeldAnswer> menuGate;
    };

    // Members are destroyed in reverse order: the screen goes first, then its menu, and the world
    // with the server last, so the server outlasts the fixture's hold on the objects that send it
    // requests.
    MapScreenWorld world;
    pf::Date now;
    std::shared_ptr<Lists> lists_ = std::make_shared<Lists>();
    std::shared_ptr<RecordingLayerMenu> menu = std::make_shared<RecordingLayerMenu>();
    std::shared_ptr<OVMapViewController> screen;
};

TEST_F(MapFramesTest, AListArrivesAsAWindowWithTheFrameNearestNow) {
    serveFrames("rad_de", framesAround(now, 40, 20));
    auto device = show();
    // The default of 2 steps keeps 10 of the 40 frames. The window starts at index 20, the frame
    // for now, so now becomes index 0 and is the one selected.
    ASSERT_EQ(screen->dtgs().size(), 10u);
    EXPECT_EQ(screen->dtgs().front(), now);
    EXPECT_EQ(screen->currentParameterID(), "rad_de");
    // A single list counts as observation throughout, so the last observation is the last frame,
    // index 9. Divided by the slider's maximum of 9 this gives the `xstart` of 1.0 below.
    EXPECT_EQ(screen->lastObsIndex(), 9);
    EXPECT_EQ(screen->currentDtg(), 0);
    EXPECT_EQ(screen->nextDtg(), 1);
    EXPECT_DOUBLE_EQ(screen->slider().maximumValue(), 9);
    EXPECT_DOUBLE_EQ(screen->slider().xstart(), 1.0);
    EXPECT_TRUE(screen->forwardItem()->isEnabled());
    EXPECT_FALSE(screen->indexLabel().text().empty());
    EXPECT_EQ(screen->timestamp().text(), " " + screen->indexLabel().text() + " ");
    EXPECT_TRUE(screen->timestamp().isHidden()) << "upright, the controls show the time";
    EXPECT_EQ(screen->titleLabel().text(), "Germany");
    ASSERT_EQ(screen->mtimes().size(), 10u);
    EXPECT_EQ(screen->mtimes()[3].dateValue(), pf::Date(screen->dtgs()[3].timeIntervalSince1970() + 60));
    EXPECT_GE(menu->reloads, 1);
}

TEST_F(MapFramesTest, OneFrameLeavesNoForecastPart) {
    serveFrames("rad_de", {now});
    auto device = show();
    ASSERT_EQ(screen->dtgs().size(), 1u);
    // Last observation and maximum are both 0 here, which has no quotient, yet `xstart` must be 1
    // as for any list without forecast. The next frame wraps round to the only one there is.
    EXPECT_DOUBLE_EQ(screen->slider().maximumValue(), 0);
    EXPECT_DOUBLE_EQ(screen->slider().xstart(), 1.0);
    EXPECT_EQ(screen->currentDtg(), 0);
    EXPECT_EQ(screen->nextDtg(), 0);
}

// The map server answers no list without frames as a list; the service may still hand one over.
TEST_F(MapFramesTest, AnEmptyListLeavesNoFrameList) {
    serveFrames("rad_de", framesAround(now, 4, 3));
    auto device = show();
    const int reloads = menu->reloads;
    // The callback is called directly, with the layer that is in play. The list is therefore
    // accepted and replaces the four frames with none, in contrast to a list for a layer that was
    // left.
    screen->didFinishProductionDownloadWithDicts(*screen->mapService(), {}, "rad_de");
    EXPECT_TRUE(screen->dtgs().empty());
    EXPECT_FALSE(screen->currentParameterID());
    EXPECT_FALSE(screen->forwardItem()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->slider().xstart(), 0);
    // The slider's position 0 stays the frame index: a queued tile of "no frame" is still wanted.
    EXPECT_EQ(screen->currentDtg(), 0);
    EXPECT_EQ(menu->reloads, reloads + 1);
}

// A layer addressed by bounding box has no time steps: one frame at time 0, no stepping.
TEST_F(MapFramesTest, AStepLessLayerGetsOneFrameAtTimeZero) {
    // The menu has to be replaced before `show()`, because the screen reads the layer's service
    // type from it. The same empty list that clears the frames of an ordinary layer then yields a
    // single frame.
    serveMenu(cannedMenu(true, " serviceType=\"1\""));
    serveFrames("rad_de", framesAround(now, 4, 3));
    auto device = show();
    screen->didFinishProductionDownloadWithDicts(*screen->mapService(), {}, "rad_de");
    ASSERT_EQ(screen->dtgs().size(), 1u);
    EXPECT_EQ(screen->dtgs().front(), pf::Date(0));
    EXPECT_EQ(screen->currentDtg(), 0);
    EXPECT_EQ(screen->currentParameterID(), "rad_de");
    EXPECT_FALSE(screen->forwardItem()->isEnabled());
}

TEST_F(MapFramesTest, ObservationThenForecastAreMergedAndShownWithTheirLayers) {
    serveFrames("rad_de", framesAround(now, 4, 3));
    serveFrames("ttobs_eu", framesAround(now, 6, 5, 600));
    // Forecast frames every 900 s from now on: 0 s is also the last observation.
    serveFrames("ttfc_eu", framesAround(now, 6, 0, 900));
    auto device = show();
    screen->setCurrentGroup(group("temperature"));
    // Six observations and six forecasts share the frame for now, so 6 + 6 - 1 = 11. Neither the 4
    // frames of the first layer nor one of the two lists alone can end this wait.
    pf::RunLoop::main().runUntil([&] { return screen->dtgs().size() == 11u; }, 15.0);
    ASSERT_EQ(screen->dtgs().size(), 11u);
    EXPECT_EQ(screen->lastObsIndex(), 5);
    EXPECT_EQ(screen->dtgs()[5], now);
    for (std::size_t i = 0; i < screen->dtgs().size(); ++i)
        EXPECT_EQ(screen->mtimes()[i].dateValue(), pf::Date(screen->dtgs()[i].timeIntervalSince1970() + 60)) << i;
    // The last observation has index 5 and the slider ends at 10, so the forecast part begins at 5
    // / 10 = 0.5. Index 5 still belongs to the observation layer, and one step forward to index 6
    // changes the current layer to the forecast.
    EXPECT_NEAR(screen->slider().xstart(), 0.5, 1e-9);
    EXPECT_EQ(screen->currentDtg(), 5);
    EXPECT_EQ(screen->currentParameterDesc()->paramID(), "ttobs_eu");
    screen->forwardButtonPressed();
    EXPECT_EQ(screen->currentDtg(), 6);
    EXPECT_EQ(screen->currentParameterDesc()->paramID(), "ttfc_eu");
}

// The layers of a type-2 group are in play together: the observation layer's legend, asked by a
// pan while the group's frames are on their way, is shown although the forecast layer was asked
// for last.
TEST_F(MapFramesTest, TheObservationLegendOfAGroupShownTogetherIsKept) {
    std::string menuXML = cannedMenu();
    const std::string observation = "<MapParameterDescriptor id=\"ttobs_eu\" name=\"ttobs_eu\"";
    // The attribute is put into the menu's text right after the layer's name, so only the
    // observation layer has a legend of its own from this server.
    menuXML.insert(menuXML.find(observation) + observation.size(),
                   " legend=\"" + world.server.baseURL() + "/legend.png\"");
    serveMenu(menuXML);
    const auto picture = pf::ImageRenderer({40, 10}, 1).image([](pf::GraphicsContext& c) {
        c.setFillColor(pf::Color{1, 0, 0, 1});
        c.fillRect({0, 0, 40, 10});
    })->pngData();
    const std::string png(picture->begin(), picture->end());
    // Both the plain and the double-scale address are served, so the test does not depend on the
    // scale the screen asks for.
    for (const char* path : {"/legend.png", "/legend@2x.png"})
        world.server.answer(path, testsupport::FixtureServer::Answer{.body = png, .contentType = "image/png"});
    serveFrames("rad_de", framesAround(now, 4, 3));
    auto device = show();
    auto gate = std::make_shared<HeldAnswer>();
    for (const char* layer : {"ttobs_eu", "ttfc_eu"}) {
        // `serveFailure` is used for its gate here: the answer is a good frame list, held back so
        // that the group's frames are still on their way when the map moves.
        serveFailure(layer, {.body = frameListXML(layer, framesAround(now, 4, 3)), .contentType = "text/xml"}, gate);
    }
    screen->setCurrentGroup(group("temperature"));
    screen->legendButtonPressed();
    ASSERT_FALSE(screen->legendView().isHidden());
    screen->mapBoundDidChangeToRect(screen->scrollView(), screen->scrollView().currentBounds());
    ASSERT_EQ(screen->currentParameterDesc()->paramID(), "ttfc_eu");
    const bool shown = pf::RunLoop::main().runUntil([&] { return screen->legendView().image() != nullptr; }, 15.0);
    gate->release();
    EXPECT_TRUE(shown);
}

TEST_F(MapFramesTest, TheFrameShownBeforeASwitchWinsOnTheNextList) {
    const auto frames = framesAround(now, 6, 5);
    serveFrames("rad_de", frames);
    serveFrames("sat_world", framesAround(now, 8, 7));
    auto device = show();
    // The test sets the value and then calls the change handler itself, as a finger on the slider
    // would cause it to be called.
    screen->slider().setValue(2);
    screen->sliderValueChanged();
    ASSERT_EQ(screen->currentDtg(), 2);
    screen->setCurrentGroup(group("sat-infrared"));
    ASSERT_EQ(screen->preSwitchDTG(), frames[2]);
    pf::RunLoop::main().runUntil([&] { return screen->currentParameterID() == "sat_world"; }, 15.0);
    ASSERT_EQ(screen->dtgs().size(), 8u);
    // Index 2 of the first list lies three steps before now. In the second list now is at 7, so
    // the same time is found at 7 - 3 = 4. Choosing the frame nearest to now would have given 7.
    EXPECT_EQ(screen->dtgs()[static_cast<std::size_t>(screen->currentDtg())], frames[2]);
}

// A list that comes after its group was left must not bring the old layer back.
TEST_F(MapFramesTest, ALateListOfALayerNoLongerInPlayIsDropped) {
    serveFrames("rad_de", framesAround(now, 6, 5));
    auto device = show();
    screen->setCurrentGroup(nullptr);
    const int reloads = menu->reloads;
    // The layer was in play until the line above, so this list stands for an answer that was
    // already under way. Its frames are dropped, but the menu is still reloaded once, which lets a
    // pull that waits for the list come to an end.
    screen->didFinishProductionDownloadWithDicts(*screen->mapService(), pf::Array{pf::Value(pf::Dictionary{{"dtg", pf::Value(now)}})},
                                                 "rad_de");
    EXPECT_TRUE(screen->dtgs().empty());
    EXPECT_FALSE(screen->currentParameterID());
    EXPECT_EQ(menu->reloads, reloads + 1);
}

TEST_F(MapFramesTest, PlayingStepsEveryHalfSecondAndWrapsAndEveryCallCounts) {
    serveFrames("rad_de", framesAround(now, 3, 2));
    auto device = show();
    ASSERT_EQ(screen->currentDtg(), 2);
    pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*screen->mapService()); }, 15.0);
    const int before = playEvents();
    screen->startStopButtonPressed(&screen->startStopButton());
    EXPECT_TRUE(screen->isPlaying());
    EXPECT_TRUE(screen->startStopButton().isSelected());
    EXPECT_FALSE(screen->scrollView().displaysWeather());
    // Tiles of the frames are loading: each tick waits until they are in. A frame's tiles are asked
    // for from the main queue, so the downloads are done only once the queue is idle with none left.
    auto tick = [&] {
        // Idle downloads and an idle queue are checked in turn, because running the queue can
        // start new downloads. The pass limit keeps a map that goes on asking from holding the
        // test for ever.
        for (int pass = 0; pass < 50; ++pass) {
            pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*screen->mapService()); }, 15.0);
            pf::RunLoop::main().runUntilIdle();
            if (!screen->mapService()->hasPendingDownloads()) break;
        }
        pf::RunLoop::main().advance(OVMapViewController::kAnimationInterval);
        pf::RunLoop::main().runUntilIdle();
    };
    tick();
    EXPECT_EQ(screen->currentDtg(), 0);
    tick();
    EXPECT_EQ(screen->currentDtg(), 1);
    // Stepping stops the animation; that stop counts as a press too.
    screen->backButtonPressed();
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_FALSE(screen->hasTimer());
    EXPECT_EQ(screen->currentDtg(), 0);
    screen->backButtonPressed();
    EXPECT_EQ(screen->currentDtg(), 2);
    screen->forwardButtonPressed();
    EXPECT_EQ(screen->currentDtg(), 0);
    // The start is one event and the stop caused by the first step back is the other. The two
    // later steps find the animation already stopped and add none.
    EXPECT_EQ(playEvents(), before + 2);
    pf::RunLoop::main().advance(2);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->currentDtg(), 0);
}

// Another client of the map service downloading a tile holds the animation too: ticks are
// dropped, not queued, until it is in.
TEST_F(MapFramesTest, TicksAreSkippedWhileAnotherMapServiceClientDownloads) {
    // The forecast layer's tiles come from a held address of the test's server.
    std::string menu = cannedMenu();
    const std::string plain = "baseURL=\"http://127.0.0.1:1/\" pattern=\"$dtg/$lvl/$col/$row.png\"";
    // The search starts at the layer's ID because other layers may use the same address text;
    // replacing the first hit in the menu could change the wrong one.
    const auto at = menu.find(plain, menu.find("id=\"fc_world\""));
    ASSERT_NE(at, std::string::npos);
    menu.replace(at, plain.size(), "baseURL=\"" + world.server.url("/held/") + "\" pattern=\"tile.png\"");
    serveMenu(menu);
    auto answer = std::make_shared<HeldAnswer>();
    world.server.answer("/held/tile.png", [answer](const testsupport::FixtureServer::Request&) {
        answer->wait();
        return testsupport::FixtureServer::Answer{.status = 404};
    });
    // A failed ASSERT returns from the test at once. The destructor still opens the gate then, so
    // the server's handler does not sit out its ten seconds. On the normal path the gate is opened
    // twice, which changes nothing.
    struct Release {
        std::shared_ptr<HeldAnswer> answer;
        ~Release() { answer->release(); }
    } releaseAtEnd{answer};
    serveFrames("rad_de", framesAround(now, 3, 2));
    auto device = show();
    pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*screen->mapService()); }, 15.0);
    screen->startStopButtonPressed(&screen->startStopButton());
    // The screen's own tiles must be in before the other client starts. Otherwise they could be
    // what holds the animation, and the test would prove nothing about the other download.
    pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*screen->mapService()); }, 15.0);
    ASSERT_EQ(screen->currentDtg(), 2);

    auto other = std::make_shared<vbase::MapService>();
    other->setServiceDelegate(world.mapDelegate);
    auto tile = std::make_shared<vbase::KEImageDescriptor>();
    tile->setParameter(std::string("fc_world"));
    tile->setDtg(now);
    // Shared with the completion handler by value, so the flag is still there if the download ends
    // after the test has returned early.
    auto done = std::make_shared<std::atomic<bool>>(false);
    other->downloadImage(tile, false, [done](pf::Error) { *done = true; });
    // The screen's service reports a download that was started on another `MapService` object, so
    // pending downloads are counted across the services.
    ASSERT_TRUE(screen->mapService()->hasPendingDownloads());
    for (int i = 0; i < 3; ++i) {
        pf::RunLoop::main().advance(OVMapViewController::kAnimationInterval);
        pf::RunLoop::main().runUntilIdle();
    }
    EXPECT_EQ(screen->currentDtg(), 2);
    EXPECT_TRUE(screen->isPlaying());

    answer->release();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return done->load(); }, 15.0));
    pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*screen->mapService()); }, 15.0);
    // Three intervals went by during the download, yet one more moves the animation by a single
    // frame, from 2 round to 0. Had the ticks been queued, it would have moved on further.
    pf::RunLoop::main().advance(OVMapViewController::kAnimationInterval);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->currentDtg(), 0);
}

TEST_F(MapFramesTest, PlayWithoutFramesDoesNothingButCounts) {
    serveFrames("rad_de", framesAround(now, 4, 3));
    auto device = show();
    screen->didFinishProductionDownloadWithDicts(*screen->mapService(), {}, "rad_de");
    const int before = playEvents();
    screen->startStopButtonPressed(&screen->startStopButton());
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_FALSE(screen->hasTimer());
    EXPECT_FALSE(screen->startStopButton().isSelected());
    EXPECT_EQ(playEvents(), before + 1);
    screen->forwardButtonPressed();
    EXPECT_TRUE(screen->dtgs().empty());
}

TEST_F(MapFramesTest, ATapFadesThePlayerControlsOutAndBackIn) {
    serveFrames("rad_de", framesAround(now, 4, 3));
    auto device = show();
    auto& controls = screen->controlsView();
    ASSERT_FALSE(controls.isHidden());
    screen->handleSingleTapAtPoint(screen->scrollView(), {10, 10});
    EXPECT_FALSE(controls.isHidden()) << "hidden only once faded";
    // The fade runs on the run loop's clock, so the test moves that clock instead of waiting. At
    // the end the controls are hidden and their alpha is back at 1, ready to be shown again.
    pf::RunLoop::main().advance(OVMapViewController::kControlsFadeDuration);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(controls.isHidden());
    EXPECT_DOUBLE_EQ(controls.alpha(), 1);
    screen->handleSingleTapAtPoint(screen->scrollView(), {10, 10});
    EXPECT_FALSE(controls.isHidden());
    pf::RunLoop::main().advance(OVMapViewController::kControlsFadeDuration);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_DOUBLE_EQ(controls.alpha(), 1);
    // Without a frame list a tap does not bring them back.
    screen->handleSingleTapAtPoint(screen->scrollView(), {10, 10});
    pf::RunLoop::main().advance(OVMapViewController::kControlsFadeDuration);
    pf::RunLoop::main().runUntilIdle();
    screen->didFinishProductionDownloadWithDicts(*screen->mapService(), {}, "rad_de");
    screen->handleSingleTapAtPoint(screen->scrollView(), {10, 10});
    EXPECT_TRUE(controls.isHidden());
}

TEST_F(MapFramesTest, ScrubbingStopsTheAnimationAndShowsTheFrame) {
    serveFrames("rad_de", framesAround(now, 5, 4));
    auto device = show();
    // The action also works without a sender, so the screen must not rely on the button being
    // passed in.
    screen->startStopButtonPressed(nullptr);
    ASSERT_TRUE(screen->isPlaying());
    screen->slider().setValue(1.5);  // halves round away from zero
    screen->sliderValueChanged();
    EXPECT_FALSE(screen->isPlaying());
    EXPECT_EQ(screen->currentDtg(), 2);
    EXPECT_EQ(screen->nextDtg(), 3);
    const auto events = pf::AnalyticsSink::shared().events().size();
    screen->sliderUp();
    EXPECT_GT(pf::AnalyticsSink::shared().events().size(), events);
}

// ---- A frame list that fails ----------------------------------------------------------------

struct FrameListFailure {
    const char* name;
    testsupport::FixtureServer::Answer answer;
    // GoogleTest prints a parameter in its messages; without this it would fall back to dumping
    // the object's bytes.
    friend void PrintTo(const FrameListFailure& failure, std::ostream* out) { *out << failure.name; }
};

class MapFrameListFailureTest : public MapFramesTest, public ::testing::WithParamInterface<FrameListFailure> {
protected:
    // Until the list's request `count` was answered with the failure and its notice handled: the
    // notice ends any pull on the layer menu (no list will come to end it) and lowers the
    // indicator, raised here before the answer is let go.
    bool failureArrives(int count, const std::shared_ptr<HeldAnswer>& gate) {
        // `count` is the total of requests since the test began, and `gate` must be the one given
        // to `serveFailure`. The indicator is raised and the reload count taken while the answer
        // is still held, so the changes seen afterwards come from the failure. Returns false if
        // the request or the menu's reload does not come in time; an indicator that stays up is
        // reported on its own.
        auto& application = pf::ui::Application::shared();
        if (!pf::RunLoop::main().runUntil([&] { return frameListRequests("rad_de") >= count; }, 15.0)) return false;
        pf::RunLoop::main().runUntilIdle();
        application.setNetworkActivityIndicatorVisible(true);
        const int reloads = menu->reloads;
        gate->release();
        const bool ended = pf::RunLoop::main().runUntil([&] { return menu->reloads > reloads; }, 15.0);
        // Tiles the relaid map asks for meanwhile fail too (their server refuses): each failure
        // ends its own download, so the indicator comes down for good.
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return !application.isNetworkActivityIndicatorVisible(); }, 15.0));
        pf::RunLoop::main().runUntilIdle();
        return ended;
    }
    // `contents` keeps what the menu was given over time, and an entry without a value stands for
    // a menu that was taken away. An empty record also counts as failure, so the check cannot pass
    // just because nothing was noted.
    bool menuWasNeverEmptied() const {
        return !menu->contents.empty() &&
               std::all_of(menu->contents.begin(), menu->contents.end(), [](const auto& c) { return c.has_value(); });
    }
};

// A frame list that fails (an error page, a broken body, a cut transfer) takes neither the menu
// nor the chosen layer away: the screen stays without frames until a list comes, and a pull that
// failed ends, so that the next pull can start.
TEST_P(MapFrameListFailureTest, LeavesTheMenuAndLayerAndEndsThePull) {
    auto gate = std::make_shared<HeldAnswer>();
    serveFailure("rad_de", GetParam().answer, gate);
    // No frames will come, so `show()` must not wait for them.
    auto device = show(false);
    ASSERT_TRUE(failureArrives(1, gate));
    device->settle();
    ASSERT_TRUE(screen->currentGroup());
    EXPECT_EQ(screen->currentGroup(), group("rad"));
    ASSERT_TRUE(screen->currentParameterDesc());
    EXPECT_EQ(screen->currentParameterDesc()->paramID(), "rad_de");
    EXPECT_TRUE(screen->dtgs().empty());
    // No list has ever arrived, so there is no frame index yet. This differs from a list that
    // arrives empty, after which the index is 0.
    EXPECT_EQ(screen->currentDtg(), -1);
    EXPECT_FALSE(screen->forwardItem()->isEnabled());
    EXPECT_FALSE(screen->parameters().empty());
    EXPECT_TRUE(menuWasNeverEmptied());
    screen->startStopButtonPressed(&screen->startStopButton());
    EXPECT_FALSE(screen->isPlaying());

    // The server mends: a pull brings the list.
    menu->loadViewIfNeeded();
    auto header = std::make_shared<app::PullToRefreshHeaderView>(pf::Rect{0, 0, 320, 60});
    // Removes the failure as well as adding the frames, so the pull's request gets the good list.
    serveFrames("rad_de", framesAround(now, 4, 3));
    menu->refreshHeaderDidTriggerRefresh(*header);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return screen->dtgs().size() == 4u && !menu->isReloading(); }, 15.0));

    // It breaks again: the next pull fails and still ends.
    auto again = std::make_shared<HeldAnswer>();
    // The first gate stays open once released and would let this failure through before the test
    // is ready for it.
    serveFailure("rad_de", GetParam().answer, again);
    // Taken before the pull, so that `asked + 1` is the request which the pull itself makes.
    const int asked = frameListRequests("rad_de");
    menu->refreshHeaderDidTriggerRefresh(*header);
    ASSERT_TRUE(menu->isReloading());
    ASSERT_TRUE(failureArrives(asked + 1, again));
    device->settle();
    EXPECT_FALSE(menu->isReloading());
    EXPECT_TRUE(menuWasNeverEmptied());
    EXPECT_EQ(screen->currentGroup(), group("rad"));
    EXPECT_EQ(screen->currentParameterDesc()->paramID(), "rad_de");
}

// The three answers fail at different stages: by status, by XML that stops inside a tag, and by
// length, where 4096 bytes are announced but the 33-byte body ends the transfer early.
INSTANTIATE_TEST_SUITE_P(
    Answers, MapFrameListFailureTest,
    ::testing::Values(
        FrameListFailure{"ServerError", {.status = 500, .body = "<html><body>Internal Server Error</body></html>",
                                         .contentType = "text/html"}},
        FrameListFailure{"BrokenBody", {.body = "<?xml version=\"1.0\"?><MapService><MapParameterProductionFeed par",
                                        .contentType = "text/xml"}},
        FrameListFailure{"CutTransfer", {.body = "<?xml version=\"1.0\"?><MapService>", .contentType = "text/xml",
                                         .announcedLength = 4096}}),
    [](const auto& info) { return std::string(info.param.name); });

// While the screen's menu request is open, a frame list's failure and a grid tile's failure (the
// identifier service tells both through the same notice) are not the menu's: the menu stays, the
// request waits for its own answer, and so does a jump's handler that joined it.
TEST_F(MapFramesTest, OtherFailuresLeaveAnOpenMenuRequestAlone) {
    serveFrames("rad_de", framesAround(now, 4, 3));
    auto device = show();
    // Two days on the stored menu is old: the next refresh downloads it, and the server holds it.
    world.env.clock().advance(2 * 86400.0);
    auto menuGate = std::make_shared<HeldAnswer>();
    holdMenu(menuGate);
    // Noted before the refresh, so the wait below ends when the new request has reached the
    // server, where the gate holds it.
    const int asked = menuRequests();
    screen->refreshView();
    std::vector<bool> answers;
    screen->refreshViewWithCompletionHandler([&](bool success) { answers.push_back(success); });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return menuRequests() > asked; }, 15.0));

    // Serves just as the sender of the failure. The screen has to tell by the sender that this is
    // not its menu request.
    auto identifiers = vbase::OVLocationIDService::create();
    screen->downloadFailedForService(*identifiers, pf::Error());
    serveFailure("rad_de", {.status = 500, .body = "<html><body>Internal Server Error</body></html>",
                            .contentType = "text/html"});
    menu->loadViewIfNeeded();
    auto header = std::make_shared<app::PullToRefreshHeaderView>(pf::Rect{0, 0, 320, 60});
    menu->refreshHeaderDidTriggerRefresh(*header);
    ASSERT_TRUE(menu->isReloading());
    // The failed list ends the pull.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !menu->isReloading(); }, 15.0));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(std::all_of(menu->contents.begin(), menu->contents.end(), [](const auto& c) { return c.has_value(); }));
    EXPECT_FALSE(screen->parameters().empty());

    menuGate->release();
    // The handler must run exactly once and with success: neither of the two failures may have
    // answered it before, and the menu's own answer may not call it twice.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !answers.empty(); }, 15.0));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

}  // namespace
