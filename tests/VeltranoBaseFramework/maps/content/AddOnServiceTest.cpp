/*
 * Runs the add-on service against a local HTTP server and a recording delegate, covering downloads
 * of featured content and news feeds, their caching, and the list of read news items. A test sets
 * the server's answer, starts a download and turns the main run loop until the closing notice
 * arrives, then checks the recorded notices, their payload and the number of requests. A fresh
 * cached answer is delivered before the start call returns, so those checks need no waiting. Time
 * moves through the test environment's clock, which decides when answers go stale and how read
 * marks are dated.
 */
#include "VeltranoBaseFramework/maps/content/AddOnService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VeltranoBaseFramework/data/extensions/RFC2822Date.h"
#include "VeltranoBaseFramework/maps/content/RSSItem.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLError.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/KeptAside.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FixtureServer;
using testsupport::TestEnvironment;
using testsupport::TestServiceDelegate;
using vbase::AddOnService;

constexpr const char* kFeaturedPath = "/veltrano/getFeaturedContent.php";
constexpr const char* kFeedPath = "/news.rss";

// A missing file reads as empty text, so a comparison of contents fails instead of the helper.
std::string readText(const fs::path& file) {
    std::optional<pf::Data> data = pf::FileManager::defaultManager().readFile(file);
    return data ? std::string(data->begin(), data->end()) : std::string();
}

// ASSERT macros cannot be used in a function that returns a value, so a missing fixture is
// recorded as a failure and an empty value is handed on.
pf::Value featuredConfiguration() {
    std::optional<pf::Value> value = pf::PropertyList::readFile(TestEnvironment::fixture("maps/featured.plist"));
    EXPECT_TRUE(value);
    return value.value_or(pf::Value());
}

std::string plistBytes(const pf::Value& value, pf::PropertyList::Format format) {
    const std::optional<pf::Data> data = pf::PropertyList::write(value, format);
    return std::string(data->begin(), data->end());
}

class AddOnServiceTest : public ::testing::Test {
protected:
    AddOnServiceTest() {
        // The read list lies in the caches folder, which the application always has.
        pf::FileManager::defaultManager().cachesDirectory();
        // The service does not keep its delegate alive, so the fixture holds both; the last test
        // depends on this.
        service->setServiceDelegate(host);
        // Default answers for both paths. A test replaces one by calling answer() again for the
        // same path.
        server.answer(kFeaturedPath, FixtureServer::Answer{
                                         .body = plistBytes(featuredConfiguration(), pf::PropertyList::Format::Binary),
                                         .contentType = "application/octet-stream"});
        server.answer(kFeedPath, FixtureServer::Answer{.body = readText(TestEnvironment::fixture("maps/news.rss")),
                                                       .contentType = "application/rss+xml"});
    }

    // The notices the host received, without its answers to questions.
    std::vector<std::string> notices() const {
        // Questions put to the host are named like "…ForService:" and are dropped. Download
        // notices such as "downloadStartedForService:" have the same ending, so the "download"
        // prefix lets them through; "service:didCompleteDownload:" does not contain the text at
        // all and passes anyway.
        std::vector<std::string> names;
        for (const std::string& name : host->names())
            if (name.find("ForService:") == std::string::npos || name.starts_with("download")) names.push_back(name);
        return names;
    }

    // Waits up to ten seconds for the message, then drains the loop so that stray later notices
    // are recorded before the test checks them. Counts add up until host->clear(), so clear first
    // when waiting for a message that has already arrived once. A timeout ends this helper only;
    // the calling test goes on.
    void waitFor(const char* message, std::size_t count = 1) {
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return host->count(message) >= count; }, 10)) << message;
        pf::RunLoop::main().runUntilIdle();
    }

    // Searches from the newest message back. If none matches, the test is marked failed and an
    // empty message is returned.
    TestServiceDelegate::Message last(const std::string& name) const {
        const auto messages = host->messages();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->name == name) return *it;
        ADD_FAILURE() << "no " << name;
        return {};
    }

    // Ends on the same notice whether the answer was downloaded or came from the cache, so tests
    // that care which it was also check the request count or the first notice.
    void fetchFeatured() {
        service->startDownloadFeaturedContentForLocale(pf::Locale("de_DE"));
        waitFor("downloadCompleteForService:");
    }

    std::string feedURL() const { return server.url(kFeedPath); }

    TestEnvironment env;
    FixtureServer server;
    // Members are initialised in declaration order, and this one calls server.baseURL(), so it has
    // to stay below server.
    std::shared_ptr<TestServiceDelegate> host = std::make_shared<TestServiceDelegate>(server.baseURL());
    std::shared_ptr<AddOnService> service = std::make_shared<AddOnService>();
};

