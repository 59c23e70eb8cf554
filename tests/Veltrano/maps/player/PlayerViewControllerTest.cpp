/*
 * Runs the complete player screen against a prepared world and reads the results from its outlets,
 * the stored defaults, the server's requests and the analytics events. A test adds picture lists,
 * opens a player with show, and acts through the player's methods, its toolbar or posted
 * notifications. Advancing the test clock and then settling lets timers and pending work run,
 * while settleDownloads waits for picture requests. Pictures are 900 seconds apart, so n pictures
 * starting at -(n - 1) * 900 end at offset 0. Defaults, events and the notification centre are
 * shared objects, which is why several tests set, restore or count them relative to an earlier
 * value.
 */
#include "Veltrano/maps/player/PlayerViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Veltrano/maps/player/HoverView.h"
#include "Veltrano/maps/player/MapView.h"
#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/player/PlayerNotifications.h"
#include "Veltrano/maps/player/ProjectorConf.h"
#include "Veltrano/shell/interface/TitleView.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ProgressView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "tests/Veltrano/maps/player/PlayerWorld.h"

namespace {

using app::PlayerViewController;
using playertest::PlayerWorld;
using File = PlayerWorld::File;

pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }

// The placeholder lets a missing key be told apart from a stored empty string.
std::string stored(const char* key) { return defaults().stringForKey(key).value_or("<none>"); }

// Category events are recognised by their item_name parameter, not by the event's own name. Events
// without that parameter are skipped. The count covers what the shared sink holds, so a test that
// repeats an action has to compare with a count taken before.
int categoryEvents(const std::string& action) {
    int count = 0;
    for (const auto& event : pf::AnalyticsSink::shared().events()) {
        const auto name = event.parameters.find("item_name");
        if (name != event.parameters.end() && name->second == pf::Value(action)) ++count;
    }
    return count;
}

int pageEvents(const std::string& name) {
    // Kept in a local so that begin and end belong to the same container.
    const auto events = pf::AnalyticsSink::shared().events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
}

// A layout without the hover panel: the slider and times stay, out of the window.
class PanellessPlayer : public playertest::CountingPlayer {
public:
    // The base class has to build the outlets first. The panel leaves its superview before the
    // pointer is cleared, as there would be nothing left to call afterwards, and the reference
    // makes the reset act on the outlet itself.
    void loadView() override {
        CountingPlayer::loadView();
        auto& hover = layoutOutlets().hoverView;
        hover->removeFromSuperview();
        hover.reset();
    }
};

class PlayerViewControllerTest : public ::testing::Test {
protected:
    std::vector<std::string> listRequests() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match nowhere but at the start, so this is a
        // prefix test.
        for (const auto& line : world.requests())
            if (line.rfind("loadWithObject", 0) == 0) out.push_back(line);
        return out;
    }
    PlayerWorld world;
};

TEST_F(PlayerViewControllerTest, ObservedAndLaterForecastPicturesMakeTheListAndItsForecastStart) {
    world.add("radar", 30, -30 * 900 + 900);
    // Ten later forecast pictures, one at the time of the newest observed one, one before it.
    world.add("progradar", 12, -900);
    auto& player = *world.show();
    ASSERT_EQ(player.imgType(), "radar");
    // The 30 observed pictures end at 0. Of the 12 forecasts, those at -900 and 0 are not later
    // than that and are dropped, which leaves 30 + 10 = 40. The forecast therefore starts at 30 /
    // 40 = 0.75 of the slider, and the player opens on index 29, the newest observed picture.
    ASSERT_EQ(player.iList()->images().size(), 40u);
    EXPECT_DOUBLE_EQ(player.outlets().sliderOut->xstart(), 0.75);
    EXPECT_EQ(player.currentPic(), 29);
    EXPECT_EQ(player.outlets().sliderOut->maximumValue(), 39);
    EXPECT_TRUE(std::is_sorted(player.tsDates().begin(), player.tsDates().end()));
    // The dates run parallel to the pictures: an index into one is valid for the other.
    for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(player.tsDates()[i], *player.iList()->images()[i]->dtg()) << i;
    EXPECT_EQ(player.maintitle().cityName(), "Radar");
    EXPECT_EQ(player.maintitle().city2Name(), "");
    EXPECT_FALSE(player.maintitle().isHidden());
    EXPECT_EQ(player.maintitle().dateUTC(), player.tsDates()[29]);
    EXPECT_NE(player.outlets().lastUpdate->text().find("Last updated at: "), std::string::npos);
    EXPECT_TRUE(player.outlets().radarPics->image());  // cached: shown at once
    EXPECT_FALSE(player.outlets().loadingIndicator->isAnimating());

    // A step into the forecast names it.
    player.respondToForwardClick();
    EXPECT_EQ(player.currentPic(), 30);
    EXPECT_EQ(player.maintitle().city2Name(), "(Forecast)");
}

