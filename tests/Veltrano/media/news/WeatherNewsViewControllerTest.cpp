/*
 * Tests the news list: how items reach it from cache or network, how read marks show in rows,
 * button and menu, and which links it will open. Most tests set an address on a list, wait on the
 * run loop for content, then show it in a Device and tap rows. The world's server gives the normal
 * six-item feed, while a second fixture server gives chosen answers and records the requests made
 * to it. Read marks are kept by GUID in a file, so they outlive the list that made them.
 */
#include "Veltrano/media/news/WeatherNewsViewController.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Veltrano/media/news/RSSViewCell.h"
#include "Veltrano/shell/menu/SideMenuSource.h"
#include "Veltrano/shell/menu/SideViewModel.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/interface/AsyncImageView.h"
#include "Veltrano/shell/interface/OVBadge.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/web/BrowserViewController.h"
#include "tests/Veltrano/media/MediaWorld.h"
#include "tests/support/FixtureServer.h"

namespace {

using app::RSSViewCell;
using app::WeatherNewsViewController;
using pf::ui::IndexPath;

// Gives null when the storyboard is not found. The list is made here without a window, so tests
// can set an address before or after its view loads.
std::shared_ptr<WeatherNewsViewController> newsList(const char* storyboard = "MainStoryboard_iPhone") {
    auto board = pf::ui::Storyboard::named(storyboard);
    return board ? board->instantiate<WeatherNewsViewController>("weatherNewsViewController") : nullptr;
}

// Null when there is no cell or it is of another class. The pointer owns nothing and relies on the
// table to keep the cell, so fetch it again after a reload.
RSSViewCell* row(WeatherNewsViewController& list, int index) {
    return dynamic_cast<RSSViewCell*>(list.tableView().cellForRowAtIndexPath(IndexPath{0, index}).get());
}

// The unread count on the side menu's news row, as the menu's own model reads it from `store`
// (the application's menu reads the shared store the same way); none without a news row.
std::optional<std::int64_t> menuNewsCount(app::DataStore& store) {
    app::SideMenuSource source;
    source.featuredConfig = [&store] { return pf::Value(store.featuredConfig()); };
    source.unreadItemsForLink = [&store](const std::string& link) { return store.addonService()->unreadItemsForLink(link); };
    // The model is built anew on each call, so the count is the one at this moment. Both callbacks
    // must be set before this line, as the model is made from the source.
    const app::SideViewModel model(source);
    for (const auto& section : model.sections())
        for (const auto& row : section)
            if (row.contains("rss")) return row.at("badge").integerValue();
    return std::nullopt;
}

// Looks only at the "item_name" parameter, so an event that merely has this as its own name is not
// counted.
std::size_t eventsNamed(const std::string& action) {
    std::size_t found = 0;
    for (const auto& event : pf::AnalyticsSink::shared().events())
        if (event.parameters.contains("item_name") && event.parameters.at("item_name").description() == action) ++found;
    return found;
}

class NewsListTest : public ::testing::Test {
protected:
    std::shared_ptr<WeatherNewsViewController> loaded(const std::string& url) {
        auto list = newsList();
        list->setUrl(url);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. If the wait
        // fails the list still comes back, only empty. A cached feed satisfies the condition at
        // once.
        EXPECT_TRUE(world.runUntil([&] { return !list->content().empty(); }));
        return list;
    }
    // Registers the answer and returns its address, so call it before giving a list that address.
    std::string edgeFeed() {
        std::ifstream in(testsupport::TestEnvironment::fixture("news/edge-feed.xml"));
        fixtures.answer("/edge.xml", testsupport::FixtureServer::Answer{
                                         .body = std::string(std::istreambuf_iterator<char>(in), {}),
                                         .contentType = "application/rss+xml"});
        return fixtures.url("/edge.xml");
    }

    // The list titled, its pictures in, written to the gallery.
    void writeSettled(const std::shared_ptr<WeatherNewsViewController>& list, const std::string& name) {
        list->setTitle("Weather news");
        auto navigation = std::make_shared<pf::ui::NavigationController>(list);
        {
            mediatest::Device phone(navigation);
            // Settling inside the condition lets the rows be laid out and their downloads begin.
            // One row still downloading is enough to go on waiting.
            world.runUntil([&] {
                phone.settle();
                for (int i = 0; i < static_cast<int>(list->content().size()); ++i)
                    if (row(*list, i)->myImageView().isDownloading()) return false;
                return true;
            });
        }
        const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
        EXPECT_FALSE(gallery.write(navigation, name, pf::ui::testing::Gallery::Device::Phone));
    }

