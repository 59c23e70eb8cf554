/*
 * Sends requests through a URL session to local fixture servers and checks both ends: the
 * response, body or error the caller gets, and the requests the server recorded. A typical test
 * sets the server's answers, configures a session, fetches and then compares. Errors of transport
 * or policy come without a response, whereas an HTTP error status is an ordinary response. Further
 * tests cover redirects, limits on body size and connections, the queue completions run on, and
 * synchronous sending. The server's record grows as requests come in, so loops look at its last
 * entry, and an empty record proves that nothing was sent.
 */
#include "platform/net/URLSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLError.h"
#include "tests/platform/net/Fetch.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using nettest::fetch;
using testsupport::FixtureServer;

class URLSessionTest : public ::testing::Test {
protected:
    // Gives neither delegate nor queue, so completions run on a queue of the session's own.
    // Ephemeral is the default; tests that need limits or headers pass a changed configuration.
    std::shared_ptr<pf::URLSession> makeSession(pf::URLSessionConfiguration configuration =
                                                    pf::URLSessionConfiguration::ephemeralSessionConfiguration()) {
        return pf::URLSession::sessionWithConfiguration(std::move(configuration));
    }

    testsupport::TestEnvironment environment;
    // Files in the net fixture directory are served by path, next to the answers a test adds.
    FixtureServer server{testsupport::TestEnvironment::fixture("net")};
    // Must match hello.txt in that directory byte for byte, final line break included.
    const std::string helloText = "Hello from the fixture server.\nSecond line.\n";
};

TEST_F(URLSessionTest, GetDeliversBodyStatusHeadersAndLength) {
    auto session = makeSession();
    const auto outcome = fetch(*session, pf::URLRequest(server.url("/hello.txt")));

    ASSERT_FALSE(outcome.error) << outcome.error.description();
    // Must hold before the lines below, which dereference the optional response.
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.text(), helloText);
    EXPECT_EQ(outcome.response->statusCode(), 200);
    EXPECT_EQ(outcome.response->url(), server.url("/hello.txt"));
    // Field names are looked up without regard to case.
    EXPECT_EQ(outcome.response->valueForHTTPHeaderField("CONTENT-type"), "text/plain");
    // Text may come compressed and is handed over decoded: the announced length is the server's.
    EXPECT_EQ(outcome.response->expectedContentLength(),
              std::stoll(outcome.response->valueForHTTPHeaderField("Content-Length").value_or("-2")));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/hello.txt");
}

TEST_F(URLSessionTest, AnswerWithoutLengthHasAnUnknownExpectedLength) {
    // A chunked answer carries no Content-Length, so the length can't be known before the body
    // ends.
    server.answer("/stream", FixtureServer::Answer{.body = "streamed", .chunked = true});
    auto session = makeSession();
    const auto outcome = fetch(*session, pf::URLRequest(server.url("/stream")));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.text(), "streamed");
    EXPECT_EQ(outcome.response->expectedContentLength(), pf::HTTPURLResponse::kUnknownLength);
}

TEST_F(URLSessionTest, QueryReachesTheServerAsWritten) {
    auto session = makeSession();
    // The outcome doesn't matter here; the recorded query begins after the question mark.
    fetch(*session, pf::URLRequest(server.url("/hello.txt?lid=1234&lang=de")));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].query, "lid=1234&lang=de");
}

TEST_F(URLSessionTest, PostBodyIsFormEncodedUnlessTheRequestSaysOtherwise) {
    struct Case {
        std::optional<std::string> contentType;
        std::string expected;
    };
    // An empty optional leaves Content-Type unset, and the form type is then filled in; a type set
    // on the request must arrive unchanged.
    const std::vector<Case> cases = {
        {std::nullopt, "application/x-www-form-urlencoded"},
        {"text/xml", "text/xml"},
    };
    server.answer("/setNotificationToken.php", FixtureServer::Answer{.body = "<response status=\"1\"/>", .contentType = "text/xml"});
    auto session = makeSession();
    for (const Case& c : cases) {
        pf::URLRequest request(server.url("/setNotificationToken.php"));
        request.setHTTPMethod("POST");
        request.setHTTPBody(std::string("appIdent=de.orvenna&type=APNS&deviceToken=AB12"));
        if (c.contentType) request.setValue(*c.contentType, "Content-Type");

        const auto outcome = fetch(*session, request);
        ASSERT_FALSE(outcome.error) << outcome.error.description();
        EXPECT_EQ(outcome.text(), "<response status=\"1\"/>");
        const auto received = server.requests().back();
        EXPECT_EQ(received.method, "POST");
        EXPECT_EQ(received.body, "appIdent=de.orvenna&type=APNS&deviceToken=AB12");
        EXPECT_EQ(received.headers.at("content-type"), c.expected);
    }
}