TEST_F(PlayerViewControllerTest, EmptyTypesFallBackAndStoreOnlyTheMapType) {
    defaults().setObject(pf::Value("precradar"), PlayerViewController::kImgTypeKey);
    defaults().setObject(pf::Value("precradar"), PlayerViewController::kRadarTypeKey);
    // Both keys ask for a type that has no pictures, and just this one list exists. The fallback
    // rewrites the map type but keeps the stored radar type, so the user's choice survives a time
    // without pictures.
    world.add("radar", 4, -3 * 900);
    auto& player = *world.show();
    EXPECT_EQ(player.imgType(), "radar");
    EXPECT_EQ(stored(PlayerViewController::kImgTypeKey), "radar");
    EXPECT_EQ(stored(PlayerViewController::kRadarTypeKey), "precradar");
    // No precipitation-type pictures: its switch is off.
    EXPECT_FALSE(player.chartButton().isEnabled());
    EXPECT_FALSE(player.chartButton().isSelected());
    EXPECT_FALSE(player.chartButton().isHidden());

    // A place without radar pictures ends on satellite, whose list may stay empty.
    auto wien = shelltest::place(3, "Wien", 48.2, 16.37);
    wien->setCountry(43);
    world.store->setCityObject(wien);
    world.settle();
    EXPECT_EQ(player.imgType(), "satellit");
    EXPECT_EQ(stored(PlayerViewController::kImgTypeKey), "satellit");
    EXPECT_EQ(stored(PlayerViewController::kRadarTypeKey), "precradar");
    EXPECT_TRUE(player.iList()->images().empty());
    EXPECT_TRUE(player.maintitle().isHidden());
    EXPECT_EQ(player.outlets().timestamp->text(), "");
    EXPECT_TRUE(player.chartButton().isHidden());
    EXPECT_TRUE(player.overlayButton().isHidden());
    EXPECT_FALSE(player.titleItem()->isEnabled());

    // The feed's failure shows the no-connection picture over an empty list.
    pf::NotificationCenter::defaultCenter().post({app::NoConnectionPlayerNotification, nullptr, {}});
    EXPECT_FALSE(player.outlets().noConnection->isHidden());
}

TEST_F(PlayerViewControllerTest, AFreshListIsAskedOncePerSettingsChange) {
    world.add("radar", 4, -3 * 900);
    auto& player = *world.show();
    // Counts exact request lines for country 49 and type radar, read afresh at each call.
    auto typed = [&] {
        const auto asked = listRequests();
        return std::count(asked.begin(), asked.end(), "loadWithObject 49 radar");
    };
    EXPECT_EQ(typed(), 1);
    // Without a settings change a reload uses the list already there, so repeating it sends no
    // further request.
    player.reloadViewForCurrentMapType();
    player.reloadViewForCurrentMapType();
    world.settle();
    EXPECT_EQ(typed(), 1);
    // The notification marks the list as outdated. The first reload takes that mark and asks, the
    // second finds it cleared, and so the count goes from 1 to 2 and not to 3.
    pf::NotificationCenter::defaultCenter().post({app::OVUserDefaultsDidChangeNotification, nullptr, {}});
    player.reloadViewForCurrentMapType();
    player.reloadViewForCurrentMapType();
    world.settle();
    EXPECT_EQ(typed(), 2);
    EXPECT_FALSE(player.needUpdate());
}

