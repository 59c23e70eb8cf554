/*
 * Drives the webcam list screen end to end against local fixture servers, from its opening over a
 * plain root controller to the page of a tapped webcam. The tests share one fixture: it supplies
 * the server and data store, opens the list, finds its rows, reads back the list requests sent and
 * runs the main loop until a condition holds. A test sets the store, place, language or system
 * version before it opens the list, because the screen takes them up on opening. It then either
 * looks at the state before any answer or waits for the loading to end, and checks rows, request
 * targets and presentation. The last test writes pictures for people to look at.
 */
#include "Veltrano/media/webcams/WebcamViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/media/webcams/LoadMoreCell.h"
#include "Veltrano/media/webcams/WebCamProvider.h"
#include "Veltrano/media/webcams/WebCamsTravel.h"
#include "Veltrano/media/webcams/WebcamCell.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "platform/foundation/Environment.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/web/BrowserViewController.h"
#include "tests/Veltrano/media/MediaWorld.h"
#include "tests/support/FixtureServer.h"

namespace {

using app::WebcamViewController;
using pf::ui::IndexPath;
using testsupport::FixtureServer;

// Rows are looked up afresh on each call instead of being kept, since the table grows while
// answers come in and the closing row moves down with it.
class WebcamListTest : public ::testing::Test {
protected:
    // The system version, appearance rules, tablet flag and language are shared by the whole
    // process, so a value left behind by one test would change what the next one sees.
    void TearDown() override {
        pf::ui::Device::currentDevice().setSystemVersion("15.0");
        pf::ui::Appearance::shared().removeAllRules();
        app::WebCamWCT::setTabletFlag(false);
        pf::Environment::current().setPreferredLocalization(savedLanguage);
    }
    // The list presented over a plain screen on the device, as the application opens it.
    // `settled` false: laid out without running the main loop, so no answer has been taken yet.
    WebcamViewController& open(mediatest::Device& device, bool settled = true) {
        // The controller that comes back wraps the list in a navigation controller; the list is
        // the first controller on its stack. The cast to a reference throws if something else sits
        // there, which stops the test at once.
        auto navigation = app::MediaScreens::presentWebcams(*root);
        if (settled) {
            device.settle();
        } else {
            device.window().layoutIfNeeded();
        }
        auto* wrapper = dynamic_cast<pf::ui::NavigationController*>(navigation.get());
        return dynamic_cast<WebcamViewController&>(*wrapper->viewControllers().front());
    }
    // The last row of section 0 is the closing one. With no webcams there is one row and this
    // looks at index 0; with five webcams there are six rows and it looks at index 5. The result
    // is null when the table gives no cell there or one of another type, so callers assert it
    // before first use.
    static app::LoadMoreCell* closing(WebcamViewController& list) {
        const int rows = list.tableView().numberOfRowsInSection(0);
        return dynamic_cast<app::LoadMoreCell*>(list.tableView().cellForRowAtIndexPath(IndexPath{0, rows - 1}).get());
    }
    // Webcams come before the closing row, so the index is the webcam's position in the list. Null
    // when the table has no webcam cell at that index.
    static app::WebcamCell* webcamRow(WebcamViewController& list, int index) {
        return dynamic_cast<app::WebcamCell*>(list.tableView().cellForRowAtIndexPath(IndexPath{0, index}).get());
    }
    // Picture and page requests are left out, and the query is cut off so that tests compare the
    // path alone. A target without a query is kept whole, because substr with npos runs to the
    // end.
    std::vector<std::string> listTargets() const {
        std::vector<std::string> found;
        for (const auto& target : world.server.requestTargets())
            if (target.starts_with("/webcams/list/")) found.push_back(target.substr(0, target.find('?')));
        return found;
    }
    // Waits for the loading to end, whether or not it brought webcams: a refused request counts as
    // arrived too. Holds at once when nothing is loading.
    bool arrived(WebcamViewController& list) {
        return world.runUntil([&] { return !list.webcamProviders().front()->isLoading(); });
    }