TEST_F(URLSessionTest, SessionHeadersGiveWayToRequestHeaders) {
    auto configuration = pf::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.setHTTPAdditionalHeaders({{"X-Client", "veltrano"}, {"Accept-Language", "de"}});
    auto session = makeSession(configuration);
    pf::URLRequest request(server.url("/hello.txt"));
    // Differs from the session's Accept-Language in case alone, yet must replace it: the server
    // should see en and not de, while X-Client still comes from the session.
    request.setValue("en", "accept-language");

    fetch(*session, request);
    const auto received = server.requests().at(0);
    EXPECT_EQ(received.headers.at("X-Client"), "veltrano");
    EXPECT_EQ(received.headers.at("Accept-Language"), "en");
}

TEST_F(URLSessionTest, IgnoringTheLocalCacheAsksForAFreshAnswer) {
    struct Case {
        std::optional<pf::URLRequestCachePolicy> requestPolicy;
        pf::URLRequestCachePolicy sessionPolicy;
        bool noCache;
    };
    using P = pf::URLRequestCachePolicy;
    // The request's policy wins whenever it is set, even if it is the laxer one: in the last row
    // the protocol policy overrides the session's reload policy, so no-cache is not expected. Only
    // an unset policy falls back to the session's.
    const std::vector<Case> cases = {
        {std::nullopt, P::UseProtocolCachePolicy, false},
        {std::nullopt, P::ReloadIgnoringLocalCacheData, true},
        {P::ReloadIgnoringLocalCacheData, P::UseProtocolCachePolicy, true},
        {P::UseProtocolCachePolicy, P::ReloadIgnoringLocalCacheData, false},
    };
    for (const Case& c : cases) {
        auto configuration = pf::URLSessionConfiguration::ephemeralSessionConfiguration();
        configuration.setRequestCachePolicy(c.sessionPolicy);
        auto session = makeSession(configuration);
        pf::URLRequest request(server.url("/hello.txt"));
        if (c.requestPolicy) request.setCachePolicy(*c.requestPolicy);

        fetch(*session, request);
        const auto headers = server.requests().back().headers;
        const auto it = headers.find("Cache-Control");
        // A missing header and one with another value both count as no request for a fresh answer.
        EXPECT_EQ(it != headers.end() && it->second == "no-cache", c.noCache);
    }
}

TEST_F(URLSessionTest, HTTPErrorStatusArrivesAsDataNotAsError) {
    server.answer("/AlertFeed.php", FixtureServer::Answer{.status = 500, .body = "<html>server error</html>", .contentType = "text/html"});
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    // No answer is set for /missing.xml; the server's own 404 with its short body is expected.
    const std::vector<Case> cases = {
        {"/missing.xml", 404, "not found"},
        {"/AlertFeed.php", 500, "<html>server error</html>"},
    };
    auto session = makeSession();
    for (const Case& c : cases) {
        const auto outcome = fetch(*session, pf::URLRequest(server.url(c.path)));
        EXPECT_FALSE(outcome.error) << c.path;
        ASSERT_TRUE(outcome.response) << c.path;
        EXPECT_EQ(outcome.response->statusCode(), c.status);
        EXPECT_EQ(outcome.text(), c.body);
    }
}

