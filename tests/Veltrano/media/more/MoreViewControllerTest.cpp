/*
 * Tests the More tab from the filtering of its configuration to the screens its rows open. The
 * first test calls the static section filter directly; the others build the tab from its
 * storyboard, show it in a Device and tap rows through the driver. The configuration reaches the
 * tab by one of two ways: downloaded from the feed server, or handed to the store's download
 * callback when a test needs entries of its own. Analytics are read from the shared sink, which
 * gathers events as a test goes on, so repeated steps are compared with counts taken beforehand.
 */
#include "Veltrano/media/more/MoreViewController.h"

#include <gtest/gtest.h>

#include "Veltrano/media/more/CategoryCellView.h"
#include "Veltrano/media/news/WeatherNewsViewController.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/interface/AsyncImageView.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/web/OVWebViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "platform/ui/bars/TabBarItem.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/media/MediaWorld.h"

namespace {

using app::MoreViewController;
using pf::ui::IndexPath;

pf::Dictionary entry(const char* type, const char* title, const char* link = "https://www.veltrano.example/page") {
    // The description is derived from the title: "Page" gives "About Page".
    pf::Dictionary made{{"title", title}, {"description", std::string("About ") + title}, {"link", link}};
    // A null type leaves the key out altogether instead of storing an empty value, which is what
    // the "no type is a page" case needs.
    if (type) made["type"] = type;
    return made;
}

pf::Dictionary section(const char* title, pf::Array feeds) { return {{"title", title}, {"Feeds", std::move(feeds)}}; }

// Expects a string title in each entry, which entry() supplies; the result of string() is
// dereferenced without a check.
std::vector<std::string> titlesOf(const MoreViewController::Section& shown) {
    std::vector<std::string> titles;
    for (const auto& e : shown.entries) titles.push_back(*e.at("title").string());
    return titles;
}

// Gives null if the storyboard's first controller is not a navigation controller.
std::shared_ptr<pf::ui::NavigationController> moreTab() {
    return std::dynamic_pointer_cast<pf::ui::NavigationController>(
        pf::ui::Storyboard::named("more")->instantiateInitialViewController());
}

// The cast is to a reference, so a root of another type throws std::bad_cast and fails the test
// there, and callers need no null check.
MoreViewController& rootOf(pf::ui::NavigationController& navigation) {
    return dynamic_cast<MoreViewController&>(*navigation.viewControllers().front());
}

// An event matches by its own name or by its "item_name" parameter, because page views and menu
// actions are looked up through this one function. An event that matches both ways still counts
// once.
std::size_t count(const std::string& name) {
    std::size_t found = 0;
    for (const auto& event : pf::AnalyticsSink::shared().events()) {
        const bool named = event.name == name ||
                           (event.parameters.contains("item_name") && event.parameters.at("item_name").description() == name);
        found += named;
    }
    return found;
}

TEST(MoreSectionsTest, TheTabShowsAllButTheLastSectionWithoutVideos) {
    struct Case {
        const char* name;
        pf::Value sections;
        std::vector<std::vector<std::string>> shown;
    };
    // Each case pairs a configuration with the titles expected per section. In "A B C" the last
    // section, C, is dropped and {a}, {b} remain; "feed video page" loses v and keeps f and p in
    // order. An outer list holding one empty list means a section that stays without rows, as in
    // "videos only", while an empty outer list means no section at all, as in "one section", where
    // the only section is also the last.
    const Case cases[] = {
        {"A B C", pf::Array{section("A", {entry("feed", "a")}), section("B", {entry("web", "b")}), section("C", {entry("web", "c")})},
         {{"a"}, {"b"}}},
        {"feed video page",
         pf::Array{section("A", {entry("feed", "f"), entry("video", "v"), entry("web", "p")}), section("Z", {})},
         {{"f", "p"}}},
        {"videos only", pf::Array{section("A", {entry("video", "v")}), section("Z", {})}, {{}}},
        {"one section", pf::Array{section("A", {entry("feed", "a")})}, {}},
        {"no type is a page", pf::Array{section("A", {entry(nullptr, "n")}), section("Z", {})}, {{"n"}}},
        {"entries of other kinds", pf::Array{section("A", {pf::Value("x"), pf::Value(3), entry("web", "w")}), section("Z", {})},
         {{"w"}}},
        {"feeds no list", pf::Array{pf::Dictionary{{"title", "A"}, {"Feeds", "none"}}, section("Z", {})}, {{}}},
        {"sections no list", pf::Value("none"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = MoreViewController::shownSections({{"Sections", c.sections}});
        // The sizes must agree before the loop, since it indexes c.shown by the position in the
        // result.
        ASSERT_EQ(shown.size(), c.shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(titlesOf(shown[i]), c.shown[i]);
    }
    // A configuration without the "Sections" key gives no sections, just like one where the value
    // is not a list.
    EXPECT_TRUE(MoreViewController::shownSections({}).empty());
}

class MoreTabTest : public ::testing::Test {
protected:
    void loadConfiguration() {
        // The counter is made before the load starts, so the notice cannot be missed.
        shelltest::NoticeCounter updated(app::FeaturedConfigUpdatedNotification);
        world.store->loadFeaturedConfig();
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on without a configuration.
        ASSERT_TRUE(world.runUntil([&] { return updated.count > 0; }));
    }
    // The framework builds a new fixture for each test, so every test here starts with its own
    // world and store.
    mediatest::MediaWorld world;
};

// Follows one tab from no configuration to a full list, then its badge mark, then a picture for
// the gallery.
TEST_F(MoreTabTest, TheListFillsWhenTheConfigurationArrives) {
    auto navigation = moreTab();
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->tabBarItem().title(), "More");
    auto& more = rootOf(*navigation);
    EXPECT_EQ(more.title(), "More");
    // None yet: no sections; appearing asks the store for one.
    more.loadViewIfNeeded();
    EXPECT_EQ(more.tableView().numberOfSections(), 0);
    mediatest::Device phone(navigation);
    // The download ends at some later turn of the run loop, so the test waits for the sections
    // themselves before it counts rows.
    ASSERT_TRUE(world.runUntil([&] { return more.tableView().numberOfSections() > 0; }));
    phone.settle();
    ASSERT_EQ(more.sections().size(), 2u);  // news and videos; the service section is the configuration's last
    EXPECT_EQ(more.tableView().numberOfRowsInSection(0), 2);
    // Videos are filtered out as rows, but their section stays, so its index and header remain.
    EXPECT_EQ(more.tableView().numberOfRowsInSection(1), 0);
    auto* header = dynamic_cast<app::OVTableSectionView*>(more.tableView().headerViewForSection(0).get());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel().text(), "News");
    // The videos section keeps its header over no rows.
    auto* videos = dynamic_cast<app::OVTableSectionView*>(more.tableView().headerViewForSection(1).get());
    ASSERT_TRUE(videos);
    EXPECT_EQ(videos->titleLabel().text(), "Videos");
    EXPECT_EQ(more.tableView().rectForHeaderInSection(1).height, app::OVTableSectionView::height());
    auto feedRow = more.tableView().cellForRowAtIndexPath(IndexPath{0, 0});
    // The kind of entry decides the cell: the feed in row 0 uses "NewsCell", the page in row 1
    // "CategoryCell".
    EXPECT_EQ(feedRow->reuseIdentifier(), "NewsCell");
    EXPECT_EQ(more.tableView().cellForRowAtIndexPath(IndexPath{0, 1})->reuseIdentifier(), "CategoryCell");
    // The view was loaded by hand before the window showed it. Counts of one show that loading and
    // then appearing are not recorded as two visits.
    EXPECT_EQ(count("More_Tab_Page_View"), 1u);
    EXPECT_EQ(count("More_Tab_Page_Tap"), 1u);
    EXPECT_EQ(count("Open more"), 1u);

    // The updated mark mirrors the tab's badge.
    navigation->tabBarItem().setBadgeValue(std::string("3"));
    // Cells read the badge when they are configured, so the table is reloaded after each change
    // and the cell is fetched anew instead of using the earlier pointer.
    more.tableView().reloadData();
    auto* mark = dynamic_cast<app::CategoryCellView*>(more.tableView().cellForRowAtIndexPath(IndexPath{0, 0}).get());
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->updatedLabel().isHidden());
    EXPECT_EQ(mark->updatedLabel().text(), "3");
    navigation->tabBarItem().setBadgeValue(std::string());
    more.tableView().reloadData();
    mark = dynamic_cast<app::CategoryCellView*>(more.tableView().cellForRowAtIndexPath(IndexPath{0, 0}).get());
    EXPECT_TRUE(mark->updatedLabel().isHidden());

    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    navigation->tabBarItem().setBadgeValue(std::nullopt);
    {
        mediatest::Device settled(moreTab());
        settled.settle();
    }
    auto shown = moreTab();
    {
        mediatest::Device pictures(shown);
        // The condition settles the window on each try, so that cells are laid out and can start
        // their pictures. It holds once row 0 exists, has no download running and has an image.
        world.runUntil([&] {
            pictures.settle();
            auto* row = dynamic_cast<app::CategoryCellView*>(
                rootOf(*shown).tableView().cellForRowAtIndexPath(IndexPath{0, 0}).get());
            return row && !row->myImageView().isDownloading() && row->myImageView().image();
        });
    }
    // Written after the block has ended, because the Device's destructor has then taken the
    // controller out of its window and the gallery can show it.
    EXPECT_FALSE(gallery.write(shown, "more-tab", pf::ui::testing::Gallery::Device::Phone));
}

// Row 0 is a feed and is pushed onto the tab's own navigation stack; row 1 is a page and, on a
// phone, is presented over it.
TEST_F(MoreTabTest, AFeedOpensTheNewsListAndAPageItsScreen) {
    loadConfiguration();
    auto navigation = moreTab();
    mediatest::Device phone(navigation);
    auto& more = rootOf(*navigation);
    phone.settle();
    phone.driver().selectRow(IndexPath{0, 0});
    phone.settle();
    auto* news = dynamic_cast<app::WeatherNewsViewController*>(navigation->topViewController());
    ASSERT_TRUE(news);
    // The list must come from the "more" storyboard, since a controller of the same class can also
    // be made from the main one.
    EXPECT_EQ(news->storyboard()->name(), "more");
    EXPECT_EQ(news->navigationItem().title(), "Weather news");
    ASSERT_TRUE(news->url());
    EXPECT_EQ(news->url()->absoluteString(), world.newsFeedURL());
    // The address is set at once but the items arrive later, so they are waited for separately.
    ASSERT_TRUE(world.runUntil([&] { return !news->content().empty(); }));
    EXPECT_EQ(count("More_Tab_Weather_News_View"), 1u);
    EXPECT_EQ(count("Open news"), 2u);  // the tab's and the list's own

    phone.driver().goBack();
    phone.settle();
    // Coming back clears the selection, so the row does not stay highlighted.
    EXPECT_FALSE(more.tableView().indexPathForSelectedRow());
    phone.driver().selectRow(IndexPath{0, 1});
    phone.settle();
    // The page is presented inside a navigation controller of its own, so it has to be unwrapped
    // before it can be checked.
    auto* wrapper = dynamic_cast<pf::ui::NavigationController*>(more.presentedViewController());
    ASSERT_TRUE(wrapper);
    auto* page = dynamic_cast<app::OVWebViewController*>(wrapper->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "Weather school");
    ASSERT_TRUE(page->currentRequest());
    EXPECT_EQ(page->currentRequest()->url(), "https://www.veltrano.example/school");
}

// Runs the same visit twice, with analytics on and then off. Page views are counted in both
// rounds, while the "Open ..." events stop when the switch is set.
TEST_F(MoreTabTest, ReturningToTheTabAsksAgainAndTheSwitchHoldsBackTheMenuEvents) {
    loadConfiguration();
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "analytics off" : "analytics on");
        pf::UserDefaults::standardUserDefaults().setBool(disabled, app::AnalyticsGate::kAnalyticsDisabledKey);
        // The sink keeps the events of the first round, so each round measures growth from these
        // values instead of totals.
        const std::size_t pages = count("More_Tab_Page_View"), opened = count("Open more"), news = count("Open news");
        auto navigation = moreTab();
        mediatest::Device phone(navigation);
        auto& more = rootOf(*navigation);
        EXPECT_EQ(more.supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskPortrait);
        phone.settle();
        phone.driver().selectRow(IndexPath{0, 0});
        phone.settle();
        ASSERT_TRUE(dynamic_cast<app::WeatherNewsViewController*>(navigation->topViewController()));
        // Made before going back, so the notice that follows the return is heard.
        shelltest::NoticeCounter updated(app::FeaturedConfigUpdatedNotification);
        phone.driver().goBack();
        phone.settle();
        // Back on the tab: a fresh configuration is asked for and the page counted again.
        ASSERT_TRUE(world.runUntil([&] { return updated.count > 0; }));
        EXPECT_EQ(more.tableView().numberOfRowsInSection(0), 2);
        // Two page views for each round: the first showing and the return from the news list.
        EXPECT_EQ(count("More_Tab_Page_View"), pages + 2);
        EXPECT_EQ(count("Open more"), opened + (disabled ? 0 : 2));
        // With analytics on, two again: one from the tap on the tab's row and one from the list
        // that opens. With analytics off the count stays where it was.
        EXPECT_EQ(count("Open news"), news + (disabled ? 0 : 2));
    }
}