TEST_F(AddOnServiceTest, FeaturedContentIsReadInBinaryAndXMLForm) {
    for (const auto format : {pf::PropertyList::Format::Binary, pf::PropertyList::Format::XML}) {
        SCOPED_TRACE(format == pf::PropertyList::Format::Binary ? "binary" : "XML");
        // A new environment for each pass: the second format has to be downloaded again and not
        // answered from the first pass's cache, as the two requests counted below confirm.
        TestEnvironment fresh;
        host->clear();
        server.answer(kFeaturedPath, FixtureServer::Answer{.body = plistBytes(featuredConfiguration(), format)});

        service->startDownloadFeaturedContentForLocale(pf::Locale("de_DE"));
        // The run loop has not turned yet, so the start notice was given during the call itself,
        // on the calling thread.
        EXPECT_EQ(notices(), (std::vector<std::string>{"downloadStartedForService:"}));
        EXPECT_EQ(last("downloadStartedForService:").thread, std::this_thread::get_id());
        waitFor("downloadCompleteForService:");

        EXPECT_EQ(notices(), (std::vector<std::string>{"downloadStartedForService:", "service:didCompleteDownload:",
                                                       "downloadCompleteForService:"}));
        const TestServiceDelegate::Message result = last("service:didCompleteDownload:");
        EXPECT_TRUE(pf::RunLoop::isMainThread());
        EXPECT_EQ(result.thread, std::this_thread::get_id());
        EXPECT_EQ(result.service, service.get());
        ASSERT_EQ(result.arguments.size(), 1u);
        EXPECT_EQ(result.arguments[0], featuredConfiguration());
        EXPECT_EQ(result.arguments[0]["currenttime"], pf::Value(1456833600));
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, kFeaturedPath);
    // The query asks for binary output, yet the second pass is answered in XML and still has to be
    // read, so the format must be recognised from the body.
    EXPECT_EQ(requests[0].query, "langCode=de_DE&binaryOutput=1");
}

