/*
 * Asks a running feed server for its webcam routes over HTTP and checks the camera list around a
 * point, the key that list needs and the pictures per size. The fixture sets the clock to a fixed
 * moment, so that update times in the answers can be held against plain numbers. List requests
 * carry the key, picture requests go without it.
 */
#include "tools/feed-server/WebcamFeedRoutes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/JSON.h"
#include "platform/graphics/Image.h"
#include "platform/net/URLSession.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/Gazetteer.h"
#include "tools/feed-server/GreatCircle.h"

namespace {

using tools::FeedServer;

class WebcamFeedRoutesTest : public ::testing::Test {
protected:
    WebcamFeedRoutesTest() { env.clock().set(pf::Date(1782037200)); }

    pf::URLTransferResult get(const std::string& path, bool keyed = true) {
        pf::URLRequest request(server.baseURL() + path);
        if (keyed) request.setValue(FeedServer::kWebcamAPIKey, "X-Mashape-Key");
        return pf::URLSession::shared().sendSynchronous(request);
    }
    // Takes nearby as latitude, longitude and radius in kilometres. Failed checks here do not end
    // the test, and a missing list comes back as an empty array, just like a list without entries.
    pf::Array webcams(const std::string& nearby, int limit) {
        const auto answer = get("/webcams/list/nearby=" + nearby + "/orderby=distance/limit=" + std::to_string(limit) +
                                "?show=webcams:location,image");
        EXPECT_EQ(answer.response->statusCode(), 200);
        const auto body = pf::JSON::parse(std::span<const std::uint8_t>(answer.data.data(), answer.data.size()));
        EXPECT_TRUE(body);
        if (!body) return {};
        EXPECT_EQ((*body)["status"], pf::Value("OK"));
        const pf::Array* list = (*body)["result"]["webcams"].array();
        return list ? *list : pf::Array{};
    }

    testsupport::TestEnvironment env;
    FeedServer server;
};

TEST_F(WebcamFeedRoutesTest, TheListHoldsTheNearestPlacesInTheRadius) {
    const pf::Array near = webcams("52.520000,13.405000,50.000000", 5);
    ASSERT_GE(near.size(), 2u);
    ASSERT_LE(near.size(), 5u);
    // Below zero, so that the first camera passes the order check even at distance 0.
    double last = -1;
    bool numeric = false;
    bool textual = false;
    bool untitled = false;
    bool noUpdate = false;
    for (const pf::Value& cam : near) {
        const double lat = *cam["location"]["latitude"].numberValue();
        const double lon = *cam["location"]["longitude"].numberValue();
        // The angle times the Earth's mean radius of 6371 km gives kilometres, the unit of the
        // radius asked for.
        const double distance = 6371.0 * tools::GreatCircle::angle(52.52, 13.405, lat, lon);
        EXPECT_LE(distance, 50.0);
        EXPECT_GE(distance, last);
        last = distance;
        // The flags gather over the whole list: among five cameras at most there must be a numeric
        // id, a textual id, a null title and a null update time.
        numeric |= cam["id"].integerValue().has_value();
        textual |= cam["id"].string() != nullptr;
        untitled |= cam["title"].isNull();
        if (cam["image"]["update"].isNull()) {
            noUpdate = true;
        } else {
            const auto update = *cam["image"]["update"].integerValue();
            EXPECT_LT(update, 1782037200);
            EXPECT_GT(update, 1782037200 - 86400);
        }
    }
    EXPECT_TRUE(numeric && textual && untitled && noUpdate);
    EXPECT_EQ(webcams("52.520000,13.405000,50.000000", 1).size(), 1u);
    EXPECT_TRUE(webcams("0.000000,-30.000000,50.000000", 5).empty());  // the open Atlantic
    EXPECT_GT(webcams("52.520000,13.405000,500.000000", 100).size(), near.size());
}

TEST_F(WebcamFeedRoutesTest, TheKeyIsAskedForAndBadNumbersRefused) {
    const std::string list = "/webcams/list/nearby=52.520000,13.405000,50.000000/orderby=distance/limit=5";
    EXPECT_EQ(get(list, false).response->statusCode(), 401);
    struct Case {
        const char* path;
        int status;
    };
    // Latitude 95, radius 5000 and limit 500 are out of range, while the test above gets answers
    // for radius 500 and limit 100. A nearby part without its radius is answered as an unknown
    // address, 404, not as a bad number.
    for (const Case& c : {Case{"/webcams/list/nearby=95,13,50/orderby=distance/limit=5", 400},
                          Case{"/webcams/list/nearby=52,13,5000/orderby=distance/limit=5", 400},
                          Case{"/webcams/list/nearby=52,13,50/orderby=distance/limit=500", 400},
                          Case{"/webcams/list/nearby=52,13/orderby=distance/limit=5", 404}}) {
        EXPECT_EQ(get(c.path).response->statusCode(), c.status) << c.path;
    }
}

TEST_F(WebcamFeedRoutesTest, PicturesComePerSize) {
    const std::string berlin = "18228265";
    struct Case {
        std::string path;
        int status;
        int width;
    };
    // The last two are an id without a camera and an icon asked for as .jpg; their width 0 is not
    // compared, since the loop moves on after the status.
    const Case cases[] = {
        {"/icon/" + berlin + ".png", 200, 48},      {"/thumbnail/" + berlin + ".jpg", 200, 128},
        {"/toenail/" + berlin + ".jpg", 200, 200},  {"/preview/" + berlin + ".jpg", 200, 400},
        {"/preview/424242.jpg", 404, 0},            {"/icon/" + berlin + ".jpg", 404, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto answer = get(c.path, false);
        ASSERT_EQ(answer.response->statusCode(), c.status);
        if (c.status != 200) continue;
        const auto picture = pf::Image::decode(answer.data);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), c.width);
        // PNG files begin with the byte 0x89, so the bytes sent must agree with the extension in
        // the path.
        EXPECT_EQ(answer.data[0] == 0x89, c.path.ends_with(".png"));
    }
    EXPECT_EQ(get("/webcam/" + berlin, false).response->statusCode(), 200);
}

}  // namespace
