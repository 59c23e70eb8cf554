/*
 * Sends real requests from the HTTP client to a local fixture server and checks both directions:
 * how parameters are encoded into the request, and which responses count as a JSON result. A test
 * sets the answer for a path, makes the call, and waits on the main loop until the success or the
 * failure handler has filled an `Outcome`. What the server received is then read back from its
 * list of requests. The last test cancels a call while its answer is being held back.
 */
#include "platform/net/HTTPClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/JSONRequestSerializer.h"
#include "platform/net/URLError.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FixtureServer;

// What one call ended with, and whether it ended on the main thread.
struct Outcome {
    // The handlers assign all four fields by position, so their order here matters.
    bool done = false;
    bool onMainThread = false;
    // Empty after a failure. A success with an empty body holds a null value instead, which is not
    // the same.
    std::optional<pf::Value> object;
    pf::Error error;
};

class HTTPClientTest : public ::testing::Test {
protected:
    // Starts one call and runs the main loop until a handler has ended it. The handlers share
    // ownership of the outcome, so one that runs late still writes to living memory. The result of
    // the wait is not passed on: callers have to check `done` or `object` before they trust the
    // rest.
    Outcome call(const std::string& method, const std::string& path, std::optional<pf::Dictionary> parameters = {}) {
        auto outcome = std::make_shared<Outcome>();
        auto task = client_.dataTaskWithHTTPMethod(
            method, server_.url(path), parameters,
            [outcome](const std::shared_ptr<pf::URLSessionTask>&, const pf::Value& object) {
                *outcome = {true, pf::RunLoop::isMainThread(), object, {}};
            },
            [outcome](const std::shared_ptr<pf::URLSessionTask>&, const pf::Error& error) {
                *outcome = {true, pf::RunLoop::isMainThread(), std::nullopt, error};
            });
        // The client may return no task, and then there is nothing to resume.
        if (task) task->resume();
        pf::RunLoop::main().runUntil([&] { return outcome->done; });
        return *outcome;
    }
    // Needs at least one request to have reached the server, so call it only after a call that got
    // its answer.
    FixtureServer::Request lastRequest() const { return server_.requests().back(); }

    // Destroyed in reverse order: the client goes first, then the server it talks to, then the
    // environment.
    testsupport::TestEnvironment environment_;
    FixtureServer server_;
    pf::HTTPClient client_;
};

TEST_F(HTTPClientTest, ParametersTravelInTheQueryOrAsAFormOrJSONBody) {
    server_.answer("/echo", FixtureServer::Answer{.body = R"({"ok":true})", .contentType = "application/json"});
    // The value holds characters that mean something in a form: the space becomes `+`, while `&`,
    // `=` and a real `+` become `%26`, `%3D` and `%2B`. The accented letter is sent as its two
    // UTF-8 bytes, `%C3%A9`. `name` is given first but `n` is expected first.
    const pf::Dictionary parameters{{"name", pf::Value("a b&c=d+é")}, {"n", pf::Value(7)}};
    struct Case {
        const char* method;
        bool json;
        std::string query;
        std::string body;
        std::string contentType;
    };
    const Case cases[] = {
        {"GET", false, "n=7&name=a+b%26c%3Dd%2B%C3%A9", "", ""},
        {"POST", false, "", "n=7&name=a+b%26c%3Dd%2B%C3%A9", "application/x-www-form-urlencoded"},
        {"POST", true, "", R"({"n":7,"name":"a b&c=d+é"})", "application/json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.json ? " json" : ""));
        // The serializer stays on the client between cases, so each case sets its own.
        if (c.json) {
            client_.setRequestSerializer(std::make_shared<pf::JSONRequestSerializer>());
        } else {
            client_.setRequestSerializer(std::make_shared<pf::HTTPRequestSerializer>());
        }
        const Outcome outcome = call(c.method, "/echo", parameters);
        ASSERT_TRUE(outcome.object) << outcome.error.description();
        EXPECT_TRUE(outcome.onMainThread);
        EXPECT_EQ((*outcome.object)["ok"], pf::Value(true));
        const auto request = lastRequest();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.query, c.query);
        if (c.json) {
            // Compared as parsed values, so spacing and the order of keys do not matter.
            EXPECT_EQ(pf::JSON::parse(request.body), pf::JSON::parse(c.body));
        } else {
            EXPECT_EQ(request.body, c.body);
        }
        // A header that was not sent reads as an empty string.
        const auto type = request.headers.find("Content-Type");
        const std::string sent = type == request.headers.end() ? std::string() : type->second;
        // Only the beginning is compared, which leaves room for a parameter such as a charset
        // after the type.
        EXPECT_EQ(sent.substr(0, c.contentType.size()), c.contentType);
    }

    // These methods carry their parameters in the address; `PUT`, like `POST`, carries them in the
    // body.
    for (const char* method : {"GET", "HEAD", "DELETE"}) EXPECT_TRUE(pf::HTTPRequestSerializer::encodesParametersInURI(method));
    EXPECT_FALSE(pf::HTTPRequestSerializer::encodesParametersInURI("PUT"));

    // The serializer's timeout goes on every request; an address that does not parse is refused.
    pf::HTTPRequestSerializer serializer;
    serializer.setTimeoutInterval(20);
    EXPECT_EQ(serializer.requestWithMethod("GET", server_.url("/echo"), std::nullopt)->timeoutInterval(), 20.0);
    pf::Error error;
    EXPECT_FALSE(serializer.requestWithMethod("GET", "not an address", std::nullopt, &error));
    EXPECT_EQ(error.code(), pf::HTTPRequestSerializer::kInvalidURLError);
    // A form has no way to write an array here, so encoding one gives no result.
    EXPECT_FALSE(pf::HTTPRequestSerializer::formEncoded({{"list", pf::Value(pf::Array{})}}));
}