    mediatest::MediaWorld world;
    std::shared_ptr<pf::ui::ViewController> root = std::make_shared<pf::ui::ViewController>();
    // Read while the fixture is built, before a test body can change the language, so that
    // TearDown has the original to put back.
    std::string savedLanguage = pf::Environment::current().preferredLocalization();
};

TEST_F(WebcamListTest, FirstOpeningShowsUpdatingThenTheNearestFive) {
    mediatest::Device phone(root);
    // Left unsettled so that the "Updating..." state can be checked; a run of the main loop could
    // take the answer and end it.
    auto& list = open(phone, false);
    EXPECT_EQ(list.titleView().currentTitle(), "Berlin");
    EXPECT_EQ(list.tableView().rowHeight(), 60);
    ASSERT_EQ(list.tableView().numberOfSections(), 1);
    auto* header = dynamic_cast<app::OVTableSectionView*>(list.tableView().headerViewForSection(0).get());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel().text(), "Provided by Webcam Service");
    ASSERT_TRUE(closing(list));
    EXPECT_EQ(closing(list)->textLabel().text(), "Updating...");
    EXPECT_TRUE(closing(list)->loadingActivityView().isAnimating());
    EXPECT_EQ(closing(list)->tag(), 0);
    ASSERT_TRUE(arrived(list));
    // One row is taken off for the closing row.
    const int webcams = list.tableView().numberOfRowsInSection(0) - 1;
    EXPECT_GE(webcams, 2);
    EXPECT_LE(webcams, 5);
    EXPECT_EQ(closing(list)->textLabel().text(), "More...");
    EXPECT_FALSE(closing(list)->loadingActivityView().isAnimating());
    EXPECT_EQ(webcamRow(list, 0)->titleLabel().text(), "");  // Berlin's webcam has no title
    // Nothing is held at the first opening, so the limit is 0 + 5 = 5.
    EXPECT_EQ(listTargets(), (std::vector<std::string>{
                                 "/webcams/list/nearby=52.520000,13.405000,50.000000/orderby=distance/limit=5"}));
    std::size_t opened = 0;
    // The key is tested before at(), which throws on a missing one; events without an item name
    // thus add nothing to the count.
    for (const auto& event : pf::AnalyticsSink::shared().events())
        opened += event.parameters.contains("item_name") && event.parameters.at("item_name").description() == "Open webcams";
    EXPECT_EQ(opened, 1u);

    // The closing row asks for five more and shows "Updating..." at once (once every picture
    // download has ended, since an arrival also ends the loading).
    const auto* travel = dynamic_cast<const app::WebCamsTravel*>(list.webcamProviders().front().get());
    ASSERT_TRUE(travel);
    ASSERT_TRUE(world.runUntil([&] {
        phone.settle();
        if (travel->downloadsInFlight() > 0) return false;
        for (int i = 0; i < webcams; ++i)
            if (!webcamRow(list, i)->myImageView().image()) return false;
        return true;
    }));
    // Selected as a tap would, without the driver's run-loop pass: on a fast machine the fixture
    // server's answer arrives within that pass and ends the loading before it could be seen.
    list.tableView().selectRowFromUser(IndexPath{0, webcams});
    EXPECT_EQ(closing(list)->textLabel().text(), "Updating...");
    // The second request asks for the webcams already shown plus five, not for a further page:
    // with five shown, the limit is 10.
    ASSERT_TRUE(world.runUntil([&] { return listTargets().size() == 2; }));
    EXPECT_EQ(listTargets().back(),
              "/webcams/list/nearby=52.520000,13.405000,50.000000/orderby=distance/limit=" + std::to_string(webcams + 5));
}

