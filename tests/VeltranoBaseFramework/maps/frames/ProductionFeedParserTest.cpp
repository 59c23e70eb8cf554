/*
 * Downloads production feeds through ProductionFeedParser and checks what its two receivers, a
 * delegate and a block, are told. FixtureServer serves either the maps fixtures or an answer set
 * by the test; fetch starts the download and spins the main run loop until both receivers have
 * been told, and the tests then read the recorded outcomes. The two can differ: a feed without a
 * parameter fails the delegate but gives the block a result, and a malformed feed gives the block
 * a partial result together with the error.
 */
#include "VeltranoBaseFramework/maps/frames/ProductionFeedParser.h"

#include <gtest/gtest.h>

#include <mutex>

#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/XMLParser.h"
#include "tests/VeltranoBaseFramework/maps/menu/RecordingParserDelegate.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FixtureServer;
using testsupport::TestEnvironment;
using vbase::ProductionFeedParser;

// A failed transfer is told on the download's thread, everything else on the main thread.
using RecordingDelegate = testsupport::RecordingParserDelegate<vbase::ProductionParserDelegate, pf::Dictionary>;
using BlockOutcome = testsupport::ParserBlockOutcome<pf::Dictionary>;

pf::Value date(double secondsSince1970) { return pf::Value(pf::Date(secondsSince1970)); }

// The members are made in the order of their declaration, so env is set up before the server and
// the receivers and torn down after them.
class ProductionFeedParserTest : public ::testing::Test {
protected:
    // Runs one download with both a delegate and a block and waits for both.
    void fetch(const std::string& path) { fetchURL(server.url(path)); }

    // Either receiver may be told last, so both are waited for. An assertion that fails in here
    // only leaves this helper; the test that called it runs on.
    void fetchURL(const std::string& url) {
        auto parser = std::make_shared<ProductionFeedParser>();
        parser->setDelegate(delegate);
        parser->parseURL(url, [this](std::optional<pf::Dictionary> result, pf::Error error) {
            block.record(std::move(result), std::move(error));
        });
        ASSERT_TRUE(pf::RunLoop::main().runUntil(
            [this] {
                // Both mutexes are held while polling, because an outcome may be recorded on
                // another thread at the same moment.
                const std::lock_guard lock(block.mutex);
                const std::lock_guard told(delegate->mutex);
                return block.done && delegate->told;
            },
            15.0));
    }

    TestEnvironment env;
    FixtureServer server{TestEnvironment::fixture("maps")};
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    BlockOutcome block;
};

TEST_F(ProductionFeedParserTest, ReadsFramesInDocumentOrder) {
    fetch("/frame-list.xml");
    ASSERT_TRUE(delegate->result);
    EXPECT_TRUE(delegate->onMainThread);
    const pf::Dictionary entry1{{vbase::MapDTGKey, date(1709640000)},
                                {vbase::MapMTimeKey, date(1709642400)},
                                {vbase::MapFilenameKey, "gfs_tt500_1200.png"}};
    // 15:00 at +0200 is 13:00 UTC.
    const pf::Dictionary entry2{{vbase::MapDTGKey, date(1709643600)}, {vbase::MapMTimeKey, date(1709642460)}};
    // Three times stand in the timestamps but only two entries in the mtimes, so the arrays can't
    // be paired by index; each entry carries its own dtg for that. The second entry has no
    // filename key.
    const pf::Dictionary expected{
        {vbase::MapParameterKey, "gfs_tt500"},
        {vbase::MapPressurelevelKey, "500"},
        {vbase::MapParserDTGKey, pf::Array{date(1709640000), date(1709643600), date(1709661600)}},
        {vbase::MapParserMTimeKey, pf::Array{entry1, entry2}},
    };
    EXPECT_EQ(pf::Value(*delegate->result), pf::Value(expected));
    ASSERT_TRUE(block.result);
    EXPECT_EQ(pf::Value(*block.result), pf::Value(expected));
    EXPECT_FALSE(block.error);
}

// Readers elsewhere (cached lists, the map screens) depend on these exact texts.
TEST(MapFrameListKeysTest, KeysKeepTheirTexts) {
    EXPECT_STREQ(vbase::MapParameterKey, "parameter");
    // The constant speaks of a pressure level, but its text is "height", the same word as the
    // feed's attribute.
    EXPECT_STREQ(vbase::MapPressurelevelKey, "height");
    EXPECT_STREQ(vbase::MapParserDTGKey, "timestamps");
    EXPECT_STREQ(vbase::MapParserMTimeKey, "mtimes");
    EXPECT_STREQ(vbase::MapDTGKey, "dtg");
    EXPECT_STREQ(vbase::MapMTimeKey, "mtime");
    EXPECT_STREQ(vbase::MapFilenameKey, "filename");
}