TEST_F(URLSessionTest, RedirectsAreFollowedToTheFinalAddress) {
    server.answer("/old", FixtureServer::Answer{.status = 301, .redirectTo = "/moved"});
    server.answer("/moved", FixtureServer::Answer{.redirectTo = "/hello.txt"});
    auto session = makeSession();

    const auto outcome = fetch(*session, pf::URLRequest(server.url("/old")));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode(), 200);
    // The response names the address that answered, not the one asked for.
    EXPECT_EQ(outcome.response->url(), server.url("/hello.txt"));
    EXPECT_EQ(outcome.text(), helloText);
    // /old, /moved and /hello.txt: one request for each hop and one for the final page.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(URLSessionTest, TransportFailuresCarryTheirCodes) {
    std::string refusedURL;
    {
        // Ends with the block, leaving a URL whose port no longer has a listener.
        FixtureServer gone;
        refusedURL = gone.url("/feed.xml");
    }
    server.answer("/slow", FixtureServer::Answer{.body = "late", .delay = 1.0});
    server.answer("/large", FixtureServer::Answer{.body = std::string(4096, 'x')});
    // Nine bytes of an announced 1000 arrive. The announcement stays below the limit of 1024, so
    // the failure is the lost connection and not the size.
    server.answer("/cut", FixtureServer::Answer{.body = "only part", .announcedLength = 1000});

    struct Case {
        std::string name;
        pf::URLRequest request;
        std::int64_t code;
    };
    // Each code has its own trigger: a limit of 0.3 against a delay of 1.0 times out, and 4096
    // bytes exceed the cap of 1024. The three unsupported addresses fail on their scheme or the
    // lack of one.
    const std::vector<Case> cases = {
        {"timeout", pf::URLRequest(server.url("/slow"), pf::URLRequestCachePolicy::UseProtocolCachePolicy, 0.3),
         pf::URLError::kTimedOut},
        {"refused", pf::URLRequest(refusedURL), pf::URLError::kCannotConnectToHost},
        {"ftp", pf::URLRequest("ftp://127.0.0.1/feed.xml"), pf::URLError::kUnsupportedURL},
        {"file", pf::URLRequest("file:///etc/hostname"), pf::URLError::kUnsupportedURL},
        {"no scheme", pf::URLRequest("feed.xml"), pf::URLError::kUnsupportedURL},
        {"too large", pf::URLRequest(server.url("/large")), pf::URLError::kDataLengthExceedsMaximum},
        {"truncated", pf::URLRequest(server.url("/cut")), pf::URLError::kNetworkConnectionLost},
    };
    auto configuration = pf::URLSessionConfiguration::ephemeralSessionConfiguration();
    configuration.setMaximumBodySize(1024);
    auto session = makeSession(configuration);
    for (const Case& c : cases) {
        const auto outcome = fetch(*session, c.request);
        EXPECT_EQ(outcome.error.domain(), pf::URLError::kDomain) << c.name;
        EXPECT_EQ(outcome.error.code(), c.code) << c.name << ": " << outcome.error.description();
        // Even where the server did answer, as with /large and /cut, neither the response nor the
        // part of the body received is handed over.
        EXPECT_FALSE(outcome.response) << c.name;
        EXPECT_TRUE(outcome.data.empty()) << c.name;
        // The error carries the address as the request gave it, even when that is not a full URL.
        EXPECT_EQ(outcome.error.userInfo().at(pf::URLError::kFailingURLStringKey).stringValue(), c.request.url());
    }
}

TEST_F(URLSessionTest, RedirectToAnotherSchemeIsRefused) {
    // The first request is allowed, being plain http to loopback; the refusal concerns the
    // redirect target's scheme.
    server.answer("/elsewhere", FixtureServer::Answer{.redirectTo = "ftp://127.0.0.1/feed.xml"});
    auto session = makeSession();
    const auto outcome = fetch(*session, pf::URLRequest(server.url("/elsewhere")));
    EXPECT_EQ(outcome.error.code(), pf::URLError::kUnsupportedURL) << outcome.error.description();
}

