/*
 * Drives the remote configuration against a local server and checks its two steps: a fetch loads
 * and judges the document, and only activate makes its values visible. The constructor sets the
 * address, an interval that lets each fetch reach the server, and defaults that apply until then.
 * Both helpers wait for the completion and check that it comes on the main thread. A separate test
 * reads single values as text, number and flag without a server.
 */
#include "platform/services/RemoteConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/RemoteConfigDocument.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/platform/services/ClosingAnswer.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using servicetest::closing;
using testsupport::FixtureServer;
using Status = pf::RemoteConfig::FetchStatus;
using Source = pf::RemoteConfigValue::Source;

// Reads the fixture document that the server hands out. The result is dereferenced unchecked, so
// the fixture has to be there.
std::string document() {
    const auto bytes = pf::FileManager::defaultManager().readFile(testsupport::TestEnvironment::fixture("remote-config/config.json"));
    return std::string(bytes->begin(), bytes->end());
}

class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigTest() {
        server.answer("/config.json", closing({.body = document(), .contentType = "application/json"}));
        config.setDocumentURL(server.url("/config.json"));
        // The zero is the minimum interval between fetches. With the default interval a second
        // fetch in the same test would be answered without a request.
        config.setConfigSettings(pf::RemoteConfigSettings{0, 10});
        config.setDefaults({{"premium_support_contact_url", "mailto:default@example.org"}, {"show_news", false}});
    }

    std::tuple<Status, pf::Error> fetch() {
        testsupport::CompletionOutcome<Status, pf::Error> outcome;
        config.fetch(outcome.receiver());
        EXPECT_TRUE(outcome.wait());
        EXPECT_TRUE(outcome.onMainThread);
        return outcome.values;
    }
    std::tuple<bool, pf::Error> activate() {
        testsupport::CompletionOutcome<bool, pf::Error> outcome;
        config.activate(outcome.receiver());
        EXPECT_TRUE(outcome.wait());
        EXPECT_TRUE(outcome.onMainThread);
        return outcome.values;
    }
    // Empty when the key has neither a remote value nor a default.
    std::optional<std::string> text(const std::string& key) const { return config.configValue(key).stringValue(); }

    testsupport::TestEnvironment environment;
    FixtureServer server;
    pf::RemoteConfig& config = pf::RemoteConfig::remoteConfig();
};

TEST_F(RemoteConfigTest, RemoteValuesChangeOnlyAfterActivate) {
    EXPECT_EQ(text("premium_support_contact_url"), "mailto:default@example.org");
    EXPECT_EQ(config.configValue("show_news").source(), Source::Default);
    EXPECT_EQ(config.lastFetchStatus(), Status::NoFetchYet);

    const auto [status, error] = fetch();
    ASSERT_EQ(status, Status::Success) << error.description();
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(text("premium_support_contact_url"), "mailto:default@example.org");  // fetched, not active

    const auto [changed, activateError] = activate();
    EXPECT_TRUE(changed);
    EXPECT_FALSE(activateError);
    EXPECT_EQ(text("premium_support_contact_url"), "mailto:help@example.org");
    EXPECT_EQ(config.configValue("premium_support_contact_url").source(), Source::Remote);
    // The %@ in the address is delivered as it stands; nothing fills it in here.
    EXPECT_EQ(text("premium_support_help_url"), "https://help.example.org/%@");
    EXPECT_TRUE(config.configValue("show_news").boolValue());
    EXPECT_EQ(config.configValue("news_count").numberValue(), 12);
    // A key known to neither the document nor the defaults still gives a value object, with the
    // source Static and no text.
    EXPECT_EQ(config.configValue("unknown").source(), Source::Static);
    EXPECT_FALSE(text("unknown"));

    // Nothing was fetched since the last activate, so this one reports false together with an
    // error of its own.
    const auto [again, nothing] = activate();
    EXPECT_FALSE(again);
    EXPECT_EQ(nothing, pf::Error(pf::RemoteConfig::kErrorDomain, pf::RemoteConfig::kNothingToActivate));
}