// The counterpart of the phone case: the same row is pushed onto the tab's stack, so nothing is
// presented and the page needs no wrapper.
TEST_F(MoreTabTest, OnATabletAPageIsPushedWithoutALeftButton) {
    loadConfiguration();
    auto navigation = moreTab();
    mediatest::Device tablet(navigation, true);
    auto& more = rootOf(*navigation);
    // A tablet may turn every way, whereas the phone test above expects portrait only.
    EXPECT_EQ(more.supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskAll);
    tablet.settle();
    tablet.driver().selectRow(IndexPath{0, 1});
    tablet.settle();
    EXPECT_EQ(more.presentedViewController(), nullptr);
    auto* page = dynamic_cast<app::OVWebViewController*>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->navigationItem().leftBarButtonItem(), nullptr);
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    // The window lets go of the controller by hand here, because the Device is still alive when
    // the gallery shows the same controller.
    tablet.window().setRootViewController(nullptr);
    EXPECT_FALSE(gallery.write(navigation, "more-tab-tablet-page", pf::ui::testing::Gallery::Device::Tablet));
}

// Guards the mapping from a visible row to its entry. The video is entry 0 and the page entry 1,
// but with the video hidden the page is row 0; using the row number on the unfiltered list would
// open "Clip".
TEST_F(MoreTabTest, ARowAfterAVideoOpensItsOwnEntry) {
    // The context comes straight from the fakes, without the feed server's hosts, so no download
    // from there replaces the configuration given below.
    world.store = app::DataStore::create(world.fakes.context());
    auto navigation = moreTab();
    mediatest::Device phone(navigation);
    auto& more = rootOf(*navigation);
    const pf::Dictionary configuration{
        {"Sections", pf::Array{section("A", {entry("video", "Clip", "https://www.veltrano.example/clip"),
                                             entry("web", "Page", "https://www.veltrano.example/page")}),
                               section("Z", {})}}};
    // Calls the store's download callback directly, so the configuration takes the same path as a
    // downloaded one without any network.
    world.store->didCompleteDownload(*world.store->addonService(), pf::Value(configuration));
    phone.settle();
    // One row for two entries confirms that the video is hidden; without this the tap below would
    // prove nothing about the mapping.
    ASSERT_EQ(more.tableView().numberOfRowsInSection(0), 1);
    phone.driver().selectRow(IndexPath{0, 0});
    phone.settle();
    auto* wrapper = dynamic_cast<pf::ui::NavigationController*>(more.presentedViewController());
    ASSERT_TRUE(wrapper);
    auto* page = dynamic_cast<app::OVWebViewController*>(wrapper->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "Page");
    ASSERT_TRUE(page->currentRequest());
    EXPECT_EQ(page->currentRequest()->url(), "https://www.veltrano.example/page");
}

