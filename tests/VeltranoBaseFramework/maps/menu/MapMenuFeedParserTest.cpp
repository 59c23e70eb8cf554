/*
 * Runs the map menu parser against a local server and checks the tree of groups and layers, the
 * configuration and the reports of success and failure. Most tests go through fetch, which
 * registers the delegate, waits for the block and then drains the main loop so that both records
 * are filled. Bodies written inside a test are served at one fixed path and have to be set before
 * the fetch. The block reports off the main thread and the delegate on it. The parser is shared by
 * the fetches of one test, and its configuration lasts from one document to the next.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/XMLParser.h"
#include "tests/VeltranoBaseFramework/maps/menu/RecordingParserDelegate.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FixtureServer;
using testsupport::TestEnvironment;
using vbase::MapGroupDescriptor;
using vbase::MapMenuFeedParser;
using vbase::MapParameterDescriptor;

using RecordingDelegate = testsupport::RecordingParserDelegate<vbase::MapParserDelegate, pf::Array>;
using BlockOutcome = testsupport::ParserBlockOutcome<pf::Array>;

// These helpers unwrap top-level entries, which are pf::Value. Children in items() are shared
// pointers and are cast directly.
std::shared_ptr<MapGroupDescriptor> group(const pf::Value& entry) { return entry.objectAs<MapGroupDescriptor>(); }
std::shared_ptr<MapParameterDescriptor> layer(const pf::Value& entry) {
    return entry.objectAs<MapParameterDescriptor>();
}

class MapMenuFeedParserTest : public ::testing::Test {
protected:
    // One download with a delegate and a block; the delegate's message is posted before the
    // block runs, so draining the main queue after the block delivers it.
    void fetch(const std::string& path) {
        parser->setDelegate(delegate);
        // A test may fetch twice, and without this reset the second wait could end on the first
        // download's flag.
        block.done = false;
        parser->parseURL(server.url(path), [this](std::optional<pf::Array> result, pf::Error error) {
            block.record(std::move(result), std::move(error));
        });
        ASSERT_TRUE(block.waitUntilDone());
        pf::RunLoop::main().runUntilIdle();
    }

    // Must be called before fetch("/menu"). A later call replaces nothing already parsed, it only
    // sets the body for the next download.
    void serve(const std::string& body) { server.answer("/menu", FixtureServer::Answer{.body = body}); }

    TestEnvironment env;
    FixtureServer server{TestEnvironment::fixture("maps")};
    std::shared_ptr<MapMenuFeedParser> parser = std::make_shared<MapMenuFeedParser>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    BlockOutcome block;
};

// Groups and single layers may stand side by side at the top level, and here the layer sits
// between two groups.
TEST_F(MapMenuFeedParserTest, ReadsGroupsAndLayersInDocumentOrder) {
    fetch("/map-menu.xml");
    ASSERT_TRUE(delegate->result);
    EXPECT_TRUE(delegate->onMainThread);
    EXPECT_FALSE(block.onMainThread);
    ASSERT_TRUE(block.result);
    EXPECT_FALSE(block.error);
    EXPECT_EQ(*block.result, *delegate->result);
    const pf::Array& menu = *delegate->result;
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(group(menu[0])->groupID(), "early");
    EXPECT_EQ(group(menu[0])->iGroupType(), 3);
    // Unlike the radar group below, the first group has no icon base URL, although the
    // configuration ends up with one.
    EXPECT_FALSE(group(menu[0])->iconImgBaseURL());
    EXPECT_EQ(layer(menu[2])->paramID(), "sat_ir");
    EXPECT_EQ(group(menu[3])->groupID(), "forecast");

    const auto radar = group(menu[1]);
    ASSERT_TRUE(radar);
    EXPECT_EQ(radar->name(), "Radar");
    EXPECT_EQ(radar->iGroupType(), 1);
    EXPECT_EQ(radar->prefix(), "rad");
    EXPECT_EQ(radar->iconImg(), "radar.png");
    EXPECT_EQ(radar->desc(), "Rain radar");
    EXPECT_EQ(radar->moreInfo(), "http://help.example/radar");
    EXPECT_EQ(radar->iconImgBaseURL(), "http://icons.example/");
    ASSERT_EQ(radar->items()->size(), 2u);
    const auto nested = std::dynamic_pointer_cast<MapGroupDescriptor>(radar->items()->at(1));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->groupID(), "radar_more");
    const auto austria = std::dynamic_pointer_cast<MapParameterDescriptor>(nested->items()->at(0));
    ASSERT_TRUE(austria);
    EXPECT_EQ(austria->dateFormat(), "yyyyMMddHHmm");
    // The alias is present and holds zero, which is different from having no alias.
    EXPECT_EQ(austria->keAlias(), vbase::Number(0));
    // Optional parts that a layer lacks stay empty and are not replaced by empty objects.
    EXPECT_FALSE(austria->countryCodes());
    EXPECT_FALSE(austria->mapArea());
    EXPECT_FALSE(austria->projection());

    // The whole dictionary is compared, so an extra key would fail too. Values stay text, the
    // version included.
    const pf::Dictionary config{
        {"version", "7"}, {"backgroundBaseURL", "http://tiles.example/bg/"}, {"iconBaseURL", "http://icons.example/"}};
    EXPECT_EQ(parser->config(), config);
}

TEST_F(MapMenuFeedParserTest, ReadsALayerWithItsAreaCountriesAndProjection) {
    fetch("/map-menu.xml");
    ASSERT_TRUE(delegate->result);
    // Entry 1 is the radar group, and its first child is the layer with every optional part
    // filled.
    const auto europe =
        std::dynamic_pointer_cast<MapParameterDescriptor>(group((*delegate->result)[1])->items()->at(0));
    ASSERT_TRUE(europe);
    EXPECT_EQ(europe->paramID(), "rad_eu");
    EXPECT_EQ(europe->name(), "Europe");
    EXPECT_EQ(europe->desc(), "Radar Europe");
    EXPECT_TRUE(vbase::boolValue(europe->transparent()));
    EXPECT_EQ(europe->baseURL(), "http://maps.example/");
    EXPECT_EQ(europe->pattern(), "$dtg/$z/$x/$y.png");
    EXPECT_EQ(europe->dateFormat(), MapParameterDescriptor::kDefaultDateFormat);
    EXPECT_TRUE(europe->preview());
    EXPECT_FLOAT_EQ(europe->opacity(), 0.8f);
    EXPECT_EQ(europe->legend(), "rain");
    EXPECT_FALSE(europe->forecast());
    EXPECT_EQ(europe->keAlias(), vbase::Number(12));
    EXPECT_EQ(europe->serviceType(), 1u);
    EXPECT_EQ(europe->countryCodes(), (std::vector<std::string>{"DE", "AT"}));

    const auto& area = europe->mapArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->name(), "Central Europe");
    // Zoom limits go through intValue because a menu number may hold either text or a number.
    EXPECT_EQ(vbase::intValue(area->minZoom()), 3);
    EXPECT_EQ(vbase::intValue(area->maxZoom()), 9);
    ASSERT_EQ(area->boundingRects()->size(), 2u);
    const auto& rect = *area->boundingRects()->at(0);
    // Corners are read at single precision.
    EXPECT_EQ(rect.latitude1(), static_cast<double>(55.1f));
    // 5.5, 45.25, 17 and -10 are exact in single precision, so plain double literals match here,
    // unlike 55.1 above.
    EXPECT_EQ(rect.longitude1(), 5.5);
    EXPECT_EQ(rect.latitude2(), 45.25);
    EXPECT_EQ(rect.longitude2(), 17.0);
    EXPECT_EQ(area->boundingRects()->at(1)->longitude1(), -10.0);

    const auto& projection = europe->projection();
    ASSERT_TRUE(projection);
    // The entity reference splits the text into several pieces.
    EXPECT_EQ(projection->projectionString(), "+proj=stere & +lat_0=90");
    EXPECT_FLOAT_EQ(projection->geoPixelWidthMeter(), 1000.5f);
    EXPECT_FLOAT_EQ(projection->geoPixelHeightMeter(), 999.25f);
    EXPECT_FLOAT_EQ(projection->pixelOffsetX(), -12.5f);
    EXPECT_FLOAT_EQ(projection->pixelOffsetY(), 4.f);
    EXPECT_FLOAT_EQ(projection->velocityScale(), 0.5f);
    EXPECT_EQ(projection->pixelCountWidth(), 1100u);
    EXPECT_EQ(projection->pixelCountHeight(), 1200u);
}

// Builds one document with a layer per reading, so position i in the result belongs to cases[i]. A
// null text stands for a layer without the attribute, which reads as false.
TEST_F(MapMenuFeedParserTest, BooleanReadingsOfPreview) {
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"YES", true}, {"1", true},     {"false", false},
                                                  {"no", false},  {"0", false},  {nullptr, false}};
    std::string body = "<m>";
    for (const auto& c : cases) {
        body += c.first ? std::string(R"(<MapParameterDescriptor preview=")") + c.first + "\"/>"
                        : "<MapParameterDescriptor/>";
    }
    serve(body + "</m>");
    fetch("/menu");
    ASSERT_TRUE(delegate->result);
    // The sizes must agree before the loop, which indexes the result by case number.
    ASSERT_EQ(delegate->result->size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(layer((*delegate->result)[i])->preview(), cases[i].second)
            << (cases[i].first ? cases[i].first : "absent");
    }
}

// The stray country, area and projection come before the layer, so this also shows that they are
// not kept back and attached to the next one. The rectangle inside the layer has no area around it
// and must not create one.
TEST_F(MapMenuFeedParserTest, ElementsOutsideTheirParentHaveNoEffect) {
    serve(R"(<m><Country code="DE"/><MapArea name="a"><BoundingRect latitude1="1"/></MapArea>
             <Projection>text</Projection>
             <MapParameterDescriptor id="p"><BoundingRect latitude1="1"/></MapParameterDescriptor></m>)");
    fetch("/menu");
    ASSERT_TRUE(delegate->result);
    // Only the layer becomes an entry; the stray elements add none.
    ASSERT_EQ(delegate->result->size(), 1u);
    const auto p = layer((*delegate->result)[0]);
    EXPECT_FALSE(p->countryCodes());
    EXPECT_FALSE(p->mapArea());
    EXPECT_FALSE(p->projection());
}

// The second document has no configuration, so its group takes the icon base URL from the first
// one.
TEST_F(MapMenuFeedParserTest, ConfigurationOutlivesADocumentWithout) {
    fetch("/map-menu.xml");
    serve(R"(<m><MapGroup id="g"/></m>)");
    // A fresh recorder, since the old one still holds the result of the first document.
    delegate = std::make_shared<RecordingDelegate>();
    fetch("/menu");
    ASSERT_TRUE(delegate->result);
    EXPECT_EQ(group((*delegate->result)[0])->iconImgBaseURL(), "http://icons.example/");
    ASSERT_TRUE(parser->config());
    EXPECT_EQ(pf::Value(*parser->config())["version"].stringValue(), "7");
}

// The delegate is given just the error, while the block receives the error and the two entries
// that were already closed.
TEST_F(MapMenuFeedParserTest, CutOffMenuGivesTheEntriesClosedBeforeTheCut) {
    fetch("/map-menu-broken.xml");
    EXPECT_FALSE(delegate->result);
    EXPECT_EQ(delegate->error.domain(), pf::XMLParser::kErrorDomain);
    EXPECT_TRUE(delegate->onMainThread);
    ASSERT_TRUE(block.result);
    EXPECT_EQ(block.error.domain(), pf::XMLParser::kErrorDomain);
    ASSERT_EQ(block.result->size(), 2u);
    EXPECT_EQ(group((*block.result)[0])->groupID(), "radar");
    EXPECT_EQ(layer((*block.result)[1])->paramID(), "sat_ir");
    // The configuration read before the cut is kept even though the document failed.
    EXPECT_EQ(pf::Value(*parser->config())["version"].stringValue(), "8");
}

// The transfer itself succeeds here, so the block still gets a list, though an empty one. A failed
// transfer gives it no list at all.
TEST_F(MapMenuFeedParserTest, EmptyBodyIsAReadingError) {
    serve("");
    fetch("/menu");
    EXPECT_EQ(delegate->error.domain(), pf::XMLParser::kErrorDomain);
    ASSERT_TRUE(block.result);
    EXPECT_TRUE(block.result->empty());
}

// Does not use fetch, which builds its address from the running server. The same dead address is
// tried with a block and then without one.
TEST_F(MapMenuFeedParserTest, FailedTransferGoesToTheBlockOnlyWhenThereIsOne) {
    std::string url;
    {
        // The server ends with this scope, while the address is declared outside so that it
        // survives.
        FixtureServer gone;
        url = gone.url("/map-menu.xml");
    }
    parser->setDelegate(delegate);
    parser->parseURL(url, [this](std::optional<pf::Array> result, pf::Error error) {
        block.record(std::move(result), std::move(error));
    });
    ASSERT_TRUE(block.waitUntilDone());
    // Draining the main loop first gives the check below its meaning: a message posted to the
    // delegate would have arrived by then.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(block.result);
    EXPECT_FALSE(delegate->told);

    // Without a block the delegate is the one told, on the main thread. It can be reused because
    // the first call left it untouched.
    parser->parseURL(url);
    ASSERT_TRUE(delegate->waitUntilTold());
    EXPECT_TRUE(delegate->error);
    EXPECT_TRUE(delegate->onMainThread);
}

}  // namespace