TEST_F(AddOnServiceTest, AnAnswerWithoutExpiresIsFreshForHalfAnHourAndAnsweredAtOnce) {
    fetchFeatured();
    host->clear();

    env.clock().advance(1799);
    service->startDownloadFeaturedContentForLocale(pf::Locale("de_DE"));
    // Before the call returns, on the caller's thread, without a download.
    EXPECT_EQ(notices(), (std::vector<std::string>{"service:didCompleteDownload:", "downloadCompleteForService:"}));
    EXPECT_EQ(last("service:didCompleteDownload:").arguments[0], featuredConfiguration());
    EXPECT_EQ(server.requests().size(), 1u);

    // 1799 + 1 = 1800 seconds: at exactly half an hour the answer already counts as stale.
    env.clock().advance(1);
    host->clear();
    fetchFeatured();
    EXPECT_EQ(notices().front(), "downloadStartedForService:");
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(AddOnServiceTest, TheServersExpiryDecidesHowLongAnAnswerIsFresh) {
    struct Case {
        const char* what;
        // Empty means the header holds text that is no date, not that the header is missing.
        std::optional<double> expiresIn;  // seconds from now; none: an unreadable header
        double askAgainAfter;
        bool fromCache;
    };
    const Case cases[] = {
        {"an hour ahead, asked within it", 3600, 3599, true},
        {"an hour ahead, asked after it", 3600, 3601, false},
        {"in the past", -60, 0, false},
        {"unreadable", std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEnvironment fresh;
        const std::optional<pf::Date> expiry =
            c.expiresIn ? std::optional(fresh.clock().now().dateByAddingTimeInterval(*c.expiresIn)) : std::nullopt;
        // "soon" does not parse, so the expiry stays empty and the answer is stale at once. An
        // answer with no Expires header is treated differently and gets the default lifetime.
        const std::string expires = expiry ? vbase::rfc2822Formatter().stringFromDate(*expiry) : "soon";
        server.answer(kFeedPath, FixtureServer::Answer{.body = readText(TestEnvironment::fixture("maps/news.rss")),
                                                       .headers = {{"Expires", expires}}});
        host->clear();
        service->startDownloadRSSContentForURL(feedURL());
        waitFor("downloadCompleteForService:");
        // RFC 2822 dates carry whole seconds, so this equality needs a test clock without
        // fractions.
        EXPECT_EQ(service->requestExpires(), expiry);

        fresh.clock().advance(c.askAgainAfter);
        host->clear();
        service->startDownloadRSSContentForURL(feedURL());
        // No waiting in between: a cached result is already delivered when the call returns, while
        // a download has so far only announced its start.
        EXPECT_EQ(host->count("service:didCompleteDownload:"), c.fromCache ? 1u : 0u);
        EXPECT_EQ(host->count("downloadStartedForService:"), c.fromCache ? 0u : 1u);
        // The new download has to finish within this pass, or its notices would arrive after the
        // next case has cleared the host.
        if (!c.fromCache) {
            waitFor("downloadCompleteForService:");
        }
    }
}

TEST_F(AddOnServiceTest, AllServicesShareOneCache) {
    fetchFeatured();
    auto other = std::make_shared<AddOnService>();
    // Both hosts name the same server, so the second service asks for the same address as the
    // first.
    auto otherHost = std::make_shared<TestServiceDelegate>(server.baseURL());
    other->setServiceDelegate(otherHost);

    other->startDownloadFeaturedContentForLocale(pf::Locale("de_DE"));

    EXPECT_EQ(otherHost->count("service:didCompleteDownload:"), 1u);
    EXPECT_EQ(server.requests().size(), 1u);
}

// An owner that lets its service go as soon as the result arrives.
class DroppingOwner : public vbase::AddOnServiceDelegate {
public:
    explicit DroppingOwner(std::string server) : server_(std::move(server)) {}
    std::optional<std::string> serverForService(const pf::Object&) override { return server_; }
    std::optional<std::string> pathForService(const pf::Object&) override { return "/veltrano"; }
    // Drops the owner's reference in the middle of a delivery. The service then has to keep itself
    // alive until the completion notice has gone out.
    void didCompleteDownload(const pf::Object&, const pf::Value&) override { service.reset(); }
    void downloadCompleteForService(const pf::Object& sender) override {
        // The expiry is read from the sender because the owner's own pointer is already empty by
        // now. The reference cast throws std::bad_cast if the sender is of another type.
        completedExpiry = dynamic_cast<const AddOnService&>(sender).requestExpires();
        ++completions;
    }

    std::shared_ptr<AddOnService> service;
    std::optional<pf::Date> completedExpiry;
    int completions = 0;

private:
    std::string server_;
};

TEST_F(AddOnServiceTest, AnOwnerMayLetItsServiceGoWhileAFreshAnswerIsDelivered) {
    // Fills the shared cache through the fixture's service, so the owner's service is answered
    // within its start call, the moment this test is about.
    fetchFeatured();
    auto owner = std::make_shared<DroppingOwner>(server.baseURL());
    owner->service = std::make_shared<AddOnService>();
    owner->service->setServiceDelegate(owner);
    // A marker value: a cached delivery leaves it alone, so reading 42 at completion shows that
    // the sender is still intact.
    owner->service->setRequestExpires(pf::Date(42));
    // Watches the service without holding it; a shared pointer here would hide the case being
    // tested.
    std::weak_ptr<AddOnService> watched = owner->service;

    owner->service->startDownloadFeaturedContentForLocale(pf::Locale("de_DE"));

    EXPECT_EQ(owner->completions, 1);
    EXPECT_EQ(owner->completedExpiry, pf::Date(42));
    // Nothing may go on holding the service once the call has returned.
    EXPECT_TRUE(watched.expired());
}

TEST_F(AddOnServiceTest, FailedFeaturedDownloadsAreToldAndNotCached) {
    struct Case {
        int status;
        std::string body;
        // The last case succeeds as HTTP but its body is no configuration, so the failure notice
        // carries an error whose code is 0.
        std::int64_t code;  // 0: a failure without an error
    };
    const std::string configuration = plistBytes(featuredConfiguration(), pf::PropertyList::Format::Binary);
    const Case cases[] = {
        {500, "<html>server error</html>", pf::URLError::kBadServerResponse},
        // An error status fails even when its body reads as a configuration.
        {500, configuration, pf::URLError::kBadServerResponse},
        {404, configuration, pf::URLError::kBadServerResponse},
        {200, "<html>no configuration</html>", 0},
    };
    // All passes share one environment; a failure that got cached would spoil the passes after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body.substr(0, 12));
        host->clear();
        server.answer(kFeaturedPath, FixtureServer::Answer{.status = c.status, .body = c.body});
        service->startDownloadFeaturedContentForLocale(pf::Locale("de_DE"));
        waitFor("downloadFailedForService:withError:");
        EXPECT_EQ(last("downloadFailedForService:withError:").error.code(), c.code);
        EXPECT_EQ(host->count("service:didCompleteDownload:"), 0u);
    }
    // Nothing of them was cached: a good answer is asked for again.
    host->clear();
    server.answer(kFeaturedPath, FixtureServer::Answer{.body = configuration});
    fetchFeatured();
    EXPECT_EQ(last("service:didCompleteDownload:").arguments.at(0), featuredConfiguration());

    // Nothing is expected to listen on this local port. The good answer cached just before belongs
    // to the fixture server's address, so it does not stand in for this one and the connection
    // attempt fails.
    host->setServerFor<AddOnService>("http://127.0.0.1:1");
    host->clear();
    service->startDownloadFeaturedContentForLocale(pf::Locale("de_DE"));
    waitFor("downloadFailedForService:withError:");
    EXPECT_EQ(last("downloadFailedForService:withError:").error.domain(), pf::URLError::kDomain);
}

TEST_F(AddOnServiceTest, NewsItemsArriveOnTheMainQueueAndAreCountedUnread) {
    service->startDownloadRSSContentForURL(feedURL());
    waitFor("downloadCompleteForService:");

    const TestServiceDelegate::Message result = last("service:didCompleteDownload:");
    EXPECT_EQ(result.thread, std::this_thread::get_id());
    const pf::Array* items = result.arguments[0].array();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].objectAs<vbase::RSSItem>()->title(), "Storm over the coast");
    // The feed came without an Expires header and the clock has not moved, so the expiry is now
    // plus the default lifetime.
    EXPECT_EQ(service->requestExpires(), env.clock().now().dateByAddingTimeInterval(AddOnService::kDefaultLifetime));
    EXPECT_EQ(service->unreadItemsForLink(feedURL()), 2u);
    // A feed that was never downloaded has no stored items to count, which gives 0 and not an
    // error.
    EXPECT_EQ(service->unreadItemsForLink(server.url("/other.rss")), 0u);
}