TEST_F(PlayerViewControllerTest, PlayTicksWrapAndStepsStop) {
    world.add("radar", 3, -2 * 900);
    auto& player = *world.show();
    ASSERT_EQ(player.currentPic(), 2);
    // Switched off first, so the first click on play sends no category event. The same click
    // further down, with analytics on again, is then the one that counts.
    defaults().setBool(true, "analyticsDisabled");
    player.respondToPlayClick();
    ASSERT_TRUE(player.isPlaying());
    EXPECT_EQ(categoryEvents("Play"), 0);
    std::vector<std::int64_t> shown;
    // A tick shows the picture at the index and then moves the index on. With three pictures and a
    // start at 2: show 2, index 3; wrap, show 0, index 1; show 1, index 2; show 2, index 3. While
    // playing, the index can therefore equal the number of pictures.
    for (int tick = 0; tick < 4; ++tick) {
        world.env.clock().advance(PlayerViewController::kPlayInterval);
        world.settle();
        shown.push_back(static_cast<std::int64_t>(player.outlets().sliderOut->value()));
    }
    // From the last picture on: it is shown, the index passes the end, the next tick wraps.
    EXPECT_EQ(shown, (std::vector<std::int64_t>{2, 0, 1, 2}));
    EXPECT_EQ(player.currentPic(), 3);

    // Back from past the end shows the one before the last shown; forward wraps at the end.
    player.respondToBackClick();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.currentPic(), 2);
    // From index 2, the last of three, forward wraps to 0, and the step back from 0 wraps to 2
    // again.
    player.respondToForwardClick();
    EXPECT_EQ(player.currentPic(), 0);
    player.respondToBackClick();
    EXPECT_EQ(player.currentPic(), 2);

    defaults().setBool(false, "analyticsDisabled");
    player.respondToPlayClick();
    EXPECT_EQ(categoryEvents("Play"), 1);
    player.respondToPlayClick();
    EXPECT_FALSE(player.isPlaying());
    // Long enough for several ticks, had the second click left a timer running.
    world.env.clock().advance(5);
    world.settle();
    EXPECT_EQ(player.currentPic(), 2);

    // The slider picks the picture and stops playing.
    player.respondToPlayClick();
    // The value set here is what respondToSlider reads as the new index. Playing was started just
    // before so that stopping it can be seen.
    player.outlets().sliderOut->setValue(1);
    player.respondToSlider();
    EXPECT_EQ(player.currentPic(), 1);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(PlayerViewControllerTest, PreloadChainsThroughCachedPicturesAndCountsFailures) {
    world.add("radar", 2, -3 * 900, File::Cached);
    // The list is then cached at indexes 0 and 1 and still to be fetched at 2 and 3, the last
    // being the one shown on opening.
    world.add("radar", 2, -900, File::Served);
    auto& player = *world.show();
    // The shown, last picture is not cached: the spinner turns while its download runs.
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_TRUE(player.outlets().radarPics->image());
    EXPECT_FALSE(player.outlets().loadingIndicator->isAnimating());

    // A refresh counts the cached pictures at once and shows the bar in the slider's place.
    for (const auto& picture : player.iList()->images()) std::filesystem::remove(*picture->filePath());
    world.add("radar", 2, -3 * 900, File::Cached);
    player.updatePictures();
    // The two cached pictures are passed without waiting and the third is the first that needs a
    // download, so the count stands at 3 of 4. That gives the bar's 0.75, and index 3 is next in
    // the chain.
    EXPECT_EQ(player.numLoadingImg(), 3);
    EXPECT_EQ(player.nextPic(), 3);
    EXPECT_FALSE(player.outlets().loadbar->isHidden());
    EXPECT_TRUE(player.outlets().sliderOut->isHidden());
    EXPECT_DOUBLE_EQ(player.outlets().loadbar->progress(), 0.75);
    // Once the chain is through, the bar and the slider change places again. The count is checked
    // against a lower bound, since it may pass the number of pictures.
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_GE(player.numLoadingImg(), 4);
    EXPECT_TRUE(player.outlets().loadbar->isHidden());
    EXPECT_FALSE(player.outlets().sliderOut->isHidden());
    EXPECT_EQ(player.failedDownloads(), 0);
}

TEST_F(PlayerViewControllerTest, FailingDownloadsShowNoConnectionOnceAllFailedAndEnd) {
    // With both pictures failing, the failure count reaches the size of the list, which is the
    // condition for the no-connection picture. The spinner keeps turning because there is still no
    // picture to show.
    world.add("radar", 2, -900, File::Failing);
    auto& player = *world.show();
    ASSERT_TRUE(world.settleDownloads());
    player.updatePictures();
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_GE(player.failedDownloads(), 2);
    EXPECT_FALSE(player.outlets().noConnection->isHidden());
    EXPECT_TRUE(player.outlets().loadingIndicator->isAnimating());
    EXPECT_FALSE(player.outlets().radarPics->image());
    // Nothing keeps asking once every picture has answered.
    const auto asked = world.server.requests().size();
    world.env.clock().advance(5);
    world.settle();
    EXPECT_EQ(world.server.requests().size(), asked);
}

