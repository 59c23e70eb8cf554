#include "tools/feed-server/FeedServer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/net/URLSession.h"
#include "tests/support/TestEnvironment.h"

namespace {

class FeedServerTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
    tools::FeedServer server;
    // Goes before the server, so no idle connection keeps the server waiting at its stop.
    std::shared_ptr<pf::URLSession> session =
        pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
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