// As the platform's transport security allows by default, plain http reaches this machine's
// loopback addresses only (the fixture servers): to any other host nothing is sent, whether the
// address is the request's own or a redirect's.
TEST_F(URLSessionTest, PlainHttpGoesToLoopbackAddressesOnly) {
    const std::string local = "http://localhost:" + std::to_string(server.port());
    // This target lies in a block reserved for documentation, so no real host is meant.
    server.answer("/away", FixtureServer::Answer{.redirectTo = "http://192.0.2.1/feed.xml"});
    server.answer("/home", FixtureServer::Answer{.redirectTo = local + "/hello.txt"});
    struct Case {
        std::string name;
        std::string url;
        bool sent;
    };
    // A redirect is judged by its target, not by its starting point: /home and /away both begin on
    // loopback, but only /home stays there.
    const Case cases[] = {
        {"loopback address", server.url("/hello.txt"), true},
        {"localhost", local + "/hello.txt", true},
        {"redirect within loopback", server.url("/home"), true},
        {"another address", "http://192.0.2.1/feed.xml", false},
        {"another host name", "http://weather.example/feed.xml", false},
        {"redirect to another host", server.url("/away"), false},
    };
    auto session = makeSession();
    for (const Case& c : cases) {
        // Short, so that a request wrongly let through fails soon on the unreachable address.
        const auto outcome = fetch(*session, pf::URLRequest(c.url, pf::URLRequestCachePolicy::UseProtocolCachePolicy, 2));
        if (c.sent) {
            ASSERT_TRUE(outcome.response) << c.name << ": " << outcome.error.description();
            EXPECT_EQ(outcome.text(), helloText) << c.name;
            continue;
        }
        EXPECT_FALSE(outcome.response) << c.name;
        EXPECT_EQ(outcome.error.code(), pf::URLError::kAppTransportSecurityRequiresSecureConnection)
            << c.name << ": " << outcome.error.description();
        // For the refused redirect this is the first address, not the target.
        EXPECT_EQ(outcome.error.userInfo().at(pf::URLError::kFailingURLStringKey).stringValue(), c.url) << c.name;
    }
}

// A transfer begun on https follows https redirects only; one begun on http may move up to https.
TEST_F(URLSessionTest, ATransferBegunOnHttpsIsNeverLedToHttp) {
    // Both servers serve the same directory, so equal text alone would not tell them apart; the
    // checks look at the response's URL.
    FixtureServer secure(testsupport::TestEnvironment::fixture("net"), FixtureServer::Scheme::Https);
    secure.answer("/moved", FixtureServer::Answer{.status = 301, .redirectTo = "/hello.txt"});
    secure.answer("/down", FixtureServer::Answer{.redirectTo = server.url("/hello.txt")});
    secure.answer("/ftp", FixtureServer::Answer{.redirectTo = "ftp://127.0.0.1/feed.xml"});
    server.answer("/up", FixtureServer::Answer{.redirectTo = secure.url("/hello.txt")});
    auto configuration = pf::URLSessionConfiguration::ephemeralSessionConfiguration();
    // Makes the session accept the fixture server's certificate; the last step goes without this
    // to show the refusal.
    configuration.setTrustedCertificatesFile(FixtureServer::certificateFile());
    auto session = makeSession(configuration);

    const auto withinHttps = fetch(*session, pf::URLRequest(secure.url("/moved")));
    ASSERT_TRUE(withinHttps.response) << withinHttps.error.description();
    EXPECT_EQ(withinHttps.response->url(), secure.url("/hello.txt"));
    EXPECT_EQ(withinHttps.text(), helloText);

    const auto upToHttps = fetch(*session, pf::URLRequest(server.url("/up")));
    ASSERT_TRUE(upToHttps.response) << upToHttps.error.description();
    EXPECT_EQ(upToHttps.response->url(), secure.url("/hello.txt"));

    // Refused as the transport security refuses plain http, and said so: the address was fine.
    const auto downToHttp = fetch(*session, pf::URLRequest(secure.url("/down")));
    EXPECT_FALSE(downToHttp.response);
    EXPECT_EQ(downToHttp.error.domain(), pf::URLError::kDomain);
    EXPECT_EQ(downToHttp.error.code(), pf::URLError::kAppTransportSecurityRequiresSecureConnection)
        << downToHttp.error.description();
    // The message names the refused target, while userInfo keeps the address first asked for, so
    // both ends of the redirect can be told.
    EXPECT_EQ(downToHttp.error.localizedDescription(), "A secure request was redirected to an insecure address (" +
                                                  server.url("/hello.txt") + "); the redirect was not followed.");
    EXPECT_EQ(downToHttp.error.userInfo().at(pf::URLError::kFailingURLStringKey).stringValue(), secure.url("/down"));
    EXPECT_TRUE(downToHttp.data.empty());
    // The plain server never heard of the request it was meant to get.
    for (const auto& request : server.requests()) EXPECT_NE(request.path, "/hello.txt");

    // A scheme that is no web address stays what it was.
    const auto toFtp = fetch(*session, pf::URLRequest(secure.url("/ftp")));
    EXPECT_EQ(toFtp.error.code(), pf::URLError::kUnsupportedURL) << toFtp.error.description();
    EXPECT_EQ(toFtp.error.localizedDescription(), pf::URLError::describe(pf::URLError::kUnsupportedURL));

    // Without being told to trust it, the test's own certificate is refused.
    const auto untrusted = fetch(*makeSession(), pf::URLRequest(secure.url("/hello.txt")));
    EXPECT_EQ(untrusted.error.code(), pf::URLError::kSecureConnectionFailed) << untrusted.error.description();
}

