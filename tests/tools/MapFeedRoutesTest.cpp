/*
 * Exercises the map routes of the feed server, mostly through the application's map service, which
 * downloads menus and frame lists and reports them to a recording delegate. A test starts a
 * download, turns the main run loop until the expected message is recorded and then examines its
 * first argument. The environment's clock is set to a fixed time, because the frame lists are
 * computed from it and the expected times are derived from the same number. Status codes and help
 * pages are checked with plain HTTP requests instead, past the service.
 */
#include "tools/feed-server/MapFeedRoutes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/MapFrameListGenerator.h"
#include "tools/feed-server/MapMenuGenerator.h"

namespace {

// Messages are recorded and counted by these exact names; with a differing spelling a wait would
// simply run into its time limit.
constexpr const char* kMenuDone = "service:didFinishDownloadWithResult:";
constexpr const char* kGribDone = "service:didFinishGribMenuDownloadWithResult:";
constexpr const char* kWindow = "service:didFinishProductionDownloadWithResult:parameter:";
constexpr const char* kDicts = "service:didFinishProductionDownloadWithDicts:parameter:";

class MapFeedRoutesTest : public ::testing::Test {
protected:
    // The clock is set before a test can start a download, so the server computes its lists for
    // 10:20. The delegate's answers are read, altered in two fields and set again, which keeps the
    // remaining ones.
    MapFeedRoutesTest() {
        environment.clock().set(pf::Date(1782037200));  // 2026-06-21 10:20 UTC
        auto answers = delegate->answers();
        answers.productID = "de.orvenna.veltrano";
        answers.version = "3.0";
        delegate->setAnswers(answers);
        service->setServiceDelegate(delegate);
    }
    // The body of a destructor runs before the members are destroyed, so callbacks still queued
    // here find the service, the delegate and the server alive.
    ~MapFeedRoutesTest() override { pf::RunLoop::main().runUntilIdle(); }

    // Counts messages since the delegate was created or last cleared. To wait for a further
    // message of the same name, pass the earlier count plus one; the default returns at once if
    // one is already there.
    bool waitFor(const char* name, std::size_t count = 1) {
        return pf::RunLoop::main().runUntil([&] { return delegate->count(name) >= count; }, 15.0);
    }
    // Walks through the whole record and keeps the last match, so the latest download wins.
    // Without a match the result is an empty array.
    pf::Array lastArgument(const char* name) const {
        pf::Array found;
        for (const auto& m : delegate->messages()) {
            if (m.name == name) found = *m.arguments[0].array();
        }
        return found;
    }