TEST_F(PlayerViewControllerTest, SwitchesKeepRadarTypesApartFromTheMapType) {
    world.add("radar", 2, -900);
    world.add("precradar", 2, -900);
    world.add("satellit", 2, -900, File::Cached, "eu");
    auto& player = *world.show();
    // The content switch stores its choice under both keys. Changing to satellite then rewrites
    // the map type alone, and changing back reads the radar type, which is how precradar returns
    // instead of radar.
    player.respondToContentClick(&player.chartButton());
    EXPECT_EQ(player.imgType(), "precradar");
    EXPECT_EQ(stored(PlayerViewController::kRadarTypeKey), "precradar");
    EXPECT_TRUE(player.chartButton().isSelected());
    EXPECT_EQ(categoryEvents("Enable prec type"), 1);

    player.changeMapType();
    EXPECT_EQ(player.imgType(), "satellit");
    EXPECT_EQ(player.maintitle().cityName(), "Satellite");
    // There are no forecast pictures in this list, so the forecast start sits at the slider's very
    // end.
    EXPECT_DOUBLE_EQ(player.outlets().sliderOut->xstart(), 1);
    EXPECT_EQ(player.currentPic(), 1);
    EXPECT_FALSE(player.outlets().backgroundImg->image());
    // In satellite mode the content switch changes nothing stored as a radar type.
    player.respondToContentClick(nullptr);
    EXPECT_EQ(player.imgType(), "satellit");
    EXPECT_EQ(stored(PlayerViewController::kRadarTypeKey), "precradar");
    player.changeMapType();
    EXPECT_EQ(player.imgType(), "precradar");
    EXPECT_EQ(categoryEvents("Open sat"), 1);
    EXPECT_EQ(categoryEvents("Open radar"), 1);

    // The overlay follows a button only.
    const bool shown = !player.outlets().overlayImg->isHidden();
    player.respondToOverlayClick(nullptr);
    EXPECT_EQ(!player.outlets().overlayImg->isHidden(), shown);
    player.respondToOverlayClick(&player.overlayButton());
    EXPECT_EQ(player.outlets().overlayImg->isHidden(), shown);
    EXPECT_EQ(defaults().boolForKey(PlayerViewController::kOverlayHiddenKey), shown);
    EXPECT_EQ(player.overlayButton().isSelected(), shown);
}

TEST_F(PlayerViewControllerTest, HelpZoomAndHover) {
    world.add("radar", 2, -900);
    world.add("satellit", 2, -900, File::Cached, "eu");
    auto& player = *world.show();
    // The help page follows the map type, so the address is checked once in radar mode and once in
    // satellite mode. The first page is dismissed before the next one is opened.
    player.showHelp();
    world.settle();
    auto page = std::dynamic_pointer_cast<app::OVWebViewController>(player.helpScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentRequest()->url(), "https://www.veltrano.example/en/help/precip-type-radar");
    EXPECT_EQ(page->title(), "Help");
    player.dismissViewController(false);
    world.settle();
    player.changeMapType();
    player.showHelp();
    world.settle();
    page = std::dynamic_pointer_cast<app::OVWebViewController>(player.helpScreen());
    EXPECT_EQ(page->currentRequest()->url(), "https://www.veltrano.example/en/help/hr-visible-satellite");
    player.dismissViewController(false);
    world.settle();

    auto& scroll = *player.outlets().scrollview;
    // More steps than the range holds: the scale has to stop at the maximum here and at 1 on the
    // way out. The clock moves on between the steps so that one zoom has ended before the next
    // begins.
    for (int i = 0; i < 3; ++i) {
        player.zoomIn();
        world.env.clock().advance(1);
        world.settle();
    }
    EXPECT_DOUBLE_EQ(scroll.zoomScale(), PlayerViewController::kMaximumZoom);
    for (int i = 0; i < 3; ++i) {
        player.zoomOut();
        world.env.clock().advance(1);
        world.settle();
    }
    EXPECT_DOUBLE_EQ(scroll.zoomScale(), 1);

    ASSERT_TRUE(player.isHoverVisible());
    pf::NotificationCenter::defaultCenter().post({app::MapView::kStartStopNotification, nullptr, {}});
    // The panel fades over this duration, so its alpha reaches 0 when the clock has moved on by
    // it.
    world.env.clock().advance(PlayerViewController::kHoverDuration);
    world.settle();
    EXPECT_FALSE(player.isHoverVisible());
    EXPECT_DOUBLE_EQ(player.outlets().hoverView->alpha(), 0);
}

TEST_F(PlayerViewControllerTest, BackgroundDropsPicturesAndAResumeListensOnce) {
    world.add("radar", 2, -900);
    auto& player = *world.show();
    player.respondToPlayClick();
    // The picture checks follow the post directly, with no settling between: playing stops and the
    // images are released while the notification is being handled.
    pf::NotificationCenter::defaultCenter().post({pf::ApplicationDidEnterBackgroundNotification, nullptr, {}});
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.outlets().radarPics->image());
    EXPECT_FALSE(player.outlets().backgroundImg->image());

    pf::NotificationCenter::defaultCenter().post({pf::ApplicationDidBecomeActiveNotification, nullptr, {}});
    pf::NotificationCenter::defaultCenter().post({pf::ApplicationDidBecomeActiveNotification, nullptr, {}});
    world.settle();
    EXPECT_TRUE(player.outlets().radarPics->image());
    // One registration: a new list reloads once (the shown picture is taken back to the last one).
    player.respondToBackClick();
    // Away from the last picture on purpose, because a reload shows itself by moving the index
    // back to 1.
    ASSERT_EQ(player.currentPic(), 0);
    pf::NotificationCenter::defaultCenter().post({app::PictureConfigUpdatedNotification, nullptr, {}});
    EXPECT_EQ(player.currentPic(), 1);
}

