/*
 * Runs the feed server inside the test process and checks its HTTP answers over the loopback
 * address. The fixture gives each test its own environment, server and session. Ordinary requests
 * go through the session, while requests that need exact bytes, or whose answer headers must be
 * seen as sent, go through rawExchange, which asks isComplete when to stop reading. Weather feeds
 * are compared with what the generator writes for the same request and clock, and compressed
 * answers are inflated and compared with plain ones.
 */
#include "tools/feed-server/FeedServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/Gzip.h"
#include "platform/net/URLSession.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tools/FeedDocument.h"
#include "tools/feed-server/WeatherFeedGenerator.h"

namespace {

// Members are built in the order they are declared and destroyed in reverse, so the environment is
// there before the server starts and outlives it, and the session goes first.
class FeedServerTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
    tools::FeedServer server;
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
        // Only the first line is compared. When the body has no line break, find gives npos and
        // substr takes the whole body.
        EXPECT_EQ(body.substr(0, body.find('\n')), c.firstLine) << c.path;
    }
}

TEST_F(FeedServerTest, ServesTheWeatherFeedForTheClockOfTheEnvironment) {
    using tools::WeatherFeedGenerator;
    // The clock is set before the requests because the expected documents are generated from its
    // time.
    environment.clock().set(pf::Date(1782037200));  // 2026-06-21 10:20 UTC
    struct Case {
        std::string query;
        WeatherFeedGenerator::Request request;
    };
    // Each query stands beside the request it should be read as. The first two carry no
    // coordinates, so those stay empty; in the third, lat=40.7 and lon=-74 become 40.7 and -74.0.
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
        // Comparing whole documents checks that the query was understood and that nothing was
        // added or lost on the way through the server.
        EXPECT_EQ(body, WeatherFeedGenerator::document(c.request, environment.clock().now())) << c.query;
        EXPECT_TRUE(testsupport::FeedDocument(body).wellFormed()) << c.query;
    }
}

TEST_F(FeedServerTest, RefusesAFeedRequestItCannotAnswer) {
    // Each query has one fault: lid absent, empty, not a number or zero; mode absent or unknown;
    // format absent or not xml; a latitude beyond 90; a longitude that is no number.
    const std::vector<std::string> queries = {
        "format=xml&mode=premium",          "format=xml&lid=&mode=premium",        "format=xml&lid=abc&mode=premium",
        "format=xml&lid=0&mode=premium",    "format=xml&lid=1234",                 "format=xml&lid=1234&mode=hourly",
        "lid=1234&mode=premium",            "format=json&lid=1234&mode=premium",   "format=xml&lid=1234&mode=premium&lat=95",
        "format=xml&lid=1234&mode=premium&lon=east",
    };
    for (const std::string& query : queries) {
        const auto result = session->sendSynchronous(pf::URLRequest(weatherFeedURL(query)));
        // A refusal is still an answer: the error is for a failed exchange, the 400 arrives as a
        // response.
        ASSERT_FALSE(result.error) << query;
        EXPECT_EQ(result.response->statusCode(), 400) << query;
        EXPECT_FALSE(text(result.data).empty()) << query;
    }
    // The query is one the feed accepts, so the 404 can come only from the path.
    const auto elsewhere = session->sendSynchronous(
        pf::URLRequest(server.baseURL() + "/service/WeatherServiceFeed.php?format=xml&lid=1234&mode=premium"));
    EXPECT_EQ(elsewhere.response->statusCode(), 404);
}

// Whether `answer` holds a whole answer: its header and as many body bytes as it announced.
bool isComplete(const std::string& answer) {
    const std::size_t headerEnd = answer.find("\r\n\r\n");
    if (headerEnd == std::string::npos) return false;
    // The field counts only if it stands before the end of the header. This leaves out a mention
    // in the body, and also npos, which is larger than any position; the length is then 0.
    const std::size_t field = answer.find("Content-Length: ");
    // The name with its colon and space is 16 characters long, and stoul stops at the carriage
    // return after the digits.
    const std::size_t length = field < headerEnd ? std::stoul(answer.substr(field + 16)) : 0;
    // The 4 is the blank line's "\r\n\r\n". With the header end at 34 and an announced length of
    // 3, the answer is whole from 41 bytes on.
    return answer.size() >= headerEnd + 4 + length;
}