TEST_F(WebcamListTest, AnotherLocationRetitlesAndAsksAfterTheRunningRequest) {
    mediatest::Device phone(root);
    auto& list = open(phone);
    // The new place is asked for with the webcams held plus five: after the running request when
    // Berlin's is still under way (the provider's own tests pin that order), at once otherwise.
    const std::size_t held = list.webcamProviders().front()->getWebCams().size();
    world.store->setCityObject(shelltest::place(2867714, "Munich", 48.137, 11.575, "Europe/Berlin"));
    // Checked without running the main loop in between: the title must follow the place at once,
    // before any webcam of the new place is in.
    EXPECT_EQ(list.titleView().currentTitle(), "Munich");
    // The list ends up matching its title, whichever answer came first.
    ASSERT_TRUE(world.runUntil([&] {
        const auto shown = list.webcamProviders().front()->getWebCams();
        return !shown.empty() && std::abs(shown.front()->latitude() - 48.137) < 0.5;
    }));
    const auto targets = listTargets();
    ASSERT_EQ(targets.size(), 2u);
    // 48.137001 is what 48.137 becomes when it is held in single precision and printed with six
    // decimals.
    EXPECT_EQ(targets[1], "/webcams/list/nearby=48.137001,11.575000,50.000000/orderby=distance/limit=" +
                              std::to_string(held + 5));
    const auto webcams = list.webcamProviders().front()->getWebCams();

    // A tap on a webcam opens its page.
    phone.driver().selectRow(IndexPath{0, 0});
    phone.settle();
    auto* browser = dynamic_cast<pf::ui::BrowserViewController*>(list.presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url(), world.server.baseURL() + "/webcam/" + std::to_string(webcams.front()->webcamId()));
    EXPECT_EQ(browser->modalPresentationStyle(), pf::ui::ViewController::ModalPresentationStyle::FullScreen);
}

