/*
 * Runs the GRIB menu parser against documents from a local server, or against bytes in memory, and
 * checks the menu tree, the configuration and who is told of success or failure. A recording
 * delegate and a block outcome store what arrives and on which thread. Tests therefore set the
 * delegate, start the parser, wait, and only then look at the records. With a block, both
 * receivers report on the main thread, while a failed transfer without a block reaches the
 * delegate off it.
 */
#include "VeltranoBaseFramework/maps/menu/MapGribMenuFeedParser.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/XMLParser.h"
#include "tests/VeltranoBaseFramework/maps/menu/RecordingParserDelegate.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FixtureServer;
using testsupport::TestEnvironment;
using vbase::MapGribMenuFeedParser;
using vbase::MapGroupDescriptor;
using vbase::MapParameterDescriptor;

using RecordingDelegate = testsupport::RecordingParserDelegate<vbase::MapGribParserDelegate, pf::Array>;
using BlockOutcome = testsupport::ParserBlockOutcome<pf::Array>;

// Top-level menu entries are pf::Value and are unwrapped by these two helpers. Entries inside a
// group's items() are already shared pointers, so the tests cast those with dynamic_pointer_cast
// instead.
std::shared_ptr<MapGroupDescriptor> group(const pf::Value& entry) { return entry.objectAs<MapGroupDescriptor>(); }
std::shared_ptr<MapParameterDescriptor> layer(const pf::Value& entry) {
    return entry.objectAs<MapParameterDescriptor>();
}

class MapGribMenuFeedParserTest : public ::testing::Test {
protected:
    // The block form: the parser tells the delegate, then runs the block, both on the main thread.
    void fetchWithBlock(const std::string& url) {
        parser->setDelegate(delegate);
        parser->parseURL(url, [this](std::optional<pf::Array> result, pf::Error error) {
            block.record(std::move(result), std::move(error));
        });
        // A failed ASSERT leaves only this helper, not the calling test, so the test's own checks
        // still run afterwards.
        ASSERT_TRUE(block.waitUntilDone());
        pf::RunLoop::main().runUntilIdle();
    }

    // The server lives only as long as this function, so the returned URL points at a server that
    // has already been torn down. That is how the tests get a transfer that fails.
    static std::string goneURL() {
        FixtureServer gone;
        return gone.url("/pressure-levels.xml");
    }

    // Members are built from top to bottom and destroyed in reverse, so the environment is there
    // before the server and parser and outlives them.
    TestEnvironment env;
    FixtureServer server{TestEnvironment::fixture("maps")};
    std::shared_ptr<MapGribMenuFeedParser> parser = std::make_shared<MapGribMenuFeedParser>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    BlockOutcome block;
};

// Uses the form without a block, where the delegate alone brings the menu.
TEST_F(MapGribMenuFeedParserTest, ReadsGroupsLayersAndLevelsAsWritten) {
    parser->setDelegate(delegate);
    parser->parseURL(server.url("/pressure-levels.xml"));
    ASSERT_TRUE(delegate->waitUntilTold());
    EXPECT_TRUE(delegate->onMainThread);
    ASSERT_TRUE(delegate->result);
    const pf::Array& menu = *delegate->result;
    ASSERT_EQ(menu.size(), 3u);
    // The first entry has no icon base URL, although the configuration checked at the end holds
    // one and the second entry carries it.
    EXPECT_FALSE(group(menu[0])->iconImgBaseURL());

    const auto air = group(menu[1]);
    ASSERT_TRUE(air);
    EXPECT_FALSE(air->groupID());
    EXPECT_EQ(air->name(), "Upper air");
    EXPECT_EQ(air->iGroupType(), 2);
    EXPECT_EQ(air->prefix(), "gfs");
    EXPECT_EQ(air->iconImg(), "air.png");
    EXPECT_EQ(air->desc(), "Upper-air fields");
    EXPECT_EQ(air->moreInfo(), "http://help.example/air");
    EXPECT_EQ(air->iconImgBaseURL(), "http://icons.example/grib/");
    ASSERT_EQ(air->items()->size(), 2u);
    // The cast gives null if the second entry is not a group, so it is asserted before the nested
    // list is opened.
    const auto wind = std::dynamic_pointer_cast<MapGroupDescriptor>(air->items()->at(1));
    ASSERT_TRUE(wind);
    EXPECT_EQ(std::dynamic_pointer_cast<MapParameterDescriptor>(wind->items()->at(0))->paramID(), "gfs_ff");

    const auto temperature = std::dynamic_pointer_cast<MapParameterDescriptor>(air->items()->at(0));
    ASSERT_TRUE(temperature);
    EXPECT_EQ(temperature->paramID(), "gfs_tt");
    EXPECT_EQ(temperature->desc(), "Air temperature");
    EXPECT_TRUE(vbase::boolValue(temperature->transparent()));
    EXPECT_EQ(temperature->baseURL(), "http://maps.example/grib/");
    EXPECT_EQ(temperature->pattern(), "$dtg/$filename");
    EXPECT_EQ(temperature->dateFormat(), "yyyyMMddHH");
    EXPECT_TRUE(temperature->preview());
    EXPECT_FLOAT_EQ(temperature->opacity(), 0.7f);
    EXPECT_EQ(temperature->legend(), "temp");
    EXPECT_TRUE(temperature->forecast());
    // This feed gives no globe alias, service type or countries.
    EXPECT_FALSE(temperature->keAlias());
    EXPECT_EQ(temperature->serviceType(), 0u);
    // Level text is kept exactly as it stands between the tags: the first level still has its line
    // breaks, so 850 is not trimmed.
    EXPECT_EQ(temperature->pressureLevels(), (std::vector<std::string>{"\n850\n", "500"}));
    ASSERT_TRUE(temperature->mapArea());
    EXPECT_EQ(temperature->mapArea()->name(), "World");
    ASSERT_EQ(temperature->mapArea()->boundingRects()->size(), 1u);
    // Corners pass through single precision. 85.1 has no exact binary form, so comparing with the
    // double literal 85.1 would fail.
    EXPECT_EQ(temperature->mapArea()->boundingRects()->at(0)->latitude1(), static_cast<double>(85.1f));

    const auto humidity = layer(menu[2]);
    ASSERT_TRUE(humidity);
    // The default format is expected here, while the temperature layer above has a format of its
    // own.
    EXPECT_EQ(humidity->dateFormat(), MapParameterDescriptor::kDefaultDateFormat);
    EXPECT_EQ(humidity->pressureLevels(), (std::vector<std::string>{"700"}));
    EXPECT_FALSE(humidity->mapArea());

    const pf::Dictionary config{{"version", "2"}, {"iconBaseURL", "http://icons.example/grib/"}};
    EXPECT_EQ(parser->config(), config);
}