TEST_F(PlayerViewControllerTest, ToolbarItemsRunTheirActions) {
    world.add("radar", 3, -2 * 900);
    world.add("precradar", 3, -2 * 900);
    world.add("satellit", 2, -900, File::Cached, "eu");
    auto& player = *world.show();
    const auto items = player.outlets().toolbar->items();
    // Fatal if wrong, because the taps below reach up to index 8.
    ASSERT_EQ(items.size(), 9u);
    const auto tap = [&](std::size_t index) {
        // An item may carry its action in a button used as its custom view, or on itself. A button
        // is sent the control event a finger would cause. For the others performAction has to
        // report that there was something to run.
        if (auto button = std::dynamic_pointer_cast<pf::ui::Button>(items[index]->customView()))
            button->sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
        else
            EXPECT_TRUE(items[index]->performAction()) << index;
        world.settle();
    };
    tap(0);  // back
    EXPECT_EQ(player.currentPic(), 1);
    tap(2);  // forward
    EXPECT_EQ(player.currentPic(), 2);
    tap(1);  // play
    EXPECT_TRUE(player.isPlaying());
    tap(1);
    EXPECT_FALSE(player.isPlaying());
    // The precipitation switch is tapped before the map type changes, as it is hidden in satellite
    // mode.
    tap(5);  // precipitation type
    EXPECT_EQ(player.imgType(), "precradar");
    const bool overlayShown = !player.outlets().overlayImg->isHidden();
    tap(6);  // overlay
    EXPECT_EQ(player.outlets().overlayImg->isHidden(), overlayShown);
    tap(4);  // radar or satellite
    EXPECT_EQ(player.imgType(), "satellit");
    tap(7);  // help
    ASSERT_TRUE(player.helpScreen());
    player.dismissViewController(false);
    world.settle();
    // The satellite list has two pictures, so a step back from index 1 gives 0. The refresh then
    // returns to index 1, and with both files cached the preload runs straight through to 2, one
    // past the end.
    tap(0);
    ASSERT_EQ(player.currentPic(), 0);
    tap(8);  // refresh: the stored list again, from its last picture
    EXPECT_EQ(player.currentPic(), 1);
    EXPECT_EQ(player.nextPic(), 2);
}

TEST_F(PlayerViewControllerTest, ASizeChangeReloadsOnceItHasEnded) {
    world.add("radar", 3, -2 * 900);
    auto& player = *world.show(true);
    // Leaves the last picture so that the reload after the size change can be seen: without it the
    // index would stay at 1.
    player.respondToBackClick();
    ASSERT_EQ(player.currentPic(), 1);
    pf::ui::TransitionCoordinator::transitionWindowToSize(*world.window, {1024, 768});
    world.settle();
    // Reloaded after the new layout: the list from its last picture, the map as high as its space.
    EXPECT_EQ(player.currentPic(), 2);
    EXPECT_DOUBLE_EQ(player.outlets().mapView->bounds().height, player.outlets().scrollview->bounds().height);
    EXPECT_LT(player.outlets().scrollview->bounds().height, 768);
}

TEST_F(PlayerViewControllerTest, TheMapKeepsThePicturesShapeAndScrollsToThePlace) {
    world.add("radar", 2, -900);
    // On the phone the map is wider than its scroll view and has to be scrolled. On the tablet it
    // is narrower and gets centred. The second member holds which of the two is expected.
    struct Case {
        bool tablet;
        bool wider;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        auto& player = *world.show(c.tablet);
        const auto& map = *player.outlets().mapView;
        const auto& scroll = *player.outlets().scrollview;
        ASSERT_TRUE(map.projectorConf());
        const auto& conf = *map.projectorConf();
        // The map takes the shape of the configured document, with a small tolerance for sizes
        // that were rounded. The cast keeps the division from being done in whole numbers.
        EXPECT_NEAR(map.bounds().width / map.bounds().height,
                    static_cast<double>(conf.documentWidth) / conf.documentHeight, 0.01)
            << c.tablet;
        EXPECT_EQ(map.bounds().width > scroll.bounds().width, c.wider) << c.tablet;
        pf::ui::snapshot(*world.window, 1);
        ASSERT_TRUE(map.cityPointView());
        // Converted to window coordinates, so the checks at the end cover the scroll offset too
        // and tell whether the marker is really on the screen.
        const double markerX = map.convertPointToView(map.cityPointView()->center(), world.window.get()).x;
        if (c.wider) {
            // Scrolled sideways as far as the map allows towards the place.
            const double wanted = map.cityPointView()->center().x - scroll.bounds().width / 2;
            EXPECT_DOUBLE_EQ(scroll.contentOffset().x,
                             std::clamp(wanted, 0.0, map.bounds().width - scroll.bounds().width));
            EXPECT_GT(scroll.contentOffset().x, 0);
        } else {
            // Narrower than the screen: centred, nothing to scroll.
            EXPECT_DOUBLE_EQ(scroll.contentOffset().x, 0);
            EXPECT_DOUBLE_EQ(map.center().x, scroll.bounds().width / 2);
        }
        EXPECT_GE(markerX, 0) << c.tablet;
        EXPECT_LE(markerX, world.window->bounds().width) << c.tablet;
    }
}