TEST_F(AddOnServiceTest, AFeedAnsweredWithAnErrorStatusFailsWithAnErrorAndStoresNothing) {
    // The body is a feed with one item, so the status alone has to cause the failure; had it been
    // stored, the unread count below would be 1.
    server.answer(kFeedPath, FixtureServer::Answer{.status = 404, .body = "<rss><channel><item/></channel></rss>"});
    service->startDownloadRSSContentForURL(feedURL());
    waitFor("downloadFailedForService:withError:");

    EXPECT_EQ(last("downloadFailedForService:withError:").error.code(), pf::URLError::kBadServerResponse);
    EXPECT_EQ(host->count("service:didCompleteDownload:"), 0u);
    EXPECT_FALSE(service->requestExpires());
    EXPECT_EQ(service->unreadItemsForLink(feedURL()), 0u);

    host->clear();
    service->startDownloadRSSContentForURL(feedURL());
    // The failure was not remembered as an answer, so the same feed is asked for again straight
    // away.
    EXPECT_EQ(host->count("downloadStartedForService:"), 1u);
    waitFor("downloadFailedForService:withError:");
}

TEST_F(AddOnServiceTest, FeedsThatGiveNoItemsOrNoAnswer) {
    server.answer("/empty.rss", FixtureServer::Answer{.body = "not a feed"});
    service->startDownloadRSSContentForURL(server.url("/empty.rss"));
    waitFor("downloadCompleteForService:");
    // A body that is no feed still completes, with an empty array of items.
    EXPECT_EQ(last("service:didCompleteDownload:").arguments[0], pf::Value(pf::Array()));

    service->startDownloadRSSContentForURL("http://127.0.0.1:1/news.rss");
    waitFor("downloadFailedForService:withError:");
    // An unreachable feed server is reported without an error, unlike an error status, which
    // brings a code.
    EXPECT_FALSE(last("downloadFailedForService:withError:").error);
}