    testsupport::TestEnvironment environment;
    tools::FeedServer server;
    // As the map screen answers: the map server and an empty path.
    std::shared_ptr<testsupport::TestServiceDelegate> delegate =
        std::make_shared<testsupport::TestServiceDelegate>(server.baseURL(), "");
    std::shared_ptr<vbase::MapService> service = std::make_shared<vbase::MapService>();
};

TEST_F(MapFeedRoutesTest, ServesAMenuOfRadarSatelliteAndForecastLayers) {
    service->startMapParameterMenuDownload();
    ASSERT_TRUE(waitFor(kMenuDone));
    const auto layers = vbase::MapService::ungroupParameterList(lastArgument(kMenuDone));
    std::vector<std::string> ids;
    for (const auto& layer : layers) ids.push_back(*layer->paramID());
    // Compares the sequence as well as the content: flattening the groups must give the layers in
    // the generator's order.
    EXPECT_EQ(ids, tools::MapMenuGenerator::layerIDs());
    // Radar, infrared and clouds inside the observations group, and the forecast group.
    EXPECT_EQ(vbase::MapService::filterParameterList(lastArgument(kMenuDone), 1).size(), 4u);
    const auto top = vbase::MapMenuUtilities::menuItems(lastArgument(kMenuDone));
    ASSERT_EQ(top.size(), 2u);
    auto observations = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(top[0]);
    ASSERT_TRUE(observations && observations->items());
    EXPECT_EQ(observations->iGroupType(), 3);
    std::vector<std::string> inner;
    // Entries that are plain layers fail the cast and are passed over, so just the nested groups
    // are compared.
    for (const auto& item : *observations->items()) {
        if (auto group = std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(item)) inner.push_back(group->groupID().value_or("?"));
    }
    EXPECT_EQ(inner, (std::vector<std::string>{"rad", "sat-infrared", "temperature", "clouds"}));
    EXPECT_EQ(std::dynamic_pointer_cast<vbase::MapGroupDescriptor>(top[1])->iGroupType(), 1);
    // The addresses in the menu are absolute and must point back to the server that sent it, whose
    // address is known only at run time.
    EXPECT_EQ(observations->iconImgBaseURL(), server.baseURL() + "/mapicons/");
    EXPECT_EQ(observations->moreInfo(), server.baseURL() + "/help/obs");

    const auto radar = service->parameterDescriptorForParameterID("rad_de");
    ASSERT_TRUE(radar);
    EXPECT_EQ(radar->baseURL(), server.baseURL() + "/maptiles/rad_de/");
    EXPECT_EQ(radar->legend(), server.baseURL() + "/maplegends/radar.png");
    EXPECT_EQ(radar->countryCodes(), (std::vector<std::string>{"49"}));
    ASSERT_TRUE(radar->keAlias());
    EXPECT_EQ(radar->keAlias()->integerValue(), 2);
    EXPECT_FALSE(radar->forecast());
    EXPECT_TRUE(service->parameterDescriptorForParameterID("tt_eu")->forecast());
    // Over Germany the German radar fits best of the radar family.
    const vbase::MapRect germany{{8, 48}, 4, 4};
    // The candidates are the flattened layers, and the best match for the area has to come first.
    const auto offered = vbase::MapService::filterDoubleParamsFromArray(layers, germany);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front()->paramID(), "rad_de");
    EXPECT_EQ(service->config()["backgroundBaseURL"].stringValue(), server.baseURL() + "/maptiles/background");
}

TEST_F(MapFeedRoutesTest, FrameListsFollowTheClock) {
    struct Case {
        const char* layer;
        std::size_t frames;
        double newest;
    };
    const double now = 1782037200;
    // Each newest time is the clock less a delay, rounded down to the layer's interval. For 10:20
    // the radar gives 10:18, rounded to 10:15; the satellite gives 10:10, rounded to 10:00; the
    // forecast starts from the full hour 10:00 and reaches 72 hours ahead, to 24 June 10:00.
    const Case cases[] = {
        {"rad_eu", tools::MapFrameListGenerator::kRadarFrames, std::floor((now - 120) / 300) * 300},
        {"sat_world", tools::MapFrameListGenerator::kSatelliteFrames, std::floor((now - 600) / 900) * 900},
        {"tt_eu", tools::MapFrameListGenerator::kForecastFrames, std::floor(now / 3600) * 3600 + 72 * 3600},
    };
    for (const Case& c : cases) {
        // Messages of earlier rounds stay recorded, so the wait has to ask for one more than
        // before.
        const std::size_t before = delegate->count(kDicts);
        service->startMapParameterProductionFeedDownload(c.layer);
        ASSERT_TRUE(waitFor(kDicts, before + 1)) << c.layer;
        const pf::Array frames = lastArgument(kDicts);
        ASSERT_EQ(frames.size(), c.frames) << c.layer;
        // The last frame is the newest: lists run forward in time.
        EXPECT_EQ(frames.back()[vbase::MapDTGKey].dateValue(), pf::Date(c.newest)) << c.layer;
        // The window holds at most 40 frames, fewer if the list is shorter. It is read without a
        // wait of its own, so it must have been reported by the time the full list was.
        EXPECT_EQ(lastArgument(kWindow).size(), std::min<std::size_t>(c.frames, 40)) << c.layer;
    }
}