// Screens still open for such links, but they stay without an address: the feed's list has no url
// and the page makes no request.
TEST_F(MoreTabTest, LinksThatAreNoWebAddressOpenNothing) {
    // A store whose content host answers nothing keeps the configuration it is given.
    world.store = app::DataStore::create(world.fakes.context());
    auto navigation = moreTab();
    mediatest::Device phone(navigation);
    auto& more = rootOf(*navigation);
    // A configuration of the store's kind with unsafe links, announced as the store does.
    const pf::Dictionary unsafe{
        {"Sections", pf::Array{section("A", {entry("feed", "Feed", "javascript:alert(1)"), entry("web", "Page", "file:///etc/passwd")}),
                               section("Z", {})}}};
    world.store->didCompleteDownload(*world.store->addonService(), pf::Value(unsafe));
    phone.settle();
    ASSERT_EQ(more.tableView().numberOfRowsInSection(0), 2);
    phone.driver().selectRow(IndexPath{0, 0});
    phone.settle();
    auto* news = dynamic_cast<app::WeatherNewsViewController*>(navigation->topViewController());
    ASSERT_TRUE(news);
    EXPECT_FALSE(news->url());
    // The news list lies on top of the tab, so it must go before the second row can be tapped.
    phone.driver().goBack();
    phone.settle();
    phone.driver().selectRow(IndexPath{0, 1});
    phone.settle();
    auto* wrapper = dynamic_cast<pf::ui::NavigationController*>(more.presentedViewController());
    ASSERT_TRUE(wrapper);
    auto* page = dynamic_cast<app::OVWebViewController*>(wrapper->topViewController());
    ASSERT_TRUE(page);
    // The page is on screen, yet the file link was not turned into a request.
    EXPECT_FALSE(page->currentRequest());
}

}  // namespace