TEST_F(URLSessionTest, BodyWithoutAnnouncedLengthIsCappedToo) {
    // With no announced length the limit can be checked only against the bytes as they arrive:
    // 4096 of them against a limit of 1024.
    server.answer("/stream", FixtureServer::Answer{.body = std::string(4096, 'y'), .chunked = true});
    auto configuration = pf::URLSessionConfiguration::ephemeralSessionConfiguration();
    configuration.setMaximumBodySize(1024);
    auto session = makeSession(configuration);
    const auto outcome = fetch(*session, pf::URLRequest(server.url("/stream")));
    EXPECT_EQ(outcome.error.code(), pf::URLError::kDataLengthExceedsMaximum) << outcome.error.description();
}

TEST_F(URLSessionTest, NoMoreConnectionsPerHostThanConfigured) {
    // The answers wait until two requests are in, so both connections are busy at once.
    testsupport::Gate gate;
    server.answerOnceOpen("/slow", FixtureServer::Answer{.body = "ok"}, gate);
    auto configuration = pf::URLSessionConfiguration::ephemeralSessionConfiguration();
    configuration.setHTTPMaximumConnectionsPerHost(2);
    auto session = makeSession(configuration);

    std::vector<nettest::Pending> pending;
    // Six requests for two connections: two are held at the gate and four must wait their turn.
    for (int i = 0; i < 6; ++i) pending.push_back(nettest::start(*session, pf::URLRequest(server.url("/slow"))));
    // An EXPECT and not an ASSERT, so the gate is opened even if the second request never comes;
    // otherwise the held answers would stay held.
    EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.arrivals() >= 2; }, 60.0));
    gate.open();
    for (auto& p : pending) EXPECT_FALSE(p.wait().error);

    EXPECT_EQ(server.requests().size(), 6u);
    // Exactly two: one would mean the requests ran in sequence, three or more that the limit was
    // broken.
    EXPECT_EQ(server.peakConcurrentRequests(), 2u);
}

TEST_F(URLSessionTest, CompletionRunsOnTheGivenQueue) {
    auto queue = pf::OperationQueue::create("weather downloads");
    queue->setMaxConcurrentOperationCount(2);
    auto session = pf::URLSession::sessionWithConfiguration(
        pf::URLSessionConfiguration::ephemeralSessionConfiguration(), nullptr, queue);

    const auto outcome = fetch(*session, pf::URLRequest(server.url("/hello.txt")));
    EXPECT_TRUE(outcome.onDeliveryQueue);
    // Compares addresses: the session uses the very queue it was given.
    EXPECT_EQ(&session->delegateQueue(), queue.get());
}