// The parameter in the result is the attribute with the height appended: "P" and "500" give
// "P500", and a height alone gives "850". The height also stands under its own key, which has no
// text if the attribute is missing.
TEST_F(ProductionFeedParserTest, FeedElementForms) {
    struct Case {
        const char* element;
        std::optional<std::string> parameter;
        std::optional<std::string> height;
    };
    const Case cases[] = {
        {R"(<MapParameterProductionFeed parameter="P"/>)", "P", std::nullopt},
        {R"(<MapParameterProductionFeed parameter="P" height="500"/>)", "P500", "500"},
        {R"(<MapParameterProductionFeed height="850"/>)", "850", "850"},
    };
    for (const auto& c : cases) {
        server.answer("/feed", FixtureServer::Answer{.body = std::string("<r>") + c.element + "</r>"});
        // A fresh delegate and a cleared done flag are needed in each round; otherwise the wait
        // would end at once on the outcome of the round before.
        delegate = std::make_shared<RecordingDelegate>();
        block.done = false;
        fetch("/feed");
        ASSERT_TRUE(delegate->result) << c.element;
        const pf::Value result(*delegate->result);
        EXPECT_EQ(result[vbase::MapParameterKey].stringValue(), c.parameter) << c.element;
        EXPECT_EQ(result[vbase::MapPressurelevelKey].stringValue(), c.height) << c.element;
        // A complete feed without Time elements still gives both lists, empty but present.
        EXPECT_EQ(result[vbase::MapParserDTGKey], pf::Value(pf::Array{}));
        EXPECT_EQ(result[vbase::MapParserMTimeKey], pf::Value(pf::Array{}));
    }
}

TEST_F(ProductionFeedParserTest, MissingParameterFailsTheDelegateButNotTheBlock) {
    server.answer("/feed",
                  FixtureServer::Answer{.body = R"(<r><Time dtg="2024-03-05T12:00:00+0000" mtime="x"/></r>)"});
    fetch("/feed");
    EXPECT_EQ(delegate->error.domain(), ProductionFeedParser::kErrorDomain);
    EXPECT_EQ(delegate->error.code(), ProductionFeedParser::kParameterNotSetError);
    EXPECT_EQ(pf::Value(delegate->error.userInfo())[ProductionFeedParser::kReasonKey].stringValue(),
              "Parameter value not set");
    EXPECT_TRUE(delegate->onMainThread);
    ASSERT_TRUE(block.result);
    EXPECT_FALSE(block.error);
    // The Time element has a readable dtg but "x" as its mtime: 12:00 UTC goes into the timestamps
    // as 1709640000, while the mtimes get no entry.
    const pf::Dictionary expected{{vbase::MapParserDTGKey, pf::Array{date(1709640000)}},
                                  {vbase::MapParserMTimeKey, pf::Array{}}};
    EXPECT_EQ(pf::Value(*block.result), pf::Value(expected));
}

TEST_F(ProductionFeedParserTest, MalformedListKeepsWhatCameBeforeTheBreak) {
    fetch("/frame-list-broken.xml");
    EXPECT_EQ(delegate->error.domain(), pf::XMLParser::kErrorDomain);
    EXPECT_TRUE(delegate->onMainThread);
    ASSERT_TRUE(block.result);
    EXPECT_EQ(block.error.domain(), pf::XMLParser::kErrorDomain);
    // Only the parameter is there: both time lists are missing altogether, where a complete feed
    // without times would give empty ones.
    EXPECT_EQ(pf::Value(*block.result), pf::Value(pf::Dictionary{{vbase::MapParameterKey, "rad_eu"}}));
}

TEST_F(ProductionFeedParserTest, NotXMLAtAllIsAReadingError) {
    server.answer("/feed", FixtureServer::Answer{.body = ""});
    fetch("/feed");
    EXPECT_EQ(delegate->error.domain(), pf::XMLParser::kErrorDomain);
    // The block still gets a dictionary, so having a result does not by itself mean that the feed
    // could be read; the error has to be looked at too.
    ASSERT_TRUE(block.result);
    EXPECT_TRUE(block.result->empty());
    EXPECT_EQ(block.error.domain(), pf::XMLParser::kErrorDomain);
}

TEST_F(ProductionFeedParserTest, FailedTransferGivesNoResult) {
    std::string url;
    {
        // The server lives only in this inner scope, so the address is well formed but has nobody
        // behind it by the time of the fetch.
        FixtureServer gone;
        url = gone.url("/frame-list.xml");
    }
    fetchURL(url);
    EXPECT_TRUE(delegate->error);
    EXPECT_FALSE(delegate->result);
    EXPECT_FALSE(delegate->onMainThread);
    EXPECT_FALSE(block.result);
    EXPECT_EQ(block.error, delegate->error);
}

}  // namespace