TEST_F(MapGribMenuFeedParserTest, BlockAndDelegateHearOnTheMainThread) {
    fetchWithBlock(server.url("/pressure-levels.xml"));
    EXPECT_TRUE(block.onMainThread);
    EXPECT_FALSE(block.error);
    ASSERT_TRUE(block.result);
    EXPECT_EQ(block.result->size(), 3u);
    ASSERT_TRUE(delegate->result);
    EXPECT_EQ(*delegate->result, *block.result);
    EXPECT_TRUE(delegate->onMainThread);
}

// The two receivers differ on a broken document: the delegate gets just the error, while the block
// gets the error together with the entries finished before it.
TEST_F(MapGribMenuFeedParserTest, BrokenMenuGivesTheBlockTheEntriesBeforeTheBreak) {
    fetchWithBlock(server.url("/pressure-levels-broken.xml"));
    EXPECT_EQ(delegate->error.domain(), pf::XMLParser::kErrorDomain);
    EXPECT_FALSE(delegate->result);
    ASSERT_TRUE(block.result);
    EXPECT_EQ(block.error.domain(), pf::XMLParser::kErrorDomain);
    ASSERT_EQ(block.result->size(), 1u);
    EXPECT_EQ(layer((*block.result)[0])->paramID(), "gfs_rh");
}

TEST_F(MapGribMenuFeedParserTest, FailedTransferIsToldWhereTheFormSays) {
    // Block form: delegate and block on the main thread.
    fetchWithBlock(goneURL());
    EXPECT_FALSE(block.result);
    EXPECT_TRUE(block.error);
    EXPECT_TRUE(delegate->error);
    EXPECT_TRUE(delegate->onMainThread);

    // Delegate form: at once on the download's thread.
    delegate = std::make_shared<RecordingDelegate>();
    // The new delegate has to be registered again, because the parser was last given the old one.
    // Starting with an empty recorder means that what it holds comes from this call alone.
    parser->setDelegate(delegate);
    parser->parseURL(goneURL());
    ASSERT_TRUE(delegate->waitUntilTold());
    EXPECT_TRUE(delegate->error);
    EXPECT_FALSE(delegate->onMainThread);
}

TEST_F(MapGribMenuFeedParserTest, BytesAreReadLikeADownload) {
    // readToEnd serves two checks: parseData returns no error, and the delegate receives a result.
    struct Case {
        std::string body;
        bool readToEnd;
        std::size_t entries;
    };
    // In the last case the layer sits in a group that is never closed, so neither counts as an
    // entry and the list stays empty. The first case leaves one entry and the second expects none
    // from the same parser, so entries must not carry over between documents.
    const Case cases[] = {
        {"<m><MapParameterDescriptor id=\"a\"/><Level>9</Level></m>", true, 1},
        {"<m></m>", true, 0},
        {"", false, 0},
        {"<m><MapGroup><MapParameterDescriptor id=\"a\"/>", false, 0},
    };
    for (const Case& c : cases) {
        delegate = std::make_shared<RecordingDelegate>();
        parser->setDelegate(delegate);
        const pf::Error error = parser->parseData(pf::Data(c.body.begin(), c.body.end()));
        EXPECT_EQ(!error, c.readToEnd) << c.body;
        // The parser's own list can be read as soon as parseData returns, but the delegate's
        // record is checked only after the main loop has been drained.
        EXPECT_EQ(parser->fullContentArray().size(), c.entries) << c.body;
        pf::RunLoop::main().runUntilIdle();
        // Exactly one report per document, whether it was read to the end or not. The count works
        // because each case starts with a fresh delegate.
        EXPECT_EQ(delegate->reports, 1) << c.body;
        EXPECT_EQ(delegate->result.has_value(), c.readToEnd) << c.body;
    }
}

}  // namespace