TEST_F(WebcamListTest, LastUpdatesShowInTheLocationsZone) {
    // 23:30 UTC on 21 June: already the 22nd in Tokyo, still the 21st on the device (UTC).
    FixtureServer cams;
    // The path has to match the request to the last digit for this answer to be given: 35.69 and
    // 139.69 in single precision print as 35.689999 and 139.690002. The second webcam has no
    // update time, for the empty description checked below.
    cams.answer("/webcams/list/nearby=35.689999,139.690002,50.000000/orderby=distance/limit=5",
                FixtureServer::Answer{.body = "{\"status\":\"ok\",\"result\":{\"webcams\":[{\"id\":9,\"title\":\"Shibuya\","
                                              "\"location\":{\"latitude\":35.66,\"longitude\":139.7},\"image\":{\"update\":1782084600}},"
                                              "{\"id\":10,\"title\":\"Bay\",\"location\":{}}]}}"});
    auto settings = world.store->context().settings;
    // A new store is needed because the host is part of the context it is created from. The lambda
    // runs on the spot and hands over a finished context: the fakes as before, the earlier
    // settings and the new host.
    world.store = app::DataStore::create([&] {
        auto context = world.fakes.context();
        context.settings = settings;
        context.settings.webcamAPIHost = cams.baseURL();
        return context;
    }());
    world.store->setCityObject(shelltest::place(1850147, "Tokyo", 35.69, 139.69, "Asia/Tokyo"));
    struct Case {
        const char* language;
        const char* locale;
        std::vector<std::string> parts;
        const char* more;
    };
    // Tokyo is nine hours ahead of UTC, so 23:30 becomes 8:30 on the 22nd in both rows. Date and
    // time are separate parts, which leaves the text that joins them free.
    const Case cases[] = {
        {"en", "en_US", {"Jun 22, 2026", "8:30:00"}, "More..."},
        {"de", "de_DE", {"22.06.2026", "08:30:00"}, "Mehr..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Language and locale are set before the list is built, so that its texts are made in
        // them.
        pf::Environment::current().setPreferredLocalization(c.language);
        pf::Environment::current().setLocaleIdentifier(c.locale);
        mediatest::Device phone(root);
        auto& list = open(phone);
        ASSERT_TRUE(arrived(list));
        const std::string shown = webcamRow(list, 0)->descriptionLabel().text();
        for (const auto& part : c.parts) EXPECT_NE(shown.find(part), std::string::npos) << shown;
        EXPECT_EQ(webcamRow(list, 1)->descriptionLabel().text(), "");
        EXPECT_EQ(closing(list)->textLabel().text(), c.more);
        // The root has to be free again before the next round presents a new list over it.
        root->dismissViewController(false);
        phone.settle();
    }
}

TEST_F(WebcamListTest, NoPlaceAsksNothingAndPicturesComeFiveAtATime) {
    // A service with twenty webcams around Berlin, each picture answered a little late so that
    // the downloads overlap.
    FixtureServer cams;
    std::string webcams;
    // The answer holds twenty webcams although the request asks for five, so one request is enough
    // to fill a list that must be scrolled.
    for (int i = 1; i <= 20; ++i) {
        if (i > 1) webcams += ",";
        webcams += "{\"id\":" + std::to_string(i) + ",\"title\":\"Cam " + std::to_string(i) +
                   "\",\"location\":{\"latitude\":52.5,\"longitude\":13.4}}";
    }
    cams.answer("/webcams/list/nearby=52.520000,13.405000,50.000000/orderby=distance/limit=5",
                FixtureServer::Answer{.body = "{\"status\":\"ok\",\"result\":{\"webcams\":[" + webcams + "]}}"});
    const auto picture = pf::ImageRenderer({200, 112}, 1, true).image([](pf::GraphicsContext& context) {
        context.setFillColor(pf::Color::colorWithHue(0.55, 0.5, 0.9));
        context.fillRect({0, 0, 200, 112});
    });
    ASSERT_TRUE(picture);
    const pf::Data jpeg = *picture->jpegData(80);
    for (int i = 1; i <= 20; ++i) {
        cams.answer("/toenail/" + std::to_string(i) + ".jpg",
                    FixtureServer::Answer{.body = std::string(jpeg.begin(), jpeg.end()), .delay = 0.05});
    }
    auto settings = world.store->context().settings;
    settings.webcamAPIHost = cams.baseURL();
    settings.webcamImageHost = cams.baseURL();

    struct Case {
        const char* name;
        const char* place;
        double latitude, longitude;
        const char* opening;       // the closing row before any answer
        std::size_t webcams;       // rows above the closing row once everything is in
        std::size_t asksAfterTap;  // list requests once "More..." has been tapped
    };
    // A place at (0, 0) has no position yet: nothing is sent, nor is the list loading, and
    // "More..." asks for nothing either. Twenty webcams: the rows shown, then those scrolled to, ask for
    // their pictures, of which at most five are under way at any moment; all of them arrive.
    const Case cases[] = {
        {"no place yet", "Nowhere", 0, 0, "More...", 0, 0},
        {"twenty webcams", "Berlin", 52.52, 13.405, "Updating...", 20, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same server, whose record of requests keeps growing; counting from
        // this index leaves out those of the case before.
        const std::size_t before = cams.requests().size();
        world.store = app::DataStore::create([&] {
            auto context = world.fakes.context();
            context.settings = settings;
            return context;
        }());
        // The store takes no place at (0, 0), so the place it holds loses its position in place.
        const auto place = shelltest::place(2950159, c.place, 52.52, 13.405, "Europe/Berlin");
        world.store->setCityObject(place);
        place->setLatitude(c.latitude);
        place->setLongitude(c.longitude);
        mediatest::Device phone(root);
        auto& list = open(phone, false);
        const auto* travel = dynamic_cast<const app::WebCamsTravel*>(list.webcamProviders().front().get());
        ASSERT_TRUE(travel);
        // In this table a case has webcams exactly when its place has a position, so the count
        // also tells whether a request should be under way.
        EXPECT_EQ(travel->isLoading(), c.webcams > 0);
        ASSERT_TRUE(closing(list));
        EXPECT_EQ(closing(list)->textLabel().text(), c.opening);
        EXPECT_EQ(closing(list)->loadingActivityView().isAnimating(), c.webcams > 0);

        int peak = 0;
        // Each pass samples the downloads, then waits until nothing is under way and the visible
        // webcam rows have their pictures. If the closing row is not on screen yet, it scrolls
        // there and goes round again, since the rows that come into view ask for pictures of their
        // own. The last index is worked out anew each time because the table grows from 1 row to
        // 21. Without a place the closing row is the sole one and is skipped, so nothing needs
        // waiting for.
        ASSERT_TRUE(world.runUntil([&] {
            phone.settle();
            peak = std::max(peak, travel->downloadsInFlight());
            if (travel->isLoading() || travel->downloadsInFlight() > 0) return false;
            auto& table = list.tableView();
            const IndexPath last{0, table.numberOfRowsInSection(0) - 1};
            for (const auto& shown : table.indexPathsForVisibleRows()) {
                if (shown == last) continue;
                const auto* row = webcamRow(list, shown.row);
                if (!row || !row->myImageView().image()) return false;
            }
            if (table.cellForRowAtIndexPath(last)) return true;
            table.scrollToRowAtIndexPath(last, pf::ui::TableView::ScrollPosition::Bottom, false);
            return false;
        }));
        // The peak is sampled once per pass and could miss a short burst; the count kept by the
        // server, checked after the loop, covers the time between samples.
        EXPECT_LE(peak, app::WebCamsTravel::kMaxDownloads);
        ASSERT_EQ(list.tableView().numberOfRowsInSection(0), static_cast<int>(c.webcams) + 1);
        EXPECT_EQ(closing(list)->textLabel().text(), "More...");
        for (const auto& webcam : travel->webCams())
            EXPECT_TRUE(webcam->image(app::WebCamWCT::kToenail)) << webcam->webcamId();

        // Rows count from 0, so the number of webcams is also the index of the closing row: 20
        // after rows 0 to 19, or 0 in an empty list.
        list.tableView().selectRowFromUser(IndexPath{0, static_cast<int>(c.webcams)});
        // With twenty webcams held the tap asks for limit=25, for which this server has no answer
        // set up; the test needs the request to be sent and the loading to end. Without a place no
        // loading starts, and this holds at once.
        ASSERT_TRUE(world.runUntil([&] { return !travel->isLoading(); }));
        phone.settle();
        const auto requests = cams.requests();
        std::size_t asks = 0;
        std::map<std::string, int> pictures;
        for (std::size_t i = before; i < requests.size(); ++i) {
            if (requests[i].path.starts_with("/webcams/list/")) ++asks;
            if (requests[i].path.starts_with("/toenail/")) ++pictures[requests[i].path];
        }
        EXPECT_EQ(asks, c.asksAfterTap);
        // The map has one entry per picture path, so its size gives the distinct pictures and the
        // loop below catches repeats. Pictures must not be asked for again after the tap on
        // "More...".
        EXPECT_EQ(pictures.size(), c.webcams);  // one picture per webcam, each asked for once
        for (const auto& [path, times] : pictures) EXPECT_EQ(times, 1) << path;
        root->dismissViewController(false);
        phone.settle();
    }
    EXPECT_LE(cams.peakConcurrentRequests(), static_cast<std::size_t>(app::WebCamsTravel::kMaxDownloads));
}

TEST_F(WebcamListTest, TabletPagesAndTheOldPhoneToolbarTint) {
    {
        // The inner scope ends the tablet before the phone below is set up on the same root.
        mediatest::Device tablet(root, true);
        auto& list = open(tablet);
        ASSERT_TRUE(arrived(list));
        tablet.driver().selectRow(IndexPath{0, 0});
        tablet.settle();
        auto* browser = dynamic_cast<pf::ui::BrowserViewController*>(list.presentedViewController());
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->modalPresentationStyle(), pf::ui::ViewController::ModalPresentationStyle::PageSheet);
        // Opening the page must also clear the selection, so that the row is not still marked when
        // the user comes back.
        EXPECT_FALSE(list.tableView().indexPathForSelectedRow());
        root->dismissViewController(false);
    }
    struct Case {
        const char* version;
        bool old;
    };
    // Systems before 10 count as old. Compared as plain text "9.3.5" would sort after "10.0", so
    // these cases need a comparison by number; "11" has no minor part at all.
    for (const Case& c : {Case{"9.3.5", true}, Case{"10.0", false}, Case{"9.10", true}, Case{"11", false}}) {
        pf::ui::Device::currentDevice().setSystemVersion(c.version);
        EXPECT_EQ(WebcamViewController::isOldPhoneSystem(), c.old) << c.version;
    }
    // Set before the list opens, as the toolbar tint is expected to be in place once it has.
    pf::ui::Device::currentDevice().setSystemVersion("9.3");
    mediatest::Device phone(root);
    auto& list = open(phone);
    EXPECT_EQ(pf::ui::Appearance::shared().forClass<pf::ui::Toolbar>().tintColor, app::Colors::tint());
    ASSERT_TRUE(arrived(list));
    phone.driver().selectRow(IndexPath{0, 0});
    phone.settle();
    // The tint is a shared appearance rule for toolbars, so it has to be gone once the webcam's
    // page is open.
    EXPECT_FALSE(pf::ui::Appearance::shared().forClass<pf::ui::Toolbar>().tintColor);
}

TEST_F(WebcamListTest, AFailedRequestShowsMoreAgainAndTheStopButtonCloses) {
    mediatest::Device phone(root);
    // A service that refuses (a wrong key) ends the loading; "More..." retries.
    auto settings = world.store->context().settings;
    settings.webcamAPIKey = "wrong";
    // The key is read from the settings a store is created with, hence a new store, which must
    // then be given its place again.
    world.store = app::DataStore::create([&] {
        auto context = world.fakes.context();
        context.settings = settings;
        return context;
    }());
    world.store->setCityObject(shelltest::place(18228265, "Berlin", 52.52, 13.405, "Europe/Berlin"));
    auto& refused = open(phone);
    ASSERT_TRUE(arrived(refused));
    // The closing row alone is left, and it must be back to "More..." so that the user can try
    // again.
    EXPECT_EQ(refused.tableView().numberOfRowsInSection(0), 1);
    EXPECT_EQ(closing(refused)->textLabel().text(), "More...");
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    phone.settle();
    EXPECT_FALSE(gallery.write(refused.navigationController()->view(), "webcams-failed"));
    // Runs the button's own action instead of dismissing from the test, so the wiring of the
    // button is covered too. The settle after it lets the dismissal finish before the root is
    // asked what it presents.
    refused.navigationItem().leftBarButtonItem()->performAction();
    phone.settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(WebcamListTest, WritesTheListForPeopleToLookAt) {
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    {
        // Built straight from the storyboard and drawn without waiting for an answer, which gives
        // the picture of the list while it is updating.
        auto navigation = pf::ui::Storyboard::named("webcams")->instantiateInitialViewController();
        EXPECT_FALSE(gallery.write(navigation, "webcams-updating", pf::ui::testing::Gallery::Device::Phone));
    }
    for (const bool tablet : {false, true}) {
        // Declared outside the device's scope because the picture is written after the device has
        // gone; the navigation controller also keeps the list alive for the reference below.
        auto navigation = pf::ui::Storyboard::named("webcams")->instantiateInitialViewController();
        auto& list = dynamic_cast<WebcamViewController&>(
            *dynamic_cast<pf::ui::NavigationController&>(*navigation).viewControllers().front());
        {
            mediatest::Device device(navigation, tablet);
            ASSERT_TRUE(arrived(list));
            // Rows shown ask for their pictures; wait until every one is in.
            ASSERT_TRUE(world.runUntil([&] {
                device.settle();
                // Stopping at i + 1 leaves out the closing row, which has no webcam picture to
                // wait for.
                for (int i = 0; i + 1 < list.tableView().numberOfRowsInSection(0); ++i)
                    if (!webcamRow(list, i)->myImageView().image()) return false;
                return true;
            }));
        }
        // The idiom is set by hand for the drawing, since the device that stood for the phone or
        // tablet is out of scope by now. It is shared by the process and goes back to Phone
        // afterwards.
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(tablet ? pf::ui::Device::UserInterfaceIdiom::Pad
                                                                     : pf::ui::Device::UserInterfaceIdiom::Phone);
        EXPECT_FALSE(gallery.write(navigation, tablet ? "webcams-tablet" : "webcams-list",
                                   tablet ? pf::ui::testing::Gallery::Device::Tablet : pf::ui::testing::Gallery::Device::Phone));
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
    }
    // The map pin of the first webcam's picture.
    const auto toenail = pf::Image::decode(mediatest::fetch(world.server.baseURL() + "/toenail/18228265.jpg"));
    ASSERT_TRUE(toenail);
    const auto picture = app::WebCamsTravel::createpickerImage(*toenail);
    ASSERT_TRUE(picture);
    const std::filesystem::path folder(VELTRANO_GALLERY);
    // Creates missing parent folders as well and does nothing if the folder is already there; the
    // PNG could not be written into a folder that does not exist.
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(picture->writePNG(folder / "webcam-map-pin.png"));
}

}  // namespace
