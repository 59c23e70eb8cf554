/*
 * Drives the map screen through choosing layer groups, regions and layers, and checks what it
 * displays and what it requests from the map service. The fixture serves a canned menu from a test
 * server, puts the screen on a simulated phone at a given place and runs the main loop until the
 * menu is in. Tests then act through the screen's methods and controls and read back its state,
 * the recording layer menu and the server's request log. Menu reply, place and layer menu have to
 * be set before the screen appears, because its automatic choice depends on them.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Veltrano/maps/tab/OVMapRegionsViewController.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/MapArea.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "tests/Veltrano/maps/screen/MapMenus.h"
#include "tests/Veltrano/maps/screen/MapScreenWorld.h"

namespace {

using app::OVMapViewController;
using mapstest::Device;
using mapstest::MapScreenWorld;
using mapstest::RecordingLayerMenu;

using mapstest::cannedMenu;

std::shared_ptr<vbase::LocationResult> newYork() { return MapScreenWorld::placeAt(2, "New York", 40.7, -74.0, "UTC"); }

class MapChoiceTest : public ::testing::Test {
protected:
    // The default menu goes in before each test body; a test that needs another one calls serve
    // again before it shows the screen.
    void SetUp() override { serve(cannedMenu()); }

    // Answers the menu request with the given text and other requests at this path with an empty
    // service element, so a frame list request is logged but brings no frames. The handler
    // captures its own copy of the text and so does not depend on the argument's lifetime.
    void serve(std::string menu) {
        world.server.answer("//MapService.php", [menu](const testsupport::FixtureServer::Request& request) {
            if (request.query.find("getParameters") != std::string::npos)
                return testsupport::FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
            return testsupport::FixtureServer::Answer{.body = "<?xml version=\"1.0\"?><MapService/>",
                                                      .contentType = "text/xml"};
        });
        world.pointMapsAt(world.server.baseURL());
    }

    // The screen in a navigation controller on a phone, over `place`, once its menu is in.
    std::unique_ptr<Device> show(const std::shared_ptr<vbase::LocationResult>& place,
                                 std::shared_ptr<pf::ui::SegmentedControl> segments = nullptr) {
        // The place is stored before the screen exists, since the first appearance zooms to it and
        // the layers are then picked for the part of the world in view.
        world.store->setCityObject(place);
        screen = MapScreenWorld::makeScreen();
        screen->setLayerController(menu);
        // Segments are passed on only for the older layout; with null the screen works with the
        // layer menu alone.
        if (segments) screen->setLayerSegment(std::move(segments));
        auto navigation = std::make_shared<pf::ui::NavigationController>();
        navigation->setViewControllers({screen});
        auto device = std::make_unique<Device>(navigation);
        // The result of the wait is not asserted here. If no menu comes within 15 seconds the
        // parameters stay empty, and the test's own checks on group or menu contents report it.
        pf::RunLoop::main().runUntil([&] { return !screen->parameters().empty(); }, 15.0);
        device->settle();
        return device;
    }

    int menuRequests() const {
        int count = 0;
        // Each match adds one, as the bool converts to 0 or 1. The count covers the whole log,
        // including requests made by holdMenu, so tests compare a number taken before with one
        // taken after.
        for (const auto& request : world.server.requests()) count += request.query.find("getParameters") != std::string::npos;
        return count;
    }

    // Another map-service client (the weather pages' map pictures, say) has the menu in already:
    // the screen's request is answered from the store, inside the call.
    void holdMenu() {
        auto delegate = std::make_shared<testsupport::TestServiceDelegate>(world.server.baseURL());
        delegate->setPathFor<vbase::MapService>("");
        auto other = std::make_shared<vbase::MapService>();
        other->setServiceDelegate(delegate);
        // The callback shares ownership of the flag, so an answer arriving after the wait has
        // timed out still writes to live memory, and the atomic lets it be set from another
        // thread.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        // Only a delivered menu sets the flag; an answer without groups leaves it false and the
        // assertion below fails once the wait ends.
        other->startMapParameterMenuDownload([answered](std::optional<pf::Array> groups) { *answered = groups.has_value(); });
        // A fatal assertion returns from this helper only. The calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return answered->load(); }, 15.0));
        pf::RunLoop::main().runUntilIdle();
    }

    // Looks for the layer's id right after an equals sign anywhere in the query, whatever the
    // parameter is called. A longer id that begins with the same text would be counted too, so
    // layer ids used here must not be prefixes of one another.
    int frameListRequests(const std::string& layer) const {
        int count = 0;
        for (const auto& request : world.server.requests())
            count += request.query.find("getDtgsForParameter") != std::string::npos &&
                     request.query.find("=" + layer) != std::string::npos;
        return count;
    }

    // Searches the screen's current menu two levels deep: each top-level group first, then the
    // groups directly inside it. It needs a screen whose menu has arrived. An unknown id gives
    // null, which setCurrentGroup takes as clearing the group, so a mistyped id shows up as a
    // missing group later.
    std::shared_ptr<vbase::MapGroupDescriptor> group(const std::string& id) const {
        for (const auto& top : vbase::MapMenuUtilities::menuItems(screen->parameters())) {
            auto outer = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(top);
            if (!outer || !outer->items()) continue;
            if (outer->groupID() == id) return outer;
            for (const auto& item : *outer->items()) {
                auto inner = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(item);
                if (inner && inner->groupID() == id) return inner;
            }
        }
        return nullptr;
    }

    // The region list the screen shows (a phone shows it full screen in a navigation controller);
    // none when it shows none.
    app::OVMapRegionsViewController* shownList() const {
        auto* shown = screen->presentedViewController();
        if (auto* navigation = dynamic_cast<pf::ui::NavigationController*>(shown); navigation && !navigation->viewControllers().empty())
            shown = navigation->viewControllers().front().get();
        // A cast from null yields null, so the result is the same whether nothing is presented or
        // something other than a region list is. The pointer is not owning and is good only while
        // the list stays presented.
        return dynamic_cast<app::OVMapRegionsViewController*>(shown);
    }

    // A layer without an id becomes "?" instead of being skipped, so comparisons still see the
    // number of layers and their order.
    static std::vector<std::string> ids(const vbase::MapLayers& layers) {
        std::vector<std::string> out;
        for (const auto& layer : layers) out.push_back(layer->paramID().value_or("?"));
        return out;
    }

    // Members are destroyed in reverse order, so the fixture lets go of the screen and the layer
    // menu before the world with its server and store goes. A device held in a test body goes
    // earlier still.
    MapScreenWorld world;
    std::shared_ptr<RecordingLayerMenu> menu = std::make_shared<RecordingLayerMenu>();
    std::shared_ptr<OVMapViewController> screen;
};

// One place with the choice expected there. An empty group means that nothing is to be chosen, and
// row and layer are then not looked at.
struct AutomaticCase {
    const char* name;
    bool worldSatellite;
    double lat, lon;
    std::optional<std::string> group;
    // The entry expected to be selected in the layer menu: radar, the first item of the first
    // top-level group, is {0, 0} and infrared, the second item, is {1, 0}.
    std::pair<std::int64_t, std::int64_t> row;
    std::optional<std::string> layer;
    // The menu is in the service's store before the screen asks: it is answered inside the
    // request, while the screen appears, before its first zoom.
    bool stored;
};

class MapAutomaticChoiceTest : public MapChoiceTest, public ::testing::WithParamInterface<AutomaticCase> {};

TEST_P(MapAutomaticChoiceTest, TheFirstMenuChoosesTheRadarOrInfraredGroupWithALayerHere) {
    const AutomaticCase& c = GetParam();
    // Without the world satellite layer no radar or infrared layer reaches New York, which gives
    // the cases that expect no choice.
    serve(cannedMenu(c.worldSatellite));
    if (c.stored) holdMenu();
    // Taken after holdMenu, so that client's own request is already included and an unchanged
    // count later means the screen sent none.
    const int asked = menuRequests();
    auto device = show(MapScreenWorld::placeAt(3, c.name, c.lat, c.lon, "UTC"));
    if (c.stored) { EXPECT_EQ(menuRequests(), asked) << "the menu came from the service's store"; }
    // Holds for every case, since a menu counts as handled even when no group in it fits the
    // place.
    EXPECT_TRUE(OVMapViewController::menuHandled());
    ASSERT_FALSE(menu->contents.empty());
    if (!c.group) {
        EXPECT_FALSE(screen->currentGroup());
        EXPECT_TRUE(menu->selected.empty());
        return;
    }
    ASSERT_TRUE(screen->currentGroup());
    EXPECT_EQ(screen->currentGroup()->groupID(), c.group);
    ASSERT_TRUE(screen->currentParameterDesc());
    EXPECT_EQ(screen->currentParameterDesc()->paramID(), c.layer);
    // Exactly one entry: the screen reports its choice to the layer menu a single time, not again
    // when the map settles.
    ASSERT_EQ(menu->selected.size(), 1u);
    EXPECT_EQ(menu->selected.front(), c.row);
    EXPECT_TRUE(screen->regionButton().isEnabled());
    EXPECT_FALSE(screen->controlsView().isHidden());
    EXPECT_EQ(screen->currentDisplayParameters().size(), 1u);
    EXPECT_EQ(screen->currentPrefix(), screen->currentGroup()->prefix());
}

// Three outcomes, each with the menu fetched by the screen and with it already stored. Berlin gets
// radar; New York lies outside the radar layers and falls through to infrared, or to nothing. The
// lambda turns the name into the test's suffix, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Places, MapAutomaticChoiceTest,
    ::testing::Values(AutomaticCase{"Berlin", true, 52.53, 13.38, "rad", {0, 0}, "rad_de", false},
                      AutomaticCase{"NewYork", true, 40.7, -74.0, "sat-infrared", {1, 0}, "sat_world", false},
                      AutomaticCase{"NewYorkUncovered", false, 40.7, -74.0, std::nullopt, {}, std::nullopt, false},
                      AutomaticCase{"BerlinStored", true, 52.53, 13.38, "rad", {0, 0}, "rad_de", true},
                      AutomaticCase{"NewYorkStored", true, 40.7, -74.0, "sat-infrared", {1, 0}, "sat_world", true},
                      AutomaticCase{"NewYorkUncoveredStored", false, 40.7, -74.0, std::nullopt, {}, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The choice is made once a process: a later menu keeps what was chosen, or that nothing was.
TEST_F(MapChoiceTest, ASecondMenuKeepsTheChoiceOrItsAbsence) {
    // This menu has nothing automatic to offer in New York, so the first screen uses up the choice
    // without choosing.
    serve(cannedMenu(false));
    {
        auto device = show(newYork());
        ASSERT_FALSE(screen->currentGroup());
    }
    // Over Berlin, where the radar fits, the next screen's menu still chooses nothing.
    menu = std::make_shared<RecordingLayerMenu>();
    // The recorder was replaced before this call because show hands it to the new screen; starting
    // empty, it can only hold selections made from here on.
    auto device = show(MapScreenWorld::berlin());
    EXPECT_FALSE(screen->currentGroup());
    EXPECT_TRUE(menu->selected.empty());
    // A group the user chose stays through the next menu.
    screen->setCurrentGroup(group("forecast"));
    // The parameters are already filled from the first menu, so waiting for them would end at
    // once. Growth of the recorded contents is what marks the arrival of the second menu.
    const auto contents = menu->contents.size();
    screen->refreshView();
    pf::RunLoop::main().runUntil([&] { return menu->contents.size() > contents; }, 15.0);
    device->settle();
    ASSERT_TRUE(screen->currentGroup());
    EXPECT_EQ(screen->currentGroup()->groupID(), "forecast");
    EXPECT_TRUE(menu->selected.empty());
}

TEST_F(MapChoiceTest, AChosenGroupShowsItsLayerHereAndAsksItsFrames) {
    auto device = show(MapScreenWorld::berlin());
    ASSERT_TRUE(screen->currentGroup());
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"rad_de"}));
    ASSERT_TRUE(screen->currentParameterDesc());
    EXPECT_EQ(screen->currentParameterDesc()->paramID(), "rad_de");
    // A phone titles the screen with the layer's area.
    EXPECT_EQ(screen->titleLabel().text(), "Germany");
    EXPECT_FALSE(screen->isRegionLocked());
    pf::RunLoop::main().runUntil([&] { return frameListRequests("rad_de") > 0; }, 15.0);
    EXPECT_EQ(frameListRequests("rad_de"), 1);

    // Without a group the screen clears its layer; a later menu chooses nothing again.
    screen->setCurrentGroup(nullptr);
    EXPECT_EQ(screen->currentPrefix(), std::string());
    EXPECT_FALSE(screen->regionButton().isEnabled());
    EXPECT_TRUE(screen->controlsView().isHidden());
    EXPECT_FALSE(screen->currentParameterDesc());
    // A lower bound, because steps before the group was cleared may have reloaded the menu as
    // well.
    EXPECT_GE(menu->reloads, 1);
    const auto contents = menu->contents.size();
    screen->refreshView();
    pf::RunLoop::main().runUntil([&] { return menu->contents.size() > contents; }, 15.0);
    EXPECT_FALSE(screen->currentGroup());
}

TEST_F(MapChoiceTest, LayersOfATypeTwoGroupAreShownTogether) {
    auto device = show(MapScreenWorld::berlin());
    screen->setCurrentGroup(group("temperature"));
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"ttobs_eu", "ttfc_eu"}));
    // Berlin's radar group yields one display entry, this group one for each of its two layers.
    // They keep the order of the layer array, so index 1 is ttfc_eu.
    ASSERT_EQ(screen->currentDisplayParameters().size(), 2u);
    EXPECT_EQ(OVMapViewController::displayedLayer(screen->currentDisplayParameters()[1])->paramID(), "ttfc_eu");
    // Both requests run at once: either may arrive first.
    pf::RunLoop::main().runUntil(
        [&] { return frameListRequests("ttobs_eu") > 0 && frameListRequests("ttfc_eu") > 0; }, 15.0);
    EXPECT_EQ(frameListRequests("ttobs_eu"), 1);
    EXPECT_EQ(frameListRequests("ttfc_eu"), 1);
}

// A group without a layer for the visible part of the world hides the player and offers its regions.
TEST_F(MapChoiceTest, AGroupWithoutALayerHereOpensTheRegionList) {
    auto device = show(newYork());
    // The radar group only has layers for the Alps and Germany, so none fits the New York view.
    // The group set by hand replaces the infrared one that the first menu chose.
    screen->setCurrentGroup(group("rad"));
    EXPECT_TRUE(screen->controlsView().isHidden());
    EXPECT_TRUE(screen->timestamp().isHidden());
    EXPECT_FALSE(screen->currentParameterDesc());
    auto* list = shownList();
    ASSERT_TRUE(list);
    // The names come from all layers of the group, not just those in view, with "Automatic" placed
    // ahead of the sorted ones.
    EXPECT_EQ(list->regions(), (std::vector<std::string>{"Automatic", "Alps", "Germany"}));
    EXPECT_FALSE(list->regionLocked());
    EXPECT_EQ(list->delegate().get(), static_cast<app::OVMapRegionsViewControllerDelegate*>(screen.get()));
    // Three rows of 44 plus 22 make a height of 154.
    EXPECT_EQ(list->preferredContentSize(), (pf::Size{320, 3 * 44 + 22.0}));
    // The list never dismisses itself: the screen does, on the delegate's call.
    world.env.clock().advance(1.0);
    // The clock has just moved on by a second, and settling lets the presentation finish before
    // the dismissal is asked for. The same pair after the dismissal lets that finish before the
    // check.
    device->settle();
    screen->dismissRegionList();
    world.env.clock().advance(1.0);
    device->settle();
    ASSERT_FALSE(screen->presentedViewController());

    // Not while a phone lies on its side.
    screen->setCurrentGroup(nullptr);
    // The group was cleared so that setting radar below is a change again, as it was the first
    // time. Landscape mode has to be on before that call, as the list is offered during it.
    screen->setLandscapeMode(true);
    screen->setCurrentGroup(group("rad"));
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(MapChoiceTest, RegionNamesAreDistinctSortedAndAutomaticComesWithTwoOrMore) {
    auto device = show(MapScreenWorld::berlin());
    screen->setCurrentGroup(group("rad"));
    EXPECT_EQ(screen->currentRegionNames(), (std::vector<std::string>{"Automatic", "Alps", "Germany"}));
    screen->setCurrentGroup(group("temperature"));
    // Both temperature layers carry the same region name, which is listed once. With a single
    // region there is nothing to switch between, so "Automatic" is left out.
    EXPECT_EQ(screen->currentRegionNames(), (std::vector<std::string>{"Europe"}));
    screen->setCurrentGroup(nullptr);
    EXPECT_TRUE(screen->currentRegionNames().empty());
    // With no group there are no region names, and the button then presents nothing.
    screen->regionButtonPressed(nullptr);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(MapChoiceTest, AChosenRegionLocksItsLayersUntilAutomaticIsPicked) {
    auto device = show(MapScreenWorld::berlin());
    ASSERT_TRUE(screen->currentGroup());
    ASSERT_EQ(screen->currentGroup()->groupID(), "rad");
    // "Automatic" while unlocked, or a row outside the list, changes nothing.
    screen->didSelectRowAtIndex(*screen, 0);
    // The list has rows 0 to 2, "Automatic", "Alps" and "Germany", so 7 lies past its end.
    screen->didSelectRowAtIndex(*screen, 7);
    EXPECT_FALSE(screen->isRegionLocked());
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"rad_de"}));

    // Row 1 is "Alps". The lock takes layers by region name, so the Alps layer is used although
    // the map still shows Berlin.
    screen->didSelectRowAtIndex(*screen, 1);
    EXPECT_TRUE(screen->isRegionLocked());
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"rad_alps"}));
    pf::RunLoop::main().runUntil([&] { return frameListRequests("rad_alps") > 0; }, 15.0);
    EXPECT_EQ(frameListRequests("rad_alps"), 1);
    device->settle();

    // Panning while locked keeps the region's layers.
    screen->mapBoundDidChangeToRect(screen->scrollView(), vbase::MapRect{{12, 53}, 2, -2});
    // The rectangle starts at 12 east and 53 north; its negative height runs south, so it covers
    // 12 to 14 east and 51 to 53 north, with Berlin inside.
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"rad_alps"}));
    EXPECT_TRUE(screen->isRegionLocked());

    // Unlocked, the layers follow the map again.
    screen->didSelectRowAtIndex(*screen, 0);
    EXPECT_FALSE(screen->isRegionLocked());
    // The same rectangle as during the lock, so the different layer comes from unlocking alone.
    screen->mapBoundDidChangeToRect(screen->scrollView(), vbase::MapRect{{12, 53}, 2, -2});
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"rad_de"}));

    // The lock button's tap fixes the region shown and shows it selected; a second frees it.
    screen->lockButton().sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    EXPECT_TRUE(screen->isRegionLocked());
    EXPECT_TRUE(screen->lockButton().isSelected());
    // Covers 9 to 13 east and 46.5 to 47.5 north, where the Alps layer would take over if the
    // button had not locked the German one.
    screen->mapBoundDidChangeToRect(screen->scrollView(), vbase::MapRect{{9, 47.5}, 4, -1});
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"rad_de"}));
    screen->lockButton().sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    EXPECT_FALSE(screen->isRegionLocked());
    EXPECT_FALSE(screen->lockButton().isSelected());
    screen->mapBoundDidChangeToRect(screen->scrollView(), vbase::MapRect{{9, 47.5}, 4, -1});
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"rad_alps"}));
}

TEST_F(MapChoiceTest, TheSameFirstLayerChangesNeitherLayersNorLegend) {
    auto legend = std::make_shared<pf::ui::Button>();
    auto device = show(MapScreenWorld::berlin());
    screen->setLegendButton(legend);
    pf::RunLoop::main().runUntil([&] { return frameListRequests("rad_de") > 0; }, 15.0);
    // Noted once the first request is in, so any further request for the same layer would raise
    // the count.
    const auto asked = frameListRequests("rad_de");
    const auto shown = screen->currentParameterDesc();
    // Hidden by hand as a marker: this layer has a legend, so handling it as newly chosen would
    // bring the button back.
    legend->setHidden(true);
    screen->mapBoundDidChangeToRect(screen->scrollView(), screen->scrollView().currentBounds());
    pf::RunLoop::main().runUntilIdle();
    // Shared pointers compare by address, so this asks for the very same descriptor object, not
    // merely one with an equal id.
    EXPECT_EQ(screen->currentParameterDesc(), shown);
    EXPECT_TRUE(legend->isHidden());
    EXPECT_EQ(frameListRequests("rad_de"), asked);

    // Over the Alps the Alps layer takes over; it has no legend.
    screen->mapBoundDidChangeToRect(screen->scrollView(), vbase::MapRect{{9, 47.5}, 4, -1});
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"rad_alps"}));
    EXPECT_TRUE(legend->isHidden());
    EXPECT_TRUE(screen->legendView().isHidden());
    // Back over Germany: a layer with a legend shows the button.
    screen->mapBoundDidChangeToRect(screen->scrollView(), vbase::MapRect{{10, 53}, 4, -2});
    // The rectangle covers 10 to 14 east and 51 to 53 north and brings the German layer back. The
    // button had been hidden since the marker above, so only this change of layer can have shown
    // it.
    EXPECT_FALSE(legend->isHidden());
}

TEST_F(MapChoiceTest, TheJumpChoosesTheHoldingGroupOnTheNextLoopPass) {
    auto device = show(newYork());
    ASSERT_TRUE(screen->currentGroup());
    ASSERT_EQ(screen->currentGroup()->groupID(), "sat-infrared");
    // Removes the entry left by the automatic choice, so the next one recorded belongs to the
    // jump.
    menu->selected.clear();
    screen->zoomToLocation(*MapScreenWorld::berlin(), "rad_de");
    // The jump drops the old group and selects the new row at once, but the new group is set only
    // when the loop runs. Code that reads the group in between has to accept null.
    EXPECT_FALSE(screen->currentGroup());
    ASSERT_EQ(menu->selected.size(), 1u);
    EXPECT_EQ(menu->selected.front(), (std::pair<std::int64_t, std::int64_t>{0, 0}));
    device->settle();
    ASSERT_TRUE(screen->currentGroup());
    EXPECT_EQ(screen->currentGroup()->groupID(), "rad");
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"rad_de"}));

    // A layer lying directly in a top-level group, or an unknown one, only moves the map.
    menu->selected.clear();
    screen->zoomToLocation(*MapScreenWorld::berlin(), "fc_world");
    screen->zoomToLocation(*MapScreenWorld::berlin(), "nothing");
    device->settle();
    EXPECT_TRUE(menu->selected.empty());
    // The first jump dropped the group straight away; these two leave radar in place even after
    // the loop has run.
    EXPECT_EQ(screen->currentGroup()->groupID(), "rad");
}

// The jump can reach a screen held by a navigation controller that was never shown: its view is
// not loaded and its map view has no size. The menu is kept and the jump made when the screen
// appears, after the first appearance's zoom to the current place.
TEST_F(MapChoiceTest, AJumpBeforeTheViewLoadsIsMadeWhenTheScreenAppears) {
    // The stored place differs from the jump's target, so the bounds at the end tell which of the
    // two zooms came last.
    world.store->setCityObject(newYork());
    screen = MapScreenWorld::makeScreen();
    screen->setLayerController(menu);
    auto navigation = std::make_shared<pf::ui::NavigationController>();
    navigation->setViewControllers({screen});
    std::vector<bool> answers;
    // The handler captures local variables by reference, so the test has to wait for the answer
    // before it leaves this scope.
    screen->refreshViewWithCompletionHandler([&](bool success) {
        answers.push_back(success);
        if (success) screen->zoomToLocation(*MapScreenWorld::berlin(), "rad_de");
    });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !answers.empty(); }, 15.0));
    pf::RunLoop::main().runUntilIdle();
    // Comparing the whole list also catches a second call of the handler, for which the idle run
    // above leaves time.
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_FALSE(screen->parameters().empty());
    ASSERT_FALSE(menu->contents.empty());
    EXPECT_TRUE(menu->contents.back());
    // The jump has been asked for but is still pending, so no group is set until the device below
    // makes the screen appear.
    EXPECT_FALSE(screen->currentGroup());

    Device phone(navigation);
    phone.settle();
    ASSERT_TRUE(screen->currentGroup());
    EXPECT_EQ(screen->currentGroup()->groupID(), "rad");
    EXPECT_EQ(ids(screen->currentParameterDescArray()), (std::vector<std::string>{"rad_de"}));
    // Bounds may have a negative height, as the rectangles in these tests do. Standardizing moves
    // the origin to the lowest corner, so the comparisons below can test origin < place < origin +
    // size.
    const vbase::MapRect shown = screen->scrollView().currentBounds().standardized();
    EXPECT_TRUE(shown.origin.x < 13.38 && 13.38 < shown.origin.x + shown.width) << shown.origin.x;
    EXPECT_TRUE(shown.origin.y < 52.53 && 52.53 < shown.origin.y + shown.height) << shown.origin.y;
}

TEST_F(MapChoiceTest, TheOlderLayoutChoosesBySegment) {
    auto segments = std::make_shared<pf::ui::SegmentedControl>();
    // Titles run from A to D, one segment more than the group has items, so that the surplus one
    // can be checked.
    for (std::size_t i = 0; i < 4; ++i) segments->insertSegment({std::string(1, static_cast<char>('A' + i)), nullptr}, i);
    auto device = show(MapScreenWorld::berlin(), segments);
    // The first group's items: radar, infrared and temperature; a fourth segment has none.
    EXPECT_TRUE(segments->isEnabledForSegment(0));
    EXPECT_TRUE(segments->isEnabledForSegment(2));
    EXPECT_FALSE(segments->isEnabledForSegment(3));
    EXPECT_EQ(segments->selectedSegmentIndex(), 0);
    ASSERT_TRUE(screen->currentGroup());
    EXPECT_EQ(screen->currentGroup()->groupID(), "rad");
    // With segments present the automatic choice appears as the selected segment, and the layer
    // menu gets no selection.
    EXPECT_TRUE(menu->selected.empty());
    segments->setSelectedSegmentIndex(1);
    // Setting the index and sending the event together stand for a user's tap on the infrared
    // segment.
    segments->sendActionsForControlEvents(pf::ui::Control::ValueChanged);
    EXPECT_EQ(screen->currentGroup()->groupID(), "sat-infrared");

    // A failed menu request takes the segments away.
    screen->refreshViewWithCompletionHandler({});
    // The failure is handed directly to the screen's service callback, so no server error has to
    // be staged.
    screen->downloadFailedForService(*screen->mapService(), pf::Error{});
    EXPECT_EQ(segments->numberOfSegments(), 0u);
    EXPECT_FALSE(segments->isEnabled());
}

TEST_F(MapChoiceTest, LayersCoverAPlaceByRectangleOrByCountry) {
    auto sat = std::make_shared<vbase::MapParameterDescriptor>();
    sat->setParamID(std::string("sat_eu"));
    // The rectangle takes in Berlin and Paris but not New York; this layer has no country code, so
    // position alone decides.
    sat->setMapArea(MapScreenWorld::area({MapScreenWorld::rect(-12, 72, 35, 34)}, std::nullopt, std::nullopt));
    auto radar = std::make_shared<vbase::MapParameterDescriptor>();
    radar->setParamID(std::string("rad_de"));
    // The opposite case: a country code and no rectangle, so this layer can match only through the
    // place's country.
    radar->addCountryCode("49");
    auto nested = std::make_shared<vbase::MapGroupDescriptor>();
    // The radar layer sits one group deeper than the satellite layer, so the filter has to descend
    // into nested groups to find it.
    nested->setItems(std::make_shared<vbase::MapMenuItems>(vbase::MapMenuItems{radar}));
    vbase::MapGroupDescriptor holder;
    holder.setItems(std::make_shared<vbase::MapMenuItems>(vbase::MapMenuItems{sat, nested}));

    auto berlin = MapScreenWorld::berlin();
    berlin->setCountry(vbase::Number(49));
    // Berlin matches twice, by rectangle and by country 49. New York with country 1 matches
    // neither, and Paris with country 33 matches the rectangle only.
    EXPECT_EQ(OVMapViewController::filterParametersFromGroup(holder, *berlin).size(), 2u);
    auto far = newYork();
    far->setCountry(vbase::Number(1));
    EXPECT_TRUE(OVMapViewController::filterParametersFromGroup(holder, *far).empty());
    auto paris = MapScreenWorld::placeAt(4, "Paris", 48.85, 2.35, "Europe/Paris");
    paris->setCountry(vbase::Number(33));
    EXPECT_EQ(OVMapViewController::filterParametersFromGroup(holder, *paris).size(), 1u);
}

}  // namespace