TEST_F(HTTPClientTest, TheResponseSerializerAcceptsJSONWithA2xxStatusOnly) {
    struct Case {
        const char* name;
        FixtureServer::Answer answer;
        std::optional<pf::Value> object;  // none: refused
        std::string domain;
        std::int64_t code;
    };
    const std::string json = "application/json";
    // One byte over the limit. Only the size is at issue, so the content is plain spaces.
    const std::string big(pf::JSONResponseSerializer::kMaximumBodyBytes + 1, ' ');
    // A status of 204 with an empty body and no type succeeds with a null value. A 404 is refused
    // even though its type and body are good JSON, and `{}` is refused when labelled as plain
    // text.
    const Case cases[] = {
        {"object", {.body = R"({"a":[1,2]})", .contentType = json}, pf::JSON::parse(R"({"a":[1,2]})"), "", 0},
        {"empty body", {.status = 204, .body = "", .contentType = ""}, pf::Value(), "", 0},
        {"charset", {.body = "[true]", .contentType = "text/json; charset=utf-8"}, pf::JSON::parse("[true]"), "", 0},
        {"refused status", {.status = 404, .body = R"({"error":1})", .contentType = json}, std::nullopt,
         pf::JSONResponseSerializer::kErrorDomain, pf::JSONResponseSerializer::kUnacceptableStatusCode},
        {"refused type", {.body = "{}", .contentType = "text/plain"}, std::nullopt, pf::JSONResponseSerializer::kErrorDomain,
         pf::JSONResponseSerializer::kUnacceptableContentType},
        {"too large", {.body = big, .contentType = json}, std::nullopt, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the answer of the case before, as all cases use the same path.
        server_.answer("/answer", c.answer);
        const Outcome outcome = call("GET", "/answer");
        ASSERT_TRUE(outcome.done);
        EXPECT_TRUE(outcome.onMainThread);
        // Compares optionals: a refusal must leave no object at all, and the null value of the
        // empty body does not pass for one.
        EXPECT_EQ(outcome.object, c.object);
        if (c.object) continue;
        ASSERT_TRUE(outcome.error);
        if (c.domain.empty()) continue;  // cut off in transit or by the reader: refused either way
        EXPECT_EQ(outcome.error.domain(), c.domain);
        EXPECT_EQ(outcome.error.code(), c.code);
        // A refusal keeps the status and the body it refused.
        const pf::Value info(outcome.error.userInfo());
        EXPECT_EQ(info[pf::JSONResponseSerializer::kStatusCodeKey], pf::Value(c.answer.status));
        EXPECT_EQ(info[pf::JSONResponseSerializer::kDataKey], pf::Value(pf::Data(c.answer.body.begin(), c.answer.body.end())));
    }

    // Fragments only when the reading options allow them; text that is no JSON is the reader's error.
    server_.answer("/answer", FixtureServer::Answer{.body = "7", .contentType = json});
    // A bare `7` is valid JSON but neither an object nor an array, and the default options refuse
    // it.
    EXPECT_FALSE(call("GET", "/answer").object);
    // This serializer also stays in place for the broken text below, so fragments being allowed
    // does not let `{nope` through.
    client_.setResponseSerializer(std::make_shared<pf::JSONResponseSerializer>(pf::JSON::ReadOptions{.allowFragments = true}));
    EXPECT_EQ(call("GET", "/answer").object, pf::Value(7));
    server_.answer("/answer", FixtureServer::Answer{.body = "{nope", .contentType = json});
    const Outcome broken = call("GET", "/answer");
    EXPECT_FALSE(broken.object);
    EXPECT_NE(broken.error.domain(), pf::JSONResponseSerializer::kErrorDomain);
}

TEST_F(HTTPClientTest, ACancelledCallEndsInTheFailureHandler) {
    // The delay holds the answer back so that the cancellation comes first.
    server_.answer("/slow", FixtureServer::Answer{.body = "{}", .contentType = "application/json", .delay = 30});
    auto outcome = std::make_shared<Outcome>();
    // The success handler does not look at the thread; if it ran, the check for an empty object
    // below would fail.
    auto task = client_.POST(
        server_.url("/slow"), std::nullopt,
        [outcome](const std::shared_ptr<pf::URLSessionTask>&, const pf::Value& object) { *outcome = {true, true, object, {}}; },
        [outcome](const std::shared_ptr<pf::URLSessionTask>&, const pf::Error& error) {
            *outcome = {true, pf::RunLoop::isMainThread(), std::nullopt, error};
        });
    ASSERT_TRUE(task);
    task->cancel();
    // Cancelling does not have to call the handler at once, so the loop runs until it has been
    // called.
    pf::RunLoop::main().runUntil([&] { return outcome->done; });
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->object);
    EXPECT_TRUE(outcome->onMainThread);
    // Cancellation is reported as a transfer error, not as one of the response serializer.
    EXPECT_EQ(outcome->error.domain(), pf::URLError::kDomain);
    EXPECT_EQ(outcome->error.code(), pf::URLError::kCancelled);
}

}  // namespace
