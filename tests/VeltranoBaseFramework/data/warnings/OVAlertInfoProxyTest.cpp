/*
 * Runs the warn-type text proxy against a local server and checks its downloads, its archive on
 * disk and its answers to descriptors. Creating a proxy reads the archive for its language and
 * locale; if that is missing, too old or unreadable, a download starts in the background, provided
 * a delegate names a server. configForDescriptor() looks up type and level in the current list and
 * starts a download when nothing matches. The tests wait for downloadInProgress() to fall before
 * they read a new list, and count requests at the server to tell an archived answer from a fetched
 * one.
 */
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"

namespace {

using testsupport::FixtureServer;
using testsupport::TestEnvironment;
using vbase::Number;
using vbase::OVAlertDescriptor;
using vbase::OVAlertInfoProxy;

constexpr const char* kFeedPath = "/service/AlertInfoFeed.php";
constexpr double kDay = 86400;

std::string fixtureText(const std::string& name) {
    std::ifstream in(TestEnvironment::fixture("alerts/" + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a document with a single warn type 7, level 2, a pair the warn-types.xml fixture does not
// contain. A test can thus recognise the new list by its title or its size.
std::string warnTypeFeed(const std::string& title) {
    return R"(<WarnDescriptors><WarnDescriptor predictand_id="7" level="2" title=")" + title +
           R"(" extendedTitle="Storm, level 2">Gusts.</WarnDescriptor></WarnDescriptors>)";
}

// Neither texts nor a delegate are set; a test attaches the proxy itself when it wants to read
// texts.
std::shared_ptr<OVAlertDescriptor> warning(int type, int severity) {
    auto alert = std::make_shared<OVAlertDescriptor>();
    alert->setType(Number(type));
    alert->setSeverity(Number(severity));
    return alert;
}

class OVAlertInfoProxyTest : public ::testing::Test {
protected:
    void SetUp() override { server.answer(kFeedPath, FixtureServer::Answer{.body = fixtureText("warn-types.xml")}); }

    std::shared_ptr<OVAlertInfoProxy> makeProxy(const std::string& language = "en",
                                                const std::string& locale = "en_US") {
        return std::make_shared<OVAlertInfoProxy>(language, locale, delegate);
    }

    // Downloads end on the URL session's queue; the flag falls after the list and archive are in place.
    static void waitForDownload(const OVAlertInfoProxy& proxy) {
        // Runs the main loop for at most 15 seconds. A fatal assertion in a helper leaves just the
        // helper, so after a timeout the calling test still goes on.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !proxy.downloadInProgress(); }, 15.0));
    }

    std::size_t feedRequests() const {
        std::size_t count = 0;
        // The comparison yields 0 or 1, so requests to other paths add nothing.
        for (const auto& request : server.requests()) count += request.path == kFeedPath;
        return count;
    }

    // The declaration order counts: the delegate needs the server's base URL, so the server must
    // exist first, and the environment is destroyed after both.
    TestEnvironment env;
    FixtureServer server;
    std::shared_ptr<testsupport::TestServiceDelegate> delegate =
        std::make_shared<testsupport::TestServiceDelegate>(server.baseURL());
};

TEST_F(OVAlertInfoProxyTest, DownloadsWithoutArchiveAndKeepsTheListAsArchive) {
    const auto proxy = makeProxy();
    // No archive exists yet, so the constructor alone has started the download.
    EXPECT_TRUE(proxy->downloadInProgress());
    waitForDownload(*proxy);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, kFeedPath);
    EXPECT_EQ(server.requests()[0].query, "language=en&locale=en_US");
    EXPECT_EQ(delegate->count("serverForService:"), 1u);

    const auto types = proxy->currentDescriptors();
    ASSERT_TRUE(types);
    EXPECT_EQ(types->size(), 4u);
    // The file name joins language and locale with an X.
    const auto archive = env.sandbox() / "Documents" / "AlertDescriptors_enXen_US.plist";
    EXPECT_EQ(OVAlertInfoProxy::archivePath("en", "en_US"), archive);
    ASSERT_TRUE(std::filesystem::exists(archive));

    // A second proxy of the same language reads the archive and asks nothing.
    const auto again = makeProxy();
    // Checked without waiting: the archived list is in place as soon as the constructor returns.
    EXPECT_FALSE(again->downloadInProgress());
    ASSERT_TRUE(again->currentDescriptors());
    EXPECT_EQ(again->currentDescriptors()->size(), 4u);
    EXPECT_EQ((*again->currentDescriptors())[0]->title(), "Wind gusts");
    EXPECT_EQ(feedRequests(), 1u);
}

TEST_F(OVAlertInfoProxyTest, ArchiveIsRenewedWhenMoreThanSevenDaysOld) {
    waitForDownload(*makeProxy());
    const auto archive = OVAlertInfoProxy::archivePath("en", "en_US");
    // With a one-entry answer on the server, the list size shows the source: 4 entries come from
    // the archive, 1 from a new download.
    server.answer(kFeedPath, FixtureServer::Answer{.body = warnTypeFeed("Renewed")});
    const pf::FileManager& files = pf::FileManager::defaultManager();

    // A false result is the success case here. Six days is still within the limit.
    ASSERT_FALSE(files.setCreationDate(archive, pf::Date::now().dateByAddingTimeInterval(-6 * kDay)));
    const auto young = makeProxy();
    EXPECT_FALSE(young->downloadInProgress());
    EXPECT_EQ(young->currentDescriptors()->size(), 4u);

    // One second past seven days is enough to expire the archive, and its old list is not offered
    // while the new one loads.
    ASSERT_FALSE(files.setCreationDate(archive, pf::Date::now().dateByAddingTimeInterval(-7 * kDay - 1)));
    const auto old = makeProxy();
    EXPECT_FALSE(old->currentDescriptors());
    waitForDownload(*old);
    ASSERT_TRUE(old->currentDescriptors());
    ASSERT_EQ(old->currentDescriptors()->size(), 1u);
    EXPECT_EQ((*old->currentDescriptors())[0]->title(), "Renewed");
    // The rewritten archive starts its 7 days anew.
    const auto attributes = files.attributesOfItem(archive);
    ASSERT_TRUE(attributes);
    // Exact equality requires a clock that stands still between the writing of the archive and
    // this check.
    EXPECT_EQ(attributes->creationDate, pf::Date::now());
}

TEST_F(OVAlertInfoProxyTest, TextsComeFromTheLastWarnTypeOfTheSameTypeAndLevel) {
    const auto proxy = makeProxy();
    waitForDownload(*proxy);
    auto alert = warning(7, 3);
    alert->setDelegate(proxy);
    // The first getter fetches the configuration through the proxy and stores its texts; the
    // getters for the extended title and the alert text then find theirs filled.
    EXPECT_EQ(alert->title(), "Severe storm");
    EXPECT_EQ(alert->extendedTitle(), "Severe storm, level 3");
    EXPECT_EQ(alert->alertText(), "\n    Gusts over 100 km/h.\n  ");
    // The proxy's dictionary has no imageSrc key, as the full comparison below shows.
    EXPECT_EQ(alert->imageSrc(), std::nullopt);
    const pf::Dictionary expected{{"severity", 3},
                                  {"type", 7},
                                  {"title", "Severe storm"},
                                  {"extendedTitle", "Severe storm, level 3"},
                                  {"description", "\n    Gusts over 100 km/h.\n  "}};
    EXPECT_EQ(pf::Value(proxy->configForDescriptor(*alert)), pf::Value(expected));
}

TEST_F(OVAlertInfoProxyTest, UnknownTypeAndLevelStartsAnotherDownload) {
    const auto proxy = makeProxy();
    waitForDownload(*proxy);
    // The answer waits for the gate, so the download is still running when the text is read.
    testsupport::Gate gate;
    server.answerOnceOpen(kFeedPath, FixtureServer::Answer{.body = warnTypeFeed("Storm")}, gate);
    auto alert = warning(7, 2);
    alert->setDelegate(proxy);
    // The lookup for type 7, level 2 fails, which starts the download and returns without waiting
    // for it.
    EXPECT_EQ(alert->title(), std::nullopt);
    EXPECT_TRUE(proxy->downloadInProgress());
    // While it runs, no second download starts.
    EXPECT_EQ(alert->alertText(), std::nullopt);
    gate.open();
    waitForDownload(*proxy);
    // One request came from the constructor and one from the two failed lookups together.
    EXPECT_EQ(feedRequests(), 2u);
    // The text stayed empty, so the getter asks again and now finds the pair in the new list.
    EXPECT_EQ(alert->title(), "Storm");
}

TEST_F(OVAlertInfoProxyTest, FailedDownloadsChangeNothing) {
    const auto proxy = makeProxy();
    waitForDownload(*proxy);
    const auto archive = OVAlertInfoProxy::archivePath("en", "en_US");
    const auto before = pf::FileManager::defaultManager().readFile(archive);
    struct Failure {
        const char* what;
        FixtureServer::Answer answer;
    };
    // The cut-off answer holds a well-formed document, so it is the announced length of 1000 that
    // makes it a failure. Judged by its content alone, it would replace the list with an empty
    // one.
    const Failure failures[] = {
        {"error page", {.status = 500, .body = "<html><body>Internal error</body></html>", .contentType = "text/html"}},
        {"cut off", {.body = "<WarnDescriptors/>", .announcedLength = 1000}},
        {"empty body", {.body = ""}},
        {"plain text", {.body = "Service unavailable"}},
    };
    for (const auto& failure : failures) {
        server.answer(kFeedPath, failure.answer);
        const std::size_t asked = feedRequests();
        // The list has no entry for type 1, level 1, so this call serves to start a download; its
        // result is not needed.
        proxy->configForDescriptor(*warning(1, 1));
        waitForDownload(*proxy);
        EXPECT_EQ(feedRequests(), asked + 1) << failure.what;
        ASSERT_TRUE(proxy->currentDescriptors());
        EXPECT_EQ(proxy->currentDescriptors()->size(), 4u) << failure.what;
        EXPECT_EQ(pf::FileManager::defaultManager().readFile(archive), before) << failure.what;
    }
}

TEST_F(OVAlertInfoProxyTest, DocumentWithoutWarnTypesIsKeptAndArchived) {
    const auto proxy = makeProxy();
    waitForDownload(*proxy);
    server.answer(kFeedPath, FixtureServer::Answer{.body = "<WarnDescriptors/>"});
    // Here the empty list does replace the four entries, because a complete document without warn
    // types is a valid answer.
    proxy->configForDescriptor(*warning(1, 1));
    waitForDownload(*proxy);
    ASSERT_TRUE(proxy->currentDescriptors());
    EXPECT_TRUE(proxy->currentDescriptors()->empty());
    // An archived empty list counts as present, so this proxy does not download and the request
    // count stays at 2.
    const auto reread = makeProxy();
    ASSERT_TRUE(reread->currentDescriptors());
    EXPECT_TRUE(reread->currentDescriptors()->empty());
    EXPECT_EQ(feedRequests(), 2u);
}

TEST_F(OVAlertInfoProxyTest, UnreadableArchiveCountsAsNone) {
    const auto archive = OVAlertInfoProxy::archivePath("en", "en_US");
    // The stream below does not create missing directories; without this step it could fail to
    // open and leave no file to test.
    std::filesystem::create_directories(archive.parent_path());
    std::ofstream(archive) << "not an archive";
    const auto proxy = makeProxy();
    EXPECT_FALSE(proxy->currentDescriptors());
    waitForDownload(*proxy);
    EXPECT_EQ(feedRequests(), 1u);
    ASSERT_TRUE(proxy->currentDescriptors());
    EXPECT_EQ(proxy->currentDescriptors()->size(), 4u);
    // The download wrote a readable archive over it.
    EXPECT_EQ(makeProxy()->currentDescriptors()->size(), 4u);
    // The proxy made in the check above read the archive, so the count is still the one request of
    // the first proxy.
    EXPECT_EQ(feedRequests(), 1u);
}

TEST_F(OVAlertInfoProxyTest, NoDelegateOrNoServerMeansNoDownload) {
    // Without a delegate there is no host to ask, so the list stays unset and no download begins.
    const auto alone = std::make_shared<OVAlertInfoProxy>("en", "en_US");
    EXPECT_FALSE(alone->currentDescriptors());
    EXPECT_FALSE(alone->downloadInProgress());

    // A delegate that names no server for the proxy has the same effect, and nothing reaches the
    // server.
    delegate->setServerFor<OVAlertInfoProxy>(std::nullopt);
    const auto unanswered = makeProxy();
    EXPECT_FALSE(unanswered->downloadInProgress());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(OVAlertInfoProxyTest, LanguageAndLocaleReachTheFileNameOnlyAsSafeCharacters) {
    EXPECT_EQ(OVAlertInfoProxy::archivePath("de", "de_DE-x").filename(), "AlertDescriptors_deXde_DE-x.plist");
    // The five characters of ../.. become five underscores, which with the one ending the prefix
    // makes six in a row. The slash and the space in the locale are replaced as well.
    EXPECT_EQ(OVAlertInfoProxy::archivePath("../..", "a/b c").filename(), "AlertDescriptors______Xa_b_c.plist");
    // The query carries them percent-encoded.
    const auto proxy = makeProxy("en&x=1", "en US");
    waitForDownload(*proxy);
    ASSERT_EQ(server.requests().size(), 1u);
    // The space is written as a plus sign, the ampersand and the equals sign as %26 and %3D, so
    // the language value does not split into a second parameter.
    EXPECT_EQ(server.requests()[0].query, "language=en%26x%3D1&locale=en+US");
    EXPECT_TRUE(std::filesystem::exists(env.sandbox() / "Documents" / "AlertDescriptors_en_x_1Xen_US.plist"));
}

}  // namespace