TEST_F(MapFeedRoutesTest, ServesPressureLevelsAndTheirFrames) {
    service->startMapParameterGribMenuDownload();
    ASSERT_TRUE(waitFor(kGribDone));
    // The descriptor is looked up in the downloaded menu, so this has to follow the wait.
    const auto temperature = service->parameterGribDescriptorForParameterID("gfs_tt");
    ASSERT_TRUE(temperature);
    EXPECT_EQ(temperature->pressureLevels(), (std::vector<std::string>{"850", "700", "500", "300"}));

    service->startMapGribParameterProductionFeedDownload("gfs_tt", 500, false);
    ASSERT_TRUE(waitFor(kDicts));
    const pf::Array frames = lastArgument(kDicts);
    ASSERT_EQ(frames.size(), tools::MapFrameListGenerator::kUpperAirFrames);
    // At 10:20 the 06 UTC run is out (published four hours after its time).
    EXPECT_EQ(frames[0][vbase::MapFilenameKey].stringValue(), "gfs_tt500_2026062106.png");
    // Stored under the layer and level, so the next request is answered at once.
    delegate->clear();
    service->startMapGribParameterProductionFeedDownload("gfs_tt", 500, false);
    // The run loop does not turn between the call and this count, so the message must be sent
    // within the call itself.
    EXPECT_EQ(delegate->count(kDicts), 1u);
}

TEST_F(MapFeedRoutesTest, RefusesWhatItCannotAnswer) {
    const auto session =
        pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
    struct Case {
        std::string query;
        int status;
    };
    // An unknown layer, or a level such as 925 that the layer lacks, gives 404. A missing
    // parameter, a level that is no number and an unknown method give 400.
    const Case cases[] = {
        {"method=getParameters&language=en&locale=en_US&productid=x&version=3.0", 200},
        {"method=getDtgsForParameter&parameter=rad_eu", 200},
        {"method=getDtgsForParameter&parameter=nothing", 404},
        {"method=getDtgsForParameter", 400},
        {"method=getDtgsForGribParameter&parameter=gfs_tt&pressurelevel=850", 200},
        {"method=getDtgsForGribParameter&parameter=gfs_tt&pressurelevel=925", 404},
        {"method=getDtgsForGribParameter&parameter=gfs_tt&pressurelevel=high", 400},
        {"method=other", 400},
    };
    // The double slash is what remains when the path between server and script is empty, as it is
    // for the fixture's delegate. Both forms have to give the same statuses.
    for (const std::string& path : {std::string("//MapService.php"), std::string("/veltrano/MapService.php")}) {
        for (const Case& c : cases) {
            const auto result = session->sendSynchronous(pf::URLRequest(server.baseURL() + path + "?" + c.query));
            // A status such as 404 is still a completed transfer; an error here would mean that no
            // usable response exists to read below.
            ASSERT_FALSE(result.error) << c.query;
            EXPECT_EQ(result.response->statusCode(), c.status) << path << "?" << c.query;
        }
    }
}

TEST_F(MapFeedRoutesTest, EveryGroupHasAHelpPage) {
    const auto session =
        pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
    for (const std::string& group : tools::MapMenuGenerator::groupIDs()) {
        const auto result = session->sendSynchronous(pf::URLRequest(server.baseURL() + "/help/" + group));
        ASSERT_FALSE(result.error) << group;
        EXPECT_EQ(result.response->statusCode(), 200) << group;
        // The heading must carry the group's own identifier, so one general page for the whole
        // menu would not pass.
        EXPECT_NE(std::string(result.data.begin(), result.data.end()).find("<h1>" + group + "</h1>"), std::string::npos);
    }
    const auto unknown = session->sendSynchronous(pf::URLRequest(server.baseURL() + "/help/nothing"));
    ASSERT_FALSE(unknown.error);
    EXPECT_EQ(unknown.response->statusCode(), 404);
}

TEST_F(MapFeedRoutesTest, AnUnknownLayerIsADownloadFailure) {
    service->startMapParameterProductionFeedDownload("nothing");
    ASSERT_TRUE(waitFor("downloadFailedForService:withError:"));
    // The refusal must not also be reported as an empty frame list, which a screen could take for
    // a layer without pictures.
    EXPECT_EQ(delegate->count(kDicts), 0u);
}

}  // namespace