TEST_F(PlayerViewControllerTest, ARegionWithoutProjectorListKeepsMarkerAndPosition) {
    world.add("radar", 2, -900);
    // A list for country 7, which has pictures but no projector configuration. The marker and the
    // scroll offset of the first place are remembered below and have to outlast the move there.
    world.add("radar", 2, -900, File::Cached, "7", 7);
    auto& player = *world.show();
    const auto& map = *player.outlets().mapView;
    pf::ui::snapshot(*world.window, 1);
    ASSERT_TRUE(map.cityPointView());
    const pf::Point marker = map.cityPointView()->center();
    const pf::Point offset = player.outlets().scrollview->contentOffset();

    auto moscow = shelltest::place(5, "Moskva", 55.75, 37.62);
    moscow->setCountry(7);
    world.store->setCityObject(moscow);
    world.settle();
    ASSERT_EQ(player.iList()->images().size(), 2u);
    EXPECT_EQ(player.iList()->images().front()->area(), "7");
    // Without a configuration the new place can't be projected, so neither the marker nor the
    // scrolling has a target and both stay as they were.
    EXPECT_FALSE(map.projectorConf());
    pf::ui::snapshot(*world.window, 1);
    EXPECT_EQ(map.cityPointView()->center(), marker);
    EXPECT_EQ(player.outlets().scrollview->contentOffset(), offset);
}

TEST_F(PlayerViewControllerTest, AnUndecodablePictureSpinsUntilARefreshFetchesItAgain) {
    const auto pictures = world.add("radar", 2, -900, File::Served);
    for (const auto& picture : pictures) {
        // Pictures of this kind have no file yet, so their directory may be absent too. The stream
        // is a temporary and closes at the end of its statement, which puts the text on disk
        // before the player opens.
        std::filesystem::create_directories(picture->filePath()->parent_path());
        std::ofstream(*picture->filePath()) << "not a picture";
    }
    auto& player = *world.show();
    EXPECT_FALSE(player.outlets().radarPics->image());
    EXPECT_TRUE(player.outlets().loadingIndicator->isAnimating());
    // The file counted as cached until decoding failed. The player then removes it, which is what
    // lets the refresh below download it instead of reading the same bytes again.
    EXPECT_FALSE(std::filesystem::exists(*pictures.back()->filePath()));
    player.updatePictures();
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_TRUE(player.outlets().radarPics->image());
    EXPECT_FALSE(player.outlets().loadingIndicator->isAnimating());
}

TEST_F(PlayerViewControllerTest, ZoomWaitsForAPinchToEnd) {
    world.add("radar", 2, -900);
    auto& player = *world.show();
    auto& scroll = *player.outlets().scrollview;
    // Stands for fingers already on the map. A zoom asked for by notification during that time is
    // dropped, so the scale stays at 1.
    scroll.beginZooming({100, 100});
    pf::NotificationCenter::defaultCenter().post({app::MapView::kZoomInNotification, nullptr, {}});
    world.env.clock().advance(1);
    world.settle();
    EXPECT_DOUBLE_EQ(scroll.zoomScale(), 1);
    scroll.endZooming();
    // Has to be posted anew after the pinch. One step takes the scale from 1 to 1.5, and the zoom
    // out during the second pinch then leaves it at 1.5.
    pf::NotificationCenter::defaultCenter().post({app::MapView::kZoomInNotification, nullptr, {}});
    world.env.clock().advance(1);
    world.settle();
    EXPECT_DOUBLE_EQ(scroll.zoomScale(), 1.5);
    scroll.beginZooming({100, 100});
    pf::NotificationCenter::defaultCenter().post({app::MapView::kZoomOutNotification, nullptr, {}});
    world.env.clock().advance(1);
    world.settle();
    EXPECT_DOUBLE_EQ(scroll.zoomScale(), 1.5);
    scroll.endZooming();
}

TEST_F(PlayerViewControllerTest, OrientationsFollowTheDevice) {
    auto& device = pf::ui::Device::currentDevice();
    // The device object is shared by the whole process, so its idiom is remembered and put back at
    // the end. The checks between are non-fatal and can't skip that.
    const auto idiom = device.userInterfaceIdiom();
    // One player answers both questions, which shows that the idiom is read at the call and not
    // kept from construction.
    const PlayerViewController player;
    device.setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    EXPECT_EQ(player.supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
    device.setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Pad);
    EXPECT_EQ(player.supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskAll);
    device.setUserInterfaceIdiom(idiom);
}

