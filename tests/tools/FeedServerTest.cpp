#include "tools/feed-server/FeedServer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/URLSession.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/FeedDocument.h"
#include "tools/feed-server/WeatherFeedGenerator.h"

namespace {

class FeedServerTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
    tools::FeedServer server;
    // Goes before the server, so no idle connection keeps the server waiting at its stop.
    std::shared_ptr<pf::URLSession> session =
        pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());

    // The address the weather service builds from the host's server and path.
    std::string weatherFeedURL(const std::string& query) const {
        return server.baseURL() + tools::FeedServer::kServicePath + "/WeatherServiceFeed.php?" + query;
    }
    static std::string text(const pf::Data& data) { return std::string(data.begin(), data.end()); }
};

TEST_F(FeedServerTest, AnswersItsPlaceholderAndHealthAndNothingElse) {
    EXPECT_EQ(server.baseURL(), "http://127.0.0.1:" + std::to_string(server.port()));

    struct Case {
        std::string path;
        int status;
        std::string firstLine;
    };
    const std::vector<Case> cases = {
        {"/", 200, "Veltrano feed server"},
        {"/health", 200, "ok"},
        {"/premium.xml", 404, "not found"},
    };
    for (const Case& c : cases) {
        const auto result = session->sendSynchronous(pf::URLRequest(server.baseURL() + c.path));
        ASSERT_FALSE(result.error) << c.path << ": " << result.error.description();
        EXPECT_EQ(result.response->statusCode(), c.status) << c.path;
        const std::string body(result.data.begin(), result.data.end());
        EXPECT_EQ(body.substr(0, body.find('\n')), c.firstLine) << c.path;
    }
}

TEST_F(FeedServerTest, ServesTheWeatherFeedForTheClockOfTheEnvironment) {
    using tools::WeatherFeedGenerator;
    environment.clock().set(pf::Date(1782037200));  // 2026-06-21 10:20 UTC
    struct Case {
        std::string query;
        WeatherFeedGenerator::Request request;
    };
    const std::vector<Case> cases = {
        {"format=xml&lid=18228265&mode=premium", {"18228265", WeatherFeedGenerator::Module::Premium, {}, {}}},
        {"format=xml&lid=1234&mode=observation", {"1234", WeatherFeedGenerator::Module::Observation, {}, {}}},
        {"format=xml&lid=77&mode=premium&lat=40.7&lon=-74", {"77", WeatherFeedGenerator::Module::Premium, 40.7, -74.0}},
    };
    for (const Case& c : cases) {
        const auto result = session->sendSynchronous(pf::URLRequest(weatherFeedURL(c.query)));
        ASSERT_FALSE(result.error) << c.query << ": " << result.error.description();
        EXPECT_EQ(result.response->statusCode(), 200) << c.query;
        EXPECT_EQ(result.response->valueForHTTPHeaderField("Content-Type").value_or(""), "text/xml; charset=utf-8");
        const std::string body = text(result.data);
        EXPECT_EQ(body, WeatherFeedGenerator::document(c.request, environment.clock().now())) << c.query;
        EXPECT_TRUE(testsupport::FeedDocument(body).wellFormed()) << c.query;
    }
}

TEST_F(FeedServerTest, RefusesAFeedRequestItCannotAnswer) {
    const std::vector<std::string> queries = {
        "format=xml&mode=premium",          "format=xml&lid=&mode=premium",        "format=xml&lid=abc&mode=premium",
        "format=xml&lid=0&mode=premium",    "format=xml&lid=1234",                 "format=xml&lid=1234&mode=hourly",
        "lid=1234&mode=premium",            "format=json&lid=1234&mode=premium",   "format=xml&lid=1234&mode=premium&lat=95",
        "format=xml&lid=1234&mode=premium&lon=east",
    };
    for (const std::string& query : queries) {
        const auto result = session->sendSynchronous(pf::URLRequest(weatherFeedURL(query)));
        ASSERT_FALSE(result.error) << query;
        EXPECT_EQ(result.response->statusCode(), 400) << query;
        EXPECT_FALSE(text(result.data).empty()) << query;
    }
    const auto elsewhere = session->sendSynchronous(
        pf::URLRequest(server.baseURL() + "/service/WeatherServiceFeed.php?format=xml&lid=1234&mode=premium"));
    EXPECT_EQ(elsewhere.response->statusCode(), 404);
}

TEST_F(FeedServerTest, ListensOnTheGivenPortOrRefusesIt) {
    EXPECT_THROW(tools::FeedServer{server.port()}, std::runtime_error);

    int port = 0;
    {
        tools::FeedServer first;
        port = first.port();
    }
    tools::FeedServer again(port);
    EXPECT_EQ(again.port(), port);
    auto client = pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
    EXPECT_EQ(client->sendSynchronous(pf::URLRequest(again.baseURL() + "/health")).response->statusCode(), 200);
}

}  // namespace