// Starts from activated values, so that each failed fetch can be shown to leave them alone.
TEST_F(RemoteConfigTest, AMalformedDocumentFailsTheFetchAndKeepsTheActiveValues) {
    ASSERT_EQ(std::get<0>(fetch()), Status::Success);
    ASSERT_TRUE(std::get<0>(activate()));
    struct Case {
        const char* what;
        FixtureServer::Answer answer;
        std::int64_t code;
    };
    const Case cases[] = {
        {"no JSON", {.body = "<html>maintenance</html>"}, pf::RemoteConfig::kInvalidDocument},
        {"no entries", {.body = R"({"state": "UPDATE"})"}, pf::RemoteConfig::kInvalidDocument},
        {"an entry that is a list", {.body = R"({"entries": {"a": [1]}})"}, pf::RemoteConfig::kInvalidDocument},
        {"a top-level list", {.body = "[]"}, pf::RemoteConfig::kInvalidDocument},
        {"a server error", {.status = 500, .body = document()}, pf::RemoteConfig::kFetchFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer("/config.json", closing(c.answer));
        const auto [status, error] = fetch();
        EXPECT_EQ(status, Status::Failure);
        EXPECT_EQ(error, pf::Error(pf::RemoteConfig::kErrorDomain, c.code)) << error.description();
        EXPECT_EQ(config.lastFetchStatus(), Status::Failure);
        EXPECT_EQ(text("premium_support_contact_url"), "mailto:help@example.org");
        // A failed fetch must not leave a half-read document waiting, so there is nothing to
        // activate.
        EXPECT_EQ(std::get<1>(activate()).code(), pf::RemoteConfig::kNothingToActivate);
    }
}

TEST_F(RemoteConfigTest, FetchesWithinTheMinimumIntervalAnswerFromTheLastOne) {
    // Replaces the constructor's settings by the defaults, whose minimum interval is 43200 s, or
    // 12 hours.
    config.setConfigSettings(pf::RemoteConfigSettings{});
    ASSERT_EQ(std::get<0>(fetch()), Status::Success);
    // One second short of the interval: the fetch reports success, but the server sees no second
    // request.
    environment.clock().advance(43199);
    ASSERT_EQ(std::get<0>(fetch()), Status::Success);
    EXPECT_EQ(server.requests().size(), 1u);
    // 43199 + 1 reaches 43200 exactly, which is enough for a new request. The time counts from the
    // first fetch, not from the one answered without the server.
    environment.clock().advance(1);
    ASSERT_EQ(std::get<0>(fetch()), Status::Success);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(RemoteConfigTest, WithoutTheServicesAddressTheFetchFails) {
    config.setDocumentURL("");
    EXPECT_EQ(std::get<1>(fetch()), pf::Error(pf::RemoteConfig::kErrorDomain, pf::RemoteConfig::kNoDocumentAddress));
    // An address is set here but no server is expected on port 1, so the error is a failed fetch
    // and not a missing address.
    config.setDocumentURL("http://127.0.0.1:1/config.json");
    EXPECT_EQ(std::get<1>(fetch()).code(), pf::RemoteConfig::kFetchFailed);
}

TEST(RemoteConfigValueTest, ReadsTheTypeTheCallerNeeds) {
    struct Case {
        pf::Value value;
        std::optional<std::string> text;
        std::optional<double> number;
        bool flag;
    };
    // Text counts as true only for forms such as "YES" and "1", so "42" is false although it reads
    // as a number. A real number is true when it isn't zero, so 7 is true. The boolean true has a
    // text but no number.
    const Case cases[] = {
        {"mailto:a@b.org", "mailto:a@b.org", std::nullopt, false},
        {"42", "42", 42, false},
        {"2.5", "2.5", 2.5, false},
        {"YES", "YES", std::nullopt, true},
        {"1", "1", 1, true},
        {7, "7", 7, true},
        {0, "0", 0, false},
        {true, "true", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.description());
        const pf::RemoteConfigValue value(c.value, Source::Remote);
        EXPECT_EQ(value.stringValue(), c.text);
        EXPECT_EQ(value.numberValue(), c.number);
        EXPECT_EQ(value.boolValue(), c.flag);
    }
    // A value made without arguments has no text and reads as false.
    const pf::RemoteConfigValue none;
    EXPECT_FALSE(none.stringValue());
    EXPECT_FALSE(none.boolValue());
}

}  // namespace