    mediatest::MediaWorld world;
    // Separate from the world's feed server: it answers with what a test registers and keeps a
    // list of requests.
    testsupport::FixtureServer fixtures;
};

// The first list exists to fill the cache; the second then has to get its items without waiting.
TEST_F(NewsListTest, ACachedFeedIsShownAtOnceWithEveryItemNew) {
    const auto first = loaded(world.newsFeedURL());
    const std::size_t items = first->content().size();
    ASSERT_EQ(items, 6u);
    // Again before the feed's expiry: from the cache, before the view loads.
    auto list = newsList("more");
    ASSERT_TRUE(list);
    list->setUrl(world.newsFeedURL());
    // Checked right after setUrl with no turn of the run loop in between, so the items can only
    // have come synchronously.
    ASSERT_EQ(list->content().size(), items);
    // The view loads here, after the content is in, so the button's state must come from items
    // already present and not from a later download.
    mediatest::Device phone(std::make_shared<pf::ui::NavigationController>(list));
    EXPECT_TRUE(list->navigationItem().rightBarButtonItem()->isEnabled());
    EXPECT_EQ(list->navigationItem().backBarButtonItem()->title(), "Back");
    EXPECT_EQ(list->preferredStatusBarStyle(), pf::ui::ViewController::StatusBarStyle::LightContent);
    for (int i = 0; i < static_cast<int>(items); ++i) {
        SCOPED_TRACE(i);
        auto* cell = row(*list, i);
        ASSERT_TRUE(cell);
        // An item without a title shows an empty label.
        EXPECT_EQ(cell->titleLabel().text(), list->content()[static_cast<std::size_t>(i)]->title().value_or(""));
        EXPECT_FALSE(cell->updatedLabel().isHidden());
        EXPECT_EQ(cell->updatedLabel().text(), "New");
        EXPECT_FALSE(cell->dateLabel().text().empty());
    }
    EXPECT_GE(eventsNamed("Open news"), 1u);
    EXPECT_FALSE(pf::ui::Application::shared().isNetworkActivityIndicatorVisible());

    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    // Titled as its openers title it (the More tab by the feed's entry).
    auto empty = newsList();
    empty->setTitle("Weather news");
    EXPECT_FALSE(gallery.write(std::make_shared<pf::ui::NavigationController>(empty), "news-empty",
                               pf::ui::testing::Gallery::Device::Phone));
}

TEST_F(NewsListTest, ATapOpensTheArticleAndTheMenuCountsOneFewer) {
    // The menu's news row comes from the featured configuration. Until that has arrived,
    // menuNewsCount finds no row and gives no number.
    world.store->loadFeaturedConfig();
    ASSERT_TRUE(world.runUntil([&] { return !world.store->featuredConfig().empty(); }));
    auto list = loaded(world.newsFeedURL());
    auto navigation = std::make_shared<pf::ui::NavigationController>(list);
    mediatest::Device phone(navigation);
    const auto before = world.store->addonService()->unreadItemsForLink(world.newsFeedURL());
    EXPECT_EQ(before, 6u);
    EXPECT_EQ(menuNewsCount(*world.store), 6);
    // Held before the tap, so the comparison below uses the item that was in row 1 at that time.
    const auto tapped = list->content()[1];
    phone.driver().selectRow(IndexPath{0, 1});
    phone.settle();
    auto* browser = dynamic_cast<pf::ui::BrowserViewController*>(list->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url(), tapped->linkUrl());
    EXPECT_TRUE(row(*list, 1)->updatedLabel().isHidden());
    // Six unread become five: opening an article marks that one item and no other, which the check
    // on row 0 below confirms.
    EXPECT_EQ(world.store->addonService()->unreadItemsForLink(world.newsFeedURL()), before - 1);
    EXPECT_EQ(menuNewsCount(*world.store), 5);  // a menu built now counts one fewer
    browser->finish();
    phone.settle();
    EXPECT_FALSE(row(*list, 0)->updatedLabel().isHidden());

    // A fresh list of the same feed, so the picture shows the read mark as a newly opened list
    // would.
    writeSettled(loaded(world.newsFeedURL()), "news-read");
}

// Read marks must survive the list that set them: the first list marks all, the file is inspected,
// and a second list starts with everything read.
TEST_F(NewsListTest, ReadAllIsKeptInTheSharedFile) {
    auto list = loaded(world.newsFeedURL());
    {
        mediatest::Device phone(std::make_shared<pf::ui::NavigationController>(list));
        list->readAllButtonPressed();
        // With nothing left unread the button has no use and goes off at once, without a reload by
        // the test.
        EXPECT_FALSE(list->navigationItem().rightBarButtonItem()->isEnabled());
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(row(*list, i)->updatedLabel().isHidden()) << i;
    }
    ASSERT_TRUE(list->storageURL());
    EXPECT_EQ(list->storageURL()->filename(), "guidstore.plist");
    const auto stored = pf::PropertyList::readFile(*list->storageURL());
    ASSERT_TRUE(stored && stored->array());
    // One stored entry for each of the six items.
    EXPECT_EQ(stored->array()->size(), 6u);
    auto again = newsList();
    again->setUrl(world.newsFeedURL());
    // Showing the second list loads its view, and the button and rows then take their state from
    // the stored marks.
    mediatest::Device phone(std::make_shared<pf::ui::NavigationController>(again));
    EXPECT_FALSE(again->navigationItem().rightBarButtonItem()->isEnabled());
    EXPECT_TRUE(row(*again, 0)->updatedLabel().isHidden());
}

// The feed has three items: row 0 has a GUID and a web link, row 1 has neither GUID nor date, and
// row 2 is "edge-3" with a file link. A GUID is what a read mark hangs on, so row 1 can never be
// marked.
TEST_F(NewsListTest, ItemsWithoutGUIDDateOrSafeLinks) {
    auto list = loaded(edgeFeed());
    ASSERT_EQ(list->content().size(), 3u);
    auto navigation = std::make_shared<pf::ui::NavigationController>(list);
    mediatest::Device phone(navigation);
    // Mark the two items with a GUID read: the one without keeps "New" but not the button.
    phone.driver().selectRow(IndexPath{0, 0});
    phone.settle();
    ASSERT_TRUE(list->presentedViewController());
    // The browser has to be finished first, or the later checks that nothing is presented would
    // find it still there.
    dynamic_cast<pf::ui::BrowserViewController&>(*list->presentedViewController()).finish();
    phone.settle();
    EXPECT_TRUE(list->navigationItem().rightBarButtonItem()->isEnabled());  // the file item is unread
    // Links that are no web address open nothing and mark nothing.
    for (int index : {1, 2}) {
        phone.driver().selectRow(IndexPath{0, index});
        phone.settle();
        EXPECT_EQ(list->presentedViewController(), nullptr) << index;
    }
    EXPECT_FALSE(list->service().checkWasReadGUID("edge-3"));
    // Marking all doesn't depend on links, so "edge-3" becomes read although a tap could not open
    // it.
    list->readAllButtonPressed();
    EXPECT_TRUE(list->service().checkWasReadGUID("edge-3"));
    // The item without a GUID is not counted as unread here even though its row still says "New";
    // otherwise the button could never go off.
    EXPECT_FALSE(list->firstUnreadItem());
    list->tableView().reloadData();
    auto* bare = row(*list, 1);
    EXPECT_FALSE(bare->updatedLabel().isHidden());  // no GUID: new for ever
    EXPECT_EQ(bare->dateLabel().text(), "");
    // No picture, or one that is no web address: the placeholder.
    const auto dummy = pf::Image::named(app::AsyncImageView::kPlaceholderName, pf::Bundle::forDeliverable("Veltrano"));
    EXPECT_EQ(bare->myImageView().image(), dummy);
    EXPECT_EQ(row(*list, 2)->myImageView().image(), dummy);
    // The browser itself throws on such an address, so the list has to turn the link away before
    // making one.
    EXPECT_THROW(pf::ui::BrowserViewController("javascript:alert(1)"), pf::Exception);
}

// Goes through three cases on lists already made: a first download, a failed one, and addresses
// that are refused.
TEST_F(NewsListTest, TheButtonFollowsALaterDownloadAndFailuresKeepTheList) {
    // Not cached: the view loads empty, with the button off, and the items come later.
    auto list = newsList();
    mediatest::Device phone(std::make_shared<pf::ui::NavigationController>(list));
    EXPECT_FALSE(list->navigationItem().rightBarButtonItem()->isEnabled());
    list->setUrl(world.newsFeedURL());
    // The indicator is on as soon as setUrl returns, which lets the tests below use it to tell
    // when a download has ended.
    EXPECT_TRUE(pf::ui::Application::shared().isNetworkActivityIndicatorVisible());
    ASSERT_TRUE(world.runUntil([&] { return !list->content().empty(); }));
    EXPECT_FALSE(pf::ui::Application::shared().isNetworkActivityIndicatorVisible());
    EXPECT_EQ(list->tableView().numberOfRowsInSection(0), 6);
    EXPECT_TRUE(list->navigationItem().rightBarButtonItem()->isEnabled());

    fixtures.answer("/broken.xml", testsupport::FixtureServer::Answer{.status = 500, .body = "<html/>"});
    list->setUrl(fixtures.url("/broken.xml"));
    // A failure leaves the content unchanged, so there is nothing in the list to wait for; the
    // indicator going off marks the end.
    ASSERT_TRUE(world.runUntil([] { return !pf::ui::Application::shared().isNetworkActivityIndicatorVisible(); }));
    // The six items of the earlier feed stay, so an error does not empty a list that is being
    // read.
    EXPECT_EQ(list->content().size(), 6u);

    // An address that is no web address asks for nothing.
    auto none = newsList();
    // None of these starts a download or is kept as the address, whichever comes last.
    for (const char* bad : {"file:///etc/passwd", "javascript:x", "/relative", ""}) none->setUrl(bad);
    EXPECT_FALSE(none->url());
    EXPECT_FALSE(pf::ui::Application::shared().isNetworkActivityIndicatorVisible());
}

TEST_F(NewsListTest, SettingTheAddressAgainAfterADownloadAsksAgain) {
    const std::string feed = edgeFeed();
    // Counts the requests that really reached the server, which tells a new download from an
    // answer out of the cache.
    auto fetched = [&] {
        std::size_t count = 0;
        for (const auto& request : fixtures.requests()) count += request.path == "/edge.xml";
        return count;
    };
    auto list = newsList();
    list->setUrl(feed);
    ASSERT_TRUE(world.runUntil([&] { return !list->content().empty(); }));
    // Items may be in before the download is fully over, and the second setUrl is meant to come
    // after its end, so both are waited for.
    ASSERT_TRUE(world.runUntil([] { return !pf::ui::Application::shared().isNetworkActivityIndicatorVisible(); }));
    EXPECT_EQ(fetched(), 1u);
    // The same address once the first download has ended and the cached answer has gone stale:
    // asked for again, the list kept meanwhile.
    const std::size_t items = list->content().size();
    // Moves the virtual clock on by 7 * 86400 = 604800 seconds, one week, without any real
    // waiting.
    world.env.clock().advance(7 * 86400.0);
    list->setUrl(feed);
    // Checked before the run loop turns again: the old items stay on show while the new request is
    // under way.
    EXPECT_EQ(list->content().size(), items);
    ASSERT_TRUE(world.runUntil([&] { return fetched() == 2; }));
    ASSERT_TRUE(world.runUntil([] { return !pf::ui::Application::shared().isNetworkActivityIndicatorVisible(); }));
    EXPECT_EQ(list->content().size(), items);
}

// With no place for the file, the list must still work and simply keep no read marks.
TEST_F(NewsListTest, WithoutACachesFolderNothingIsMarked) {
    const auto library = world.env.sandbox() / "Library";
    std::filesystem::remove_all(library);
    // A plain file takes the folder's name, so no folder can be made beneath it. The unnamed
    // stream closes at the end of the statement, so the text is written by then.
    std::ofstream(library) << "not a folder";
    auto list = newsList();
    EXPECT_FALSE(list->storageURL());
    list->setUrl(fixtures.url("/none.xml"));
    // Items are handed to the download callback directly, so the test needs no feed. The item gets
    // its GUID afterwards, through the list's content.
    list->didCompleteDownload(list->service(), pf::Value(pf::Array{pf::Value(std::make_shared<vbase::RSSItem>())}));
    ASSERT_EQ(list->content().size(), 1u);
    list->content()[0]->setGuidUrl("g-1");
    list->readAllButtonPressed();
    EXPECT_FALSE(list->service().checkWasReadGUID("g-1"));
    // Other results than items are not the list's.
    list->didCompleteDownload(list->service(), pf::Value(pf::Dictionary{}));
    // A list counts only if it holds items; this one holds a string and leaves the content as it
    // was, like the dictionary before it.
    list->didCompleteDownload(list->service(), pf::Value(pf::Array{pf::Value("x")}));
    EXPECT_EQ(list->content().size(), 1u);
    // Frees the name again before the fixture and its sandbox are taken down.
    std::filesystem::remove(library);
}

// Its only checks are those in the two helpers: items arrive and the picture is written.
TEST_F(NewsListTest, WritesTheListForPeopleToLookAt) { writeSettled(loaded(world.newsFeedURL()), "news-list"); }

}  // namespace