TEST_F(AddOnServiceTest, ARedirectedFeedIsKeptUnderTheAddressAskedFor) {
    server.answer("/moved.rss", FixtureServer::Answer{.redirectTo = kFeedPath});
    service->startDownloadRSSContentForURL(server.url("/moved.rss"));
    waitFor("downloadCompleteForService:");

    // Items are filed under the link the caller gave, so the redirect's target still counts as
    // never downloaded.
    EXPECT_EQ(service->unreadItemsForLink(server.url("/moved.rss")), 2u);
    EXPECT_EQ(service->unreadItemsForLink(feedURL()), 0u);
    host->clear();
    service->startDownloadRSSContentForURL(server.url("/moved.rss"));
    EXPECT_EQ(host->count("service:didCompleteDownload:"), 1u);
    EXPECT_EQ(server.requests().size(), 2u);  // the first request and its redirect only
}

TEST_F(AddOnServiceTest, AFeedLinkIsLookedUpAsWrittenThoughTheTransportNormalisesIt) {
    // A link without a path is requested as "/", so the root has to serve the feed as well.
    server.answer("/", FixtureServer::Answer{.body = readText(TestEnvironment::fixture("maps/news.rss"))});
    // Leaves host and port, so that the scheme can be written in upper case below.
    const std::string host127 = server.baseURL().substr(std::string("http://").size());
    const std::string links[] = {
        server.baseURL() + "/a/.." + kFeedPath,  // dot segments
        "HTTP://" + host127 + kFeedPath,         // upper-case scheme
        server.baseURL(),                        // no path
    };
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        TestEnvironment fresh;
        host->clear();
        service->startDownloadRSSContentForURL(link);
        waitFor("downloadCompleteForService:");
        EXPECT_EQ(service->unreadItemsForLink(link), 2u);

        host->clear();
        service->startDownloadRSSContentForURL(link);
        EXPECT_EQ(host->count("downloadStartedForService:"), 0u);
        EXPECT_EQ(host->count("service:didCompleteDownload:"), 1u);
    }
    // One request for each of the three links; the repeats came from the cache under the link as
    // written.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(AddOnServiceTest, ReadItemsAreKeptOnceInTheReadList) {
    service->startDownloadRSSContentForURL(feedURL());
    waitFor("downloadCompleteForService:");
    const std::string guid = "https://news.example/storm#1";

    EXPECT_FALSE(service->checkWasReadGUID(guid));
    EXPECT_TRUE(service->markWasReadGUID(guid));
    env.clock().advance(10);
    // Marking again succeeds but adds no second entry and keeps the first date, ten seconds
    // earlier than now, as the stored list shows at the end.
    EXPECT_TRUE(service->markWasReadGUID(guid));

    EXPECT_TRUE(service->checkWasReadGUID(guid));
    EXPECT_EQ(service->wasReadGUIDs(), (std::vector<std::string>{guid}));
    // The feed has two items and one of them carries this guid: 2 - 1 = 1.
    EXPECT_EQ(service->unreadItemsForLink(feedURL()), 1u);
    const auto list = pf::PropertyList::readFile(*host->answers().storageURLForGUIDs);
    ASSERT_TRUE(list && list->array());
    ASSERT_EQ(list->array()->size(), 1u);
    EXPECT_EQ((*list)[0][AddOnService::kInsertDTGKey], pf::Value(env.clock().now().dateByAddingTimeInterval(-10)));
}

