/*
 * Runs the feed server's add-on routes end to end: a real AddOnService, plain requests and the
 * picture parser all talk to a FeedServer started in the same process. The fixture stops the clock
 * at one moment, so dates, expiry times and picture stamps can be compared exactly. Downloads by
 * the service end in messages recorded by the host, so those tests start a download, turn the main
 * loop until the completion message is there and then read the recorded result. Requests sent
 * directly through the session block and hand back status and body, which suits the checks on
 * formats and refusals.
 */
#include "tools/feed-server/AddOnFeedRoutes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Veltrano/shell/lifecycle/DeviceClockCheck.h"
#include "VeltranoBaseFramework/data/protocols/OVImageDelegate.h"
#include "VeltranoBaseFramework/maps/content/AddOnService.h"
#include "VeltranoBaseFramework/maps/legacy/ImageDescriptor.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "VeltranoBaseFramework/maps/legacy/OVImageDownload.h"
#include "VeltranoBaseFramework/maps/legacy/PictureParser.h"
#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/net/URLSession.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/NewsFeedGenerator.h"

namespace {

using testsupport::TestServiceDelegate;
using tools::AddOnFeedRoutes;
using tools::FeedServer;

// Counts both outcomes, so a wait on their sum also ends when a picture fails, and the test can
// then tell which outcome it was.
class Player : public pf::Object, public vbase::OVImageDelegate {
public:
    void connectionDidFinishLoading(const vbase::OVImageDownload&) override { ++finished; }
    void connectionDidFail(const vbase::OVImageDownload&) override { ++failed; }
    int finished = 0;
    int failed = 0;
};

// Members are built in the order they are declared and destroyed in reverse: the host needs the
// server's base URL, so the server must stand above it.
class AddOnFeedRoutesTest : public ::testing::Test {
protected:
    AddOnFeedRoutesTest() {
        environment.clock().set(pf::Date(1782037200));  // 2026-06-21 10:20 UTC
        pf::FileManager::defaultManager().cachesDirectory();
        service->setServiceDelegate(host);
    }

    // The path starts with its slash and may carry a query, as in "/imageFeed.php?country=49".
    std::string serviceURL(const std::string& path) const { return server.baseURL() + FeedServer::kServicePath + path; }

    pf::URLTransferResult get(const std::string& url) { return session->sendSynchronous(pf::URLRequest(url)); }

    // Looks at everything recorded since the last clear, so a second wait for the same message
    // needs host->clear() first. A failed assertion here returns from this helper only; the
    // calling test goes on to its next line.
    void waitFor(const char* message) {
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return host->count(message) > 0; }, 10)) << message;
    }

    // Goes through all the messages and keeps the last match, so a later result wins over earlier
    // ones. The service is stored apart from the arguments, which makes the result argument 0.
    // With no match the value stays as it was default-constructed.
    pf::Value lastResult() const {
        pf::Value result;
        for (const auto& message : host->messages())
            if (message.name == "service:didCompleteDownload:") result = message.arguments[0];
        return result;
    }

    testsupport::TestEnvironment environment;
    FeedServer server;
    // Before the server goes, so no idle connection holds its stop back.
    std::shared_ptr<pf::URLSession> session =
        pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
    std::shared_ptr<TestServiceDelegate> host = std::make_shared<TestServiceDelegate>(server.baseURL());
    std::shared_ptr<vbase::AddOnService> service = std::make_shared<vbase::AddOnService>();
};

// Follows the chain the application takes: the configuration names one feed, and the link found
// there, not a URL put together by the test, is what gets downloaded next.
TEST_F(AddOnFeedRoutesTest, TheFeaturedNewsEntryLeadsToTheNewsFeed) {
    service->startDownloadFeaturedContentForLocale(pf::Locale("de_DE"));
    waitFor("downloadCompleteForService:");
    const pf::Value configuration = lastResult();
    EXPECT_EQ(configuration["currenttime"], pf::Value(1782037200));
    const pf::Array feeds = vbase::AddOnService::searchForFeedItems(configuration);
    ASSERT_EQ(feeds.size(), 1u);
    const std::string* link = feeds[0][vbase::AddOnServiceItemLinkKey].string();
    ASSERT_TRUE(link);
    EXPECT_EQ(*link, serviceURL(AddOnFeedRoutes::kNewsFeedPath));

    // The first download's completion is still recorded; without this the next wait would end at
    // once and lastResult() would give the configuration again.
    host->clear();
    service->startDownloadRSSContentForURL(*link);
    waitFor("downloadCompleteForService:");
    const pf::Value result = lastResult();
    const pf::Array* items = result.array();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), static_cast<std::size_t>(tools::NewsFeedGenerator::kItemCount));
    const auto newest = (*items)[0].objectAs<vbase::RSSItem>();
    ASSERT_TRUE(newest && newest->title() && newest->pubDate() && newest->guidUrl());
    EXPECT_EQ(newest->pubDate(), pf::Date(1782032400));  // 09:00 UTC, items come every third hour
    // 900 seconds after the stopped clock, 10:20 becomes 10:35 UTC. The exact comparison works
    // because the clock has not moved since the download.
    EXPECT_EQ(service->requestExpires(), environment.clock().now().dateByAddingTimeInterval(900));
    // Nothing has been marked as read yet, so every item of the feed counts as unread.
    EXPECT_EQ(service->unreadItemsForLink(*link), items->size());
}