// The request as it goes onto the socket, and the server's answer: for what a client library
// would not send. The connection stays open, so the answer ends where its length says.
std::string rawExchange(int port, const std::string& request) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address go into the structure in network byte order.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // If connecting fails or the request is not sent whole, the answer stays empty and the
    // caller's checks on it fail.
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(socket, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        // Completeness is tested before each recv, since another recv after the last byte would
        // block on the open connection. A closed connection or an error also ends the loop, and
        // what has arrived so far is returned.
        for (ssize_t n; !isComplete(answer) && (n = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) {
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(socket);
    return answer;
}

TEST_F(FeedServerTest, ErrorAnswersSayWhatWasWrong) {
    struct Case {
        const char* what;
        pf::URLRequest request;
        int status;
        std::string body;
    };
    pf::URLRequest largeBody(server.baseURL() + "/setNotificationToken.php");
    largeBody.setHTTPMethod("POST");
    // One byte over the limit is the smallest body that has to be refused.
    largeBody.setHTTPBody(std::string(tools::FeedServer::kMaximumBodyBytes + 1, 'x'));
    const std::vector<Case> cases = {
        {"nothing there", pf::URLRequest(server.baseURL() + "/premium.xml"), 404, "not found\n"},
        {"an address too long", pf::URLRequest(server.baseURL() + "/" + std::string(9000, 'a')), 414,
         "request address too long\n"},
        {"a body too large", largeBody, 413, "request body too large\n"},
        {"a parameter it cannot use", pf::URLRequest(weatherFeedURL("format=json&lid=1&mode=premium")), 400,
         "format must be xml\n"},
    };
    for (const Case& c : cases) {
        const auto result = session->sendSynchronous(c.request);
        // The response is checked, not the error, because the next line dereferences it.
        ASSERT_TRUE(result.response) << c.what << ": " << result.error.description();
        EXPECT_EQ(result.response->statusCode(), c.status) << c.what;
        EXPECT_EQ(text(result.data), c.body) << c.what;
    }
    // The line has no method, path or version, which a URLRequest could not express.
    const std::string unreadable = rawExchange(server.port(), "NONSENSE\r\n\r\n");
    // rfind with position 0 looks at the start of the text alone, so this tests for a prefix.
    EXPECT_EQ(unreadable.rfind("HTTP/1.1 400", 0), 0u) << unreadable;
    // Searching for the blank line together with the message shows that the body begins with it.
    EXPECT_NE(unreadable.find("\r\n\r\nbad request: the request could not be read\n"), std::string::npos) << unreadable;
}

// Text answers are compressed only as the client asks: gzip where its Accept-Encoding takes
// gzip, as they are otherwise (brotli is never made); pictures are never compressed again.
TEST_F(FeedServerTest, CompressesTextAnswersOnlyAsTheClientAsks) {
    const std::string feedPath = std::string(tools::FeedServer::kServicePath) + "/WeatherServiceFeed.php?format=xml&lid=" +
                                 tools::WeatherFeedGenerator::kDefaultLocationID + "&mode=premium";
    struct Case {
        const char* acceptEncoding;  // none: no header
        bool gzip;
    };
    // A quality of 0 refuses a coding, and "*" stands for codings not named. So "*;q=0.5,
    // gzip;q=0" refuses gzip although the wildcard would take it. Names are compared without
    // regard to case, and x-gzip is an old name for gzip.
    const std::vector<Case> cases = {
        {nullptr, false},         {"gzip", true},           {"deflate, gzip, br, zstd", true}, {"br", false},
        {"gzip;q=0, br", false},  {"*", true},              {"*;q=0.5, gzip;q=0", false},      {"identity", false},
        {"GZIP;Q=0.3", true},     {"x-gzip", true},
    };
    for (const Case& c : cases) {
        const std::string request = "GET " + feedPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                    (c.acceptEncoding ? std::string("Accept-Encoding: ") + c.acceptEncoding + "\r\n" : "") +
                                    "\r\n";
        // The raw exchange leaves the header and the compressed body as the server sent them, so
        // both can be examined.
        const std::string answer = rawExchange(server.port(), request);
        const std::string head = answer.substr(0, answer.find("\r\n\r\n"));
        const char* what = c.acceptEncoding ? c.acceptEncoding : "no header";
        ASSERT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << what << ": " << head;
        EXPECT_EQ(head.find("Content-Encoding: gzip") != std::string::npos, c.gzip) << what << ": " << head;
        EXPECT_EQ(head.find("Content-Encoding: br"), std::string::npos) << what;
        // Vary is expected on plain answers too, because a cache has to know that the same address
        // can give a different body to another client.
        EXPECT_NE(head.find("Vary: Accept-Encoding"), std::string::npos) << what;
        // The head ends before the blank line, so the body starts 4 bytes after it.
        const pf::Data body(answer.begin() + static_cast<std::ptrdiff_t>(head.size() + 4), answer.end());
        // A plain body is wrapped in an optional so that both cases share the checks below.
        const auto feed = c.gzip ? pf::Gzip::inflate(body) : std::optional<pf::Data>(body);
        ASSERT_TRUE(feed) << what;
        EXPECT_EQ(text(*feed).rfind("<?xml", 0), 0u) << what;
    }
    // The client library asks for every encoding it reads and gets the same document either way.
    const auto viaSession = session->sendSynchronous(pf::URLRequest(server.baseURL() + feedPath));
    ASSERT_FALSE(viaSession.error) << viaSession.error.description();
    EXPECT_EQ(text(viaSession.data).rfind("<?xml", 0), 0u);

    // The client accepts gzip here, so the missing Content-Encoding is the server's own choice for
    // pictures.
    const std::string picture = rawExchange(
        server.port(), "GET /maptiles/background/level5/0034/tile_0006.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "Accept-Encoding: gzip, br\r\n\r\n");
    const std::string pictureHead = picture.substr(0, picture.find("\r\n\r\n"));
    EXPECT_EQ(pictureHead.rfind("HTTP/1.1 200", 0), 0u) << pictureHead;
    EXPECT_EQ(pictureHead.find("Content-Encoding"), std::string::npos) << pictureHead;
}

// Compression scales its state to the answer: a few bytes, a few kilobytes and tens of kilobytes
// (the largest window) all inflate to exactly the answer sent plain.
TEST_F(FeedServerTest, GzipAnswersOfEverySizeInflateToThePlainAnswer) {
    const std::string service = tools::FeedServer::kServicePath;
    const std::vector<std::string> paths = {"/health", "/", service + "/NewsFeed.php",
                                            service + "/WeatherServiceFeed.php?format=xml&lid=" +
                                                tools::WeatherFeedGenerator::kDefaultLocationID + "&mode=premium"};
    // Fetches the same path plain or compressed and checks that the header agrees with what was
    // asked. An answer without a header end gives empty data.
    const auto bodyOf = [this](const std::string& path, bool gzip) {
        const std::string answer = rawExchange(server.port(), "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                                                  (gzip ? "Accept-Encoding: gzip\r\n" : "") + "\r\n");
        const std::size_t end = answer.find("\r\n\r\n");
        EXPECT_EQ(answer.substr(0, end).find("Content-Encoding: gzip") != std::string::npos, gzip) << path;
        return end == std::string::npos ? pf::Data() : pf::Data(answer.begin() + static_cast<std::ptrdiff_t>(end + 4), answer.end());
    };
    std::size_t largest = 0;
    for (const std::string& path : paths) {
        const pf::Data plain = bodyOf(path, false);
        const auto inflated = pf::Gzip::inflate(bodyOf(path, true));
        ASSERT_TRUE(inflated) << path;
        // Two empty bodies would be equal and prove nothing.
        EXPECT_FALSE(plain.empty()) << path;
        EXPECT_EQ(*inflated, plain) << path;
        largest = std::max(largest, plain.size());
    }
    // 1 << 14 is 16384 bytes. Should the answers shrink to that size or below, this fails, so that
    // the largest window does not drop out of the test unnoticed.
    EXPECT_GT(largest, std::size_t{1} << 14) << "no answer needs the largest window";
}

// Links lead to the address the server listens on, whatever Host header the client sent.
TEST_F(FeedServerTest, LinksInAnswersLeadToTheServerNotToTheHostHeader) {
    const std::string service = server.baseURL() + tools::FeedServer::kServicePath;
    for (const std::string path : {"/getFeaturedContent.php?langCode=en", "/NewsFeed.php", "/imageFeed.php?country=1",
                                   "/MapService.php?method=getParameters"}) {
        pf::URLRequest request(service + path);
        // This replaces the host the client would take from the address; the connection still goes
        // to the server.
        request.setValue("elsewhere.example:81", "Host");
        const auto result = session->sendSynchronous(request);
        ASSERT_TRUE(result.response) << path << ": " << result.error.description();
        EXPECT_EQ(result.response->statusCode(), 200) << path << ": " << text(result.data);
        const std::string body = text(result.data);
        EXPECT_EQ(body.find("elsewhere.example"), std::string::npos) << path;
        // Finding the server's own address shows that the answer holds links at all; without this,
        // an answer with no links would pass the check above.
        EXPECT_NE(body.find(server.baseURL() + "/"), std::string::npos) << path << ": " << body.substr(0, 400);
    }
}

TEST_F(FeedServerTest, ListensOnTheGivenPortOrRefusesIt) {
    // The fixture's server already listens on this port, so a second one must throw and not move
    // to another port.
    EXPECT_THROW(tools::FeedServer{server.port()}, std::runtime_error);

    int port = 0;
    {
        // The inner scope destroys this server, so its port should be free again when the next one
        // asks for it by number.
        tools::FeedServer first;
        port = first.port();
    }
    tools::FeedServer again(port);
    EXPECT_EQ(again.port(), port);
    // The request shows that the second server really answers on the reused port, beyond reporting
    // its number.
    auto client = pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());
    EXPECT_EQ(client->sendSynchronous(pf::URLRequest(again.baseURL() + "/health")).response->statusCode(), 200);
}

}  // namespace