TEST_F(URLSessionTest, CompletionRunsOnTheSessionsOwnQueueWhenNoneIsGiven) {
    auto session = makeSession();
    const auto outcome = fetch(*session, pf::URLRequest(server.url("/hello.txt")));
    EXPECT_TRUE(outcome.onDeliveryQueue);
    // One operation at a time, so completions on this queue never overlap.
    EXPECT_EQ(session->delegateQueue().maxConcurrentOperationCount(), 1);
}

TEST_F(URLSessionTest, CompletionOnTheMainQueueRunsInTheMainLoop) {
    auto session = pf::URLSession::sessionWithConfiguration(
        pf::URLSessionConfiguration::ephemeralSessionConfiguration(), nullptr, pf::OperationQueue::mainQueue());
    // Plain bools suffice as long as the callback writes them on the main thread, the same one
    // that reads them in the loop.
    bool done = false;
    bool onMainThread = false;
    session
        ->dataTaskWithRequest(pf::URLRequest(server.url("/hello.txt")),
                              [&](pf::Data, std::optional<pf::HTTPURLResponse>, pf::Error) {
                                  onMainThread = pf::RunLoop::isMainThread();
                                  done = true;
                              })
        ->resume();

    // The completion is queued for the main loop, so the test must run that loop itself; blocking
    // on a future here would keep the callback from running.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return done; }, 15.0));
    EXPECT_TRUE(onMainThread);
}

TEST_F(URLSessionTest, SharedSessionIsOneInstance) {
    // Equal addresses on two calls show that no session is made per call.
    EXPECT_EQ(&pf::URLSession::shared(), &pf::URLSession::shared());
    const auto outcome = fetch(pf::URLSession::shared(), pf::URLRequest(server.url("/hello.txt")));
    EXPECT_EQ(outcome.text(), helloText);
}

TEST_F(URLSessionTest, SynchronousSendBlocksUntilTheAnswer) {
    auto session = makeSession();
    const auto result = session->sendSynchronous(pf::URLRequest(server.url("/hello.txt")));
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode(), 200);
    EXPECT_EQ(std::string(result.data.begin(), result.data.end()), helloText);

    // A failure comes back in the result's error rather than as an exception.
    const auto failed = session->sendSynchronous(pf::URLRequest("ftp://127.0.0.1/x"));
    EXPECT_EQ(failed.error.code(), pf::URLError::kUnsupportedURL);
}

TEST_F(URLSessionTest, SynchronousSendFromTheDeliveryQueueDoesNotWaitOnItself) {
    auto session = makeSession();
    std::promise<int> status;
    // Takes the only slot of the session's own queue. If the synchronous send had its completion
    // run there too, it would wait for a slot it holds itself and never return.
    session->delegateQueue().addOperation([&] {
        const auto result = session->sendSynchronous(pf::URLRequest(server.url("/hello.txt")));
        // Zero stands for no response, so the promise is fulfilled in either case and the wait
        // below ends.
        status.set_value(result.response ? result.response->statusCode() : 0);
    });
    auto future = status.get_future();
    // A bare get would block forever on a deadlock; the limit turns that into a failed assertion.
    ASSERT_EQ(future.wait_for(nettest::kTransferLimit), std::future_status::ready);
    EXPECT_EQ(future.get(), 200);
}

}  // namespace

namespace {

TEST_F(URLSessionTest, HeaderTextWithALineBreakOrNulIsRefusedAndNothingIsSent) {
    // CR and LF together, each alone, and a NUL. The explicit length of 6 keeps the NUL and what
    // follows; from the bare literal the string would end at tok.
    const std::string values[] = {"token\r\nX-Injected: 1", "token\nX-Injected: 1", "token\rrest",
                                  std::string("tok\0en", 6)};
    auto session = makeSession();
    for (const std::string& value : values) {
        pf::URLRequest request(server.url("/hello.txt"));
        // Setting the value is not expected to fail; the refusal comes as the error of the fetch.
        request.setValue(value, "Authorization");
        const auto outcome = fetch(*session, request);
        EXPECT_TRUE(outcome.error) << value;
        EXPECT_FALSE(outcome.response) << value;
    }
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