TEST_F(AddOnServiceTest, ClearingTheReadListRemovesWhatWasReadBeforeTheDate) {
    // With no read list stored yet there is nothing to clear, and the call says so with false.
    EXPECT_FALSE(service->clearWasReadListBeforeDate(env.clock().now()));
    service->markWasReadGUID("a");
    env.clock().advance(60);
    service->markWasReadGUID("b");
    env.clock().advance(60);
    service->markWasReadGUID("c");

    // The marks date from 0, 60 and 120 seconds and the limit is 120 - 30 = 90, so "a" and "b" go
    // and "c" stays.
    EXPECT_TRUE(service->clearWasReadListBeforeDate(env.clock().now().dateByAddingTimeInterval(-30)));
    EXPECT_EQ(service->wasReadGUIDs(), (std::vector<std::string>{"c"}));
}

TEST_F(AddOnServiceTest, WithoutAWritableReadListNothingCountsAsRead) {
    TestServiceDelegate::Answers answers = host->answers();
    // The parent folder does not exist, so the list cannot be written and the mark is refused.
    answers.storageURLForGUIDs = env.sandbox() / "missing-folder" / "guidstore.plist";
    host->setAnswers(answers);
    EXPECT_FALSE(service->markWasReadGUID("a"));
    EXPECT_FALSE(service->checkWasReadGUID("a"));

    // Now the delegate names no file at all: marking and clearing fail, and the list reads as
    // empty.
    answers.storageURLForGUIDs.reset();
    host->setAnswers(answers);
    EXPECT_FALSE(service->markWasReadGUID("a"));
    EXPECT_TRUE(service->wasReadGUIDs().empty());
    EXPECT_FALSE(service->clearWasReadListBeforeDate(env.clock().now()));
}

// A read list that does not read is kept beside itself, as it was, rather than written over by the
// next mark; the marks start empty and the notice says where the file went.
TEST_F(AddOnServiceTest, ADamagedReadListIsKeptAsideAndTheMarksStartEmpty) {
    const fs::path file = *host->answers().storageURLForGUIDs;
    const std::vector<std::string> contents = {
        "<plist version=\"1.0\"><array><dict><key>guid</key>",
        // A property list, but no list of marks.
        "<plist version=\"1.0\"><dict><key>guid</key><string>a</string></dict></plist>",
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // disk before the service reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        pf::CrashReporter::shared().clear();

        // Reading alone moves the damaged file aside; no mark has to be made first.
        EXPECT_TRUE(service->wasReadGUIDs().empty());
        const std::optional<fs::path> aside = testsupport::keptAside(file);
        ASSERT_TRUE(aside);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(readText(*aside), content);
        const auto lines = pf::CrashReporter::shared().lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("The news read marks file " + file.string() + " does not read (") != std::string::npos &&
                   line.ends_with("; kept as " + aside->filename().string());
        }));

        // The first mark starts a new list at the old path and must leave the file kept aside as
        // it was.
        EXPECT_TRUE(service->markWasReadGUID("a"));
        EXPECT_EQ(service->wasReadGUIDs(), (std::vector<std::string>{"a"}));
        EXPECT_EQ(readText(*aside), content);
        // Both files go before the next pass, so that the search for a kept file cannot find this
        // one again.
        fs::remove(*aside);
        fs::remove(file);
    }
}

TEST_F(AddOnServiceTest, FeedEntriesAreFoundOverAllSectionsInOrder) {
    const pf::Array feeds = AddOnService::searchForFeedItems(featuredConfiguration());
    ASSERT_EQ(feeds.size(), 2u);
    EXPECT_EQ(feeds[0][vbase::AddOnServiceItemTitleKey], pf::Value("Weather news"));
    EXPECT_EQ(feeds[1][vbase::AddOnServiceItemTitleKey], pf::Value("Climate"));
    // A value without the configuration's structure gives no entries and no failure.
    EXPECT_TRUE(AddOnService::searchForFeedItems(pf::Value(pf::Array())).empty());
}

TEST_F(AddOnServiceTest, ADownloadThatEndsAfterItsDelegateIsGoneTellsNobody) {
    service->startDownloadRSSContentForURL(feedURL());
    std::weak_ptr<TestServiceDelegate> gone = host;
    // This was the last strong reference, so the delegate is gone while the download is still
    // under way.
    host.reset();
    // With no host left to count notices, the expiry being set is the sign that the answer was
    // handled. The loop is then drained so that a late notice to the missing delegate would still
    // run inside the test.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return service->requestExpires().has_value(); }, 10));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(gone.expired());
}

}  // namespace