TEST_F(PlayerViewControllerTest, MapTapsToggleTheHoverPanelOnlyWhenThereIsOne) {
    // These pictures have to be downloaded, so the preload and its progress display also run
    // without the panel.
    world.add("radar", 2, -900, File::Served);
    auto& player = *world.show(false, std::make_shared<PanellessPlayer>());
    EXPECT_FALSE(player.outlets().hoverView);
    EXPECT_FALSE(player.isHoverVisible());
    pf::NotificationCenter::defaultCenter().post({app::MapView::kStartStopNotification, nullptr, {}});
    world.settle();
    EXPECT_FALSE(player.isHoverVisible());
    // Preloading and appearing do without it.
    ASSERT_TRUE(world.settleDownloads());
    player.updatePictures();
    ASSERT_TRUE(world.settleDownloads());
    EXPECT_TRUE(player.outlets().radarPics->image());
}

TEST_F(PlayerViewControllerTest, UnknownStoredTypesReadAsRadar) {
    world.add("radar", 2, -900);
    world.add("satellit", 2, -900, File::Cached, "eu");
    // A null radarType means that the key is absent. With the last member set, the player opens on
    // satellite and has to be switched once before its radar type is read at all.
    struct Case {
        const char* imgType;
        const char* radarType;
        bool toSatelliteAndBack;
    };
    // The first two cases spoil the map type itself, once with an unknown word and once with an
    // empty one. The other two spoil the radar type. There "satellit" is a valid map type but not
    // a radar type: taken as it stands, it would leave the switch stuck on satellite.
    for (const Case& c : {Case{"bogus", nullptr, false}, Case{"", nullptr, false}, Case{"satellit", "bogus", true},
                          Case{"satellit", "satellit", true}}) {
        defaults().setObject(pf::Value(c.imgType), PlayerViewController::kImgTypeKey);
        if (c.radarType)
            defaults().setObject(pf::Value(c.radarType), PlayerViewController::kRadarTypeKey);
        else
            defaults().removeObjectForKey(PlayerViewController::kRadarTypeKey);
        // The key is removed above where a case has none, since the defaults would otherwise carry
        // a value over from the case before.
        auto& player = *world.show();
        if (c.toSatelliteAndBack) {
            ASSERT_EQ(player.imgType(), "satellit") << c.imgType;
            player.changeMapType();
        }
        EXPECT_EQ(player.imgType(), "radar") << c.imgType << " " << (c.radarType ? c.radarType : "-");
        EXPECT_EQ(stored(PlayerViewController::kImgTypeKey), "radar") << c.imgType;
    }
}

TEST_F(PlayerViewControllerTest, PageEventsAlwaysAndCategoryEventsOnlyWithAnalyticsOn) {
    world.add("radar", 2, -900);
    world.add("precradar", 2, -900);
    world.add("satellit", 2, -900, File::Cached, "eu");
    for (const bool disabled : {true, false}) {
        defaults().setBool(disabled, "analyticsDisabled");
        // The sink keeps its events from one pass to the next, so the counts are taken before the
        // actions and the checks look at the difference.
        const int pages = pageEvents("RadSat_Tab_Page_View"), taps = pageEvents("RadSat_Tab_Tap"),
                  sliderUps = pageEvents("RadSat_Tab_Slider_Up");
        const int opens = categoryEvents("Open rad/sat"), scrubs = categoryEvents("Scrubbing"),
                  sats = categoryEvents("Open sat"), radars = categoryEvents("Open radar"),
                  precs = categoryEvents("Enable prec type");
        // The pass before this one ended on another type, and the actions below need the same
        // start: radar to precradar by the content switch, then to satellite, then back to radar.
        defaults().setObject(pf::Value("radar"), PlayerViewController::kImgTypeKey);
        auto& player = *world.show();
        player.sliderUp();
        player.respondToContentClick(&player.chartButton());
        player.changeMapType();
        player.changeMapType();
        // A category event is expected once when analytics is on and not at all when it is off.
        // The page events go up by one in both passes.
        const int sent = disabled ? 0 : 1;
        EXPECT_EQ(pageEvents("RadSat_Tab_Page_View"), pages + 1) << disabled;
        EXPECT_EQ(pageEvents("RadSat_Tab_Tap"), taps + 1) << disabled;
        EXPECT_EQ(pageEvents("RadSat_Tab_Slider_Up"), sliderUps + 1) << disabled;
        EXPECT_EQ(categoryEvents("Open rad/sat"), opens + sent) << disabled;
        EXPECT_EQ(categoryEvents("Scrubbing"), scrubs + sent) << disabled;
        EXPECT_EQ(categoryEvents("Enable prec type"), precs + sent) << disabled;
        EXPECT_EQ(categoryEvents("Open sat"), sats + sent) << disabled;
        EXPECT_EQ(categoryEvents("Open radar"), radars + sent) << disabled;
    }
}