// The time has two forms: a plain number of seconds without a skew, a date with one. Three days
// are 259200 seconds, so the skewed date is 1782296400, which the clock check must find
// significant.
TEST_F(AddOnFeedRoutesTest, AClockSkewIsStatedAsADateThatTheClockCheckReads) {
    server.setClockSkew(3 * 86400.0);
    service->startDownloadFeaturedContentForLocale(pf::Locale("en_US"));
    waitFor("downloadCompleteForService:");
    const pf::Value configuration = lastResult();
    EXPECT_EQ(configuration["currenttime"], pf::Value(pf::Date(1782037200 + 3 * 86400)));
    const pf::Dictionary* skewed = configuration.dictionary();
    ASSERT_TRUE(skewed);
    const auto deviation = app::DeviceClockCheck::deviation(*skewed);
    ASSERT_TRUE(deviation);
    EXPECT_TRUE(app::DeviceClockCheck::isSignificant(*deviation));

    host->clear();
    // Taking the skew away must bring back the number form, not a date with a deviation of zero.
    server.setClockSkew(std::nullopt);
    service->startDownloadFeaturedContentForLocale(pf::Locale("en_US"));
    waitFor("downloadCompleteForService:");
    EXPECT_EQ(lastResult()["currenttime"], pf::Value(1782037200));
}

TEST_F(AddOnFeedRoutesTest, FeaturedContentComesAsXMLWithoutBinaryOutputAndNeedsALanguage) {
    const auto xml = get(serviceURL("/getFeaturedContent.php?langCode=en_US"));
    ASSERT_EQ(xml.response->statusCode(), 200);
    // The five characters "<?xml" tell the text form from a binary property list before the
    // reader, which could hide the difference, gets the data.
    EXPECT_EQ(std::string(xml.data.begin(), xml.data.begin() + 5), "<?xml");
    const auto configuration = pf::PropertyList::read(xml.data);
    ASSERT_TRUE(configuration);
    EXPECT_EQ((*configuration)["Sections"][0]["title"], pf::Value("News"));

    // This request has binaryOutput but no langCode, so the refusal is due to the missing
    // language.
    EXPECT_EQ(get(serviceURL("/getFeaturedContent.php?binaryOutput=1")).response->statusCode(), 400);
}

TEST_F(AddOnFeedRoutesTest, ThePictureListNamesPicturesThisServerServes) {
    const auto answer = get(serviceURL(
        "/imageFeed.php?country=49&lon=13.4050&lat=52.5200&numImg=40&numProgImg=6&quality=highres&showPrecRadar=1"));
    ASSERT_EQ(answer.response->statusCode(), 200);
    vbase::PictureParser parser;
    const auto list =
        parser.checkPicturesWithData(answer.data, 49).at(vbase::PictureParser::kImageListKey).objectAs<vbase::ImageList>();
    ASSERT_TRUE(list);
    std::map<std::string, int> perKind;
    for (const auto& picture : list->images()) ++perKind[picture->imgtype()];
    // numImg=40 sets the count for each observed kind and numProgImg=6 that for each forecast
    // kind: 3 * 40 + 2 * 6 = 132 pictures in all.
    EXPECT_EQ(perKind, (std::map<std::string, int>{
                           {"radar", 40}, {"progradar", 6}, {"precradar", 40}, {"progprecradar", 6}, {"satellit", 40}}));
    // The 40 radar pictures come first with the newest last, so index 39 is the newest and 38 the
    // one before it. Changing numImg in the request moves both.
    const auto& newestRadar = list->images()[39];
    EXPECT_EQ(newestRadar->dtg(), pf::Date(1782036900));  // 10:15 UTC
    EXPECT_EQ(list->images().back()->area(), "eu");

    auto player = std::make_shared<Player>();
    for (const auto& picture : {list->images()[38], newestRadar}) {
        picture->setDelegate(player);
        picture->loadImageFromNet();
    }
    // Waits for two outcomes of either sort; the next line then demands that both were successes.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return player->finished + player->failed == 2; }, 10));
    EXPECT_EQ(player->finished, 2);
    const auto earlier = list->images()[38]->imageFromDisk();
    const auto later = newestRadar->imageFromDisk();
    ASSERT_TRUE(earlier && later);
    EXPECT_EQ(later->width(), 128);
    EXPECT_NE(earlier->bytes(), later->bytes());  // the echo moves from one picture to the next
}

TEST_F(AddOnFeedRoutesTest, RequestsItCannotAnswer) {
    struct Case {
        std::string path;
        int status;
    };
    // Feed requests with a missing country, a latitude above 90 or a count that is no number give
    // 400. Picture paths that lead to nothing give 404: the first has a valid stamp, 2026-06-21
    // 10:15, but an unknown kind, the second a known kind with month 13 and day 99.
    const Case cases[] = {
        {"/imageFeed.php?lon=13&lat=52", 400},
        {"/imageFeed.php?country=49&lat=95", 400},
        {"/imageFeed.php?country=49&numImg=many", 400},
        {"/player/weather/49_202606211015.png", 404},
        {"/player/radar/49_209913991015.png", 404},
    };
    for (const Case& c : cases) EXPECT_EQ(get(serviceURL(c.path)).response->statusCode(), c.status) << c.path;
}

}  // namespace
