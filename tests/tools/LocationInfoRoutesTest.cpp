/*
 * Checks the feed that describes a place together with its two nearest neighbours, by querying a
 * running feed server and searching the XML text it returns. The expected neighbours are worked
 * out here from the gazetteer by great-circle angle, not copied from an answer, so the test
 * follows changes to the place list. A second test covers the status codes for identifiers that
 * lead to no place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/net/URLSession.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/feed-server/GreatCircle.h"

namespace {

using tools::FeedServer;

class LocationInfoRoutesTest : public ::testing::Test {
protected:
    pf::URLTransferResult get(const std::string& query) {
        return pf::URLSession::shared().sendSynchronous(
            pf::URLRequest(server.baseURL() + FeedServer::kServicePath + "/LocationInfoFeed.php?" + query));
    }
    static std::string body(const pf::URLTransferResult& result) { return std::string(result.data.begin(), result.data.end()); }

    testsupport::TestEnvironment env;
    FeedServer server;
};

TEST_F(LocationInfoRoutesTest, APlaceGetsItselfAndItsTwoNearestNeighbours) {
    const auto& places = tools::Gazetteer::places();
    const tools::GazetteerPlace& berlin =
        *std::find_if(places.begin(), places.end(), [](const auto& p) { return p.name == "Berlin"; });
    std::vector<const tools::GazetteerPlace*> others;
    // Leaves Berlin out by address, not by name, which works because berlin refers to the element
    // in the gazetteer's own list.
    for (const auto& p : places)
        if (&p != &berlin) others.push_back(&p);
    // On a sphere the angle grows in step with the distance, so sorting by it puts the nearest
    // place first without a conversion to kilometres.
    std::sort(others.begin(), others.end(), [&](const auto* a, const auto* b) {
        return tools::GreatCircle::angle(berlin.latitude, berlin.longitude, a->latitude, a->longitude) <
               tools::GreatCircle::angle(berlin.latitude, berlin.longitude, b->latitude, b->longitude);
    });

    // The application's shape: "?&lid=…&lang=…".
    const auto answer = get("&lid=" + std::to_string(berlin.uid) + "&lang=de_DE");
    ASSERT_TRUE(answer.response);
    EXPECT_EQ(answer.response->statusCode(), 200);
    const std::string xml = body(answer);
    // The text is matched literally, so the order of the attributes and the four decimals of the
    // coordinates are part of the check.
    EXPECT_NE(xml.find("<city name=\"Berlin\" lat=\"52.5200\" lon=\"13.4050\" elev=\"" + std::to_string(berlin.altitude) + "\""),
              std::string::npos)
        << xml;
    // Finds an element only if the name is its first attribute.
    const auto at = [&](const std::string& element, const tools::GazetteerPlace& p) {
        return xml.find("<" + element + " name=\"" + p.name + "\"");
    };
    // The nearest neighbour appears as obs, the second nearest as mos.
    EXPECT_NE(at("obs", *others[0]), std::string::npos) << xml;
    EXPECT_NE(at("mos", *others[1]), std::string::npos) << xml;
    EXPECT_LT(xml.find("<city"), xml.find("<obs"));
}

TEST_F(LocationInfoRoutesTest, RefusesWhatNamesNoPlace) {
    struct Case {
        const char* query;
        int status;
    };
    // A readable number without a place gives 404, while a missing or unreadable one gives 400.
    // 99999999999 does not fit into 32 bits and must still be read as a number; 12x must not be
    // taken for 12.
    const Case cases[] = {{"&lid=0&lang=en_US", 404}, {"&lid=99999999999&lang=en_US", 404},
                          {"&lang=en_US", 400},       {"&lid=Berlin", 400},
                          {"&lid=12x", 400}};
    for (const Case& c : cases) {
        const auto answer = get(c.query);
        ASSERT_TRUE(answer.response) << c.query;
        EXPECT_EQ(answer.response->statusCode(), c.status) << c.query;
    }
}

}  // namespace