TEST_F(PlayerViewControllerTest, TheLastUpdateIsToldInTheDevicesZone) {
    world.add("radar", 2, -900);
    std::vector<std::string> texts;
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/New_York"}) {
        // Set before show, because the text is made when the player opens. A new player is opened
        // for each zone.
        pf::Environment::current().setDefaultTimeZoneName(zone);
        auto& player = *world.show();
        // The expected text is built with the same short styles and an explicit zone, so the test
        // depends on no fixed spelling of date and time.
        pf::DateFormatter expected;
        expected.setStyles(pf::DateFormatter::Style::Short, pf::DateFormatter::Style::Short);
        expected.setTimeZone(*pf::TimeZone::named(zone));
        EXPECT_EQ(player.outlets().lastUpdate->text(), "Last updated at: " + expected.stringFromDate(pf::Date(playertest::kNow)))
            << zone;
        EXPECT_EQ(player.maintitle().timezone(), zone);
        texts.push_back(player.outlets().lastUpdate->text());
    }
    // The same moment has to read differently in the different zones, which rules out a formatter
    // that ignores the zone on both sides of the comparison above.
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_NE(texts[1], texts[2]);
}

TEST_F(PlayerViewControllerTest, BecomingActiveWhileHiddenNeitherReloadsNorListens) {
    world.add("radar", 3, -2 * 900);
    auto& player = *world.show();
    auto& navigation = *player.navigationController();
    // Another controller on top hides the player but leaves it alive, still in the navigation
    // stack.
    navigation.pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    world.settle();
    // Index 1 of three pictures: a reload would take it to 2, so staying at 1 shows that neither
    // notification had an effect.
    player.respondToBackClick();
    ASSERT_EQ(player.currentPic(), 1);
    auto& center = pf::NotificationCenter::defaultCenter();
    center.post({pf::ApplicationDidBecomeActiveNotification, nullptr, {}});
    center.post({app::PictureConfigUpdatedNotification, nullptr, {}});
    world.settle();
    EXPECT_EQ(player.currentPic(), 1);

    // Appearing again reloads the list, hence the index 2, and starts the listening again.
    navigation.popViewController(false);
    world.settle();
    ASSERT_EQ(player.currentPic(), 2);
    center.post({pf::ApplicationDidBecomeActiveNotification, nullptr, {}});
    world.settle();
    // Back to 1 once more, so that the move to 2 can come from nothing but the picture
    // notification.
    player.respondToBackClick();
    center.post({app::PictureConfigUpdatedNotification, nullptr, {}});
    EXPECT_EQ(player.currentPic(), 2);
}

// A download killed between its temporary file and the rename leaves ".<picture>.XXXXXX" in the
// picture cache; opening the player sweeps the whole cache of those an hour old, and a write
// under way stays.
TEST_F(PlayerViewControllerTest, OpeningThePlayerRemovesTheUnfinishedWritesOfItsCache) {
    const auto pictures = world.add("radar", 3, -2 * 900);
    const auto cache = pf::FileManager::defaultManager().cachesDirectory() / "player";
    const auto radar = pictures.front()->filePath()->parent_path();
    struct Case {
        std::filesystem::path file;
        double age;
        bool kept;
    };
    // The first file is one second over the hour and lies beside the pictures shown. The second is
    // a day old and in the directory of another region and type, which proves that the sweep isn't
    // limited to the current list. The third is 30 seconds old and counts as still being written.
    const std::vector<Case> cases{
        {radar / ("." + pictures.front()->name() + ".Ab3dE9"), 3601, false},
        {cache / "eu" / "satellit" / ".eu_202601010000.png.Xy7zQ2", 86400, false},
        {radar / ("." + pictures.back()->name() + ".Qw3rTy"), 30, true},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(c.file.parent_path());
        std::ofstream(c.file) << "half a picture";
        // The date is set after the writing, which would otherwise renew it. Ages are measured
        // from the test clock rather than the machine's, and a file that can't be dated ends the
        // test.
        ASSERT_FALSE(pf::FileManager::defaultManager().setModificationDate(
            c.file, pf::Environment::current().clock().now().dateByAddingTimeInterval(-c.age)));
    }
    world.show();
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(c.file), c.kept) << c.file;
    // The finished pictures in the same directory have to survive the sweep.
    for (const auto& picture : pictures) EXPECT_TRUE(std::filesystem::exists(*picture->filePath()));
}

}  // namespace
