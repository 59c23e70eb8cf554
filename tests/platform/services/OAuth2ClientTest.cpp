/*
 * Checks the OAuth 2 client by running whole grants against a fixture server, then checks the
 * credential's expiry and its storage in the keychain. A grant is started, the main run loop turns
 * until one of the two callbacks has filled an outcome, and the test compares that outcome and the
 * request the server saw with a table row. Expiry is measured on the test environment's clock,
 * which tests can advance. Where secrecy matters, the crash reporter's lines are cleared first and
 * then searched for pieces of the secrets.
 */
#include "platform/services/OAuth2Client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/JSONResponseSerializer.h"
#include "platform/net/URLSessionTask.h"
#include "platform/services/Keychain.h"
#include "platform/services/OAuth2Credential.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FixtureServer;

// What one grant ended with.
struct Outcome {
    // Field order matters: the callbacks in grant() fill the struct by position.
    bool done = false;
    bool onMainThread = false;
    std::optional<pf::OAuth2Credential> credential;
    pf::Error error;
};

// The body is sent as given, so it may be broken or empty JSON; a case that needs another content
// type builds its answer directly.
FixtureServer::Answer json(std::string body, int status = 200) {
    return {.status = status, .body = std::move(body), .contentType = "application/json"};
}

class OAuth2ClientTest : public ::testing::Test {
protected:
    // Runs one grant to its end: the password grant, or the refresh grant when `refreshToken` is set.
    Outcome grant(const std::optional<std::string>& refreshToken = std::nullopt, const std::string& scope = "") {
        // Both callbacks share ownership, so the outcome stays valid for as long as either of them
        // is held, even after grant() has returned.
        auto outcome = std::make_shared<Outcome>();
        auto success = [outcome](const pf::OAuth2Credential& credential) {
            *outcome = {true, pf::RunLoop::isMainThread(), credential, {}};
        };
        auto failure = [outcome](const pf::Error& error) {
            *outcome = {true, pf::RunLoop::isMainThread(), std::nullopt, error};
        };
        // The optional decides, not the text in it: an empty but present token would still choose
        // the refresh grant. The scope goes only into the password grant.
        auto task = refreshToken
                        ? client_.authenticateUsingOAuthWithURLString("oauth2/token", *refreshToken, success, failure)
                        : client_.authenticateUsingOAuthWithURLString("oauth2/token", "ann@example.org", "p&ss w=rd",
                                                                      scope, success, failure);
        if (task) task->resume();
        // The loop has to turn while waiting, since the callbacks are expected on the main thread
        // and a plain block would keep them from running.
        pf::RunLoop::main().runUntil([&] { return outcome->done; });
        return *outcome;
    }

    testsupport::TestEnvironment environment_;
    FixtureServer server_;
    // Comes after the server because its base address is taken from it. The base ends in a slash
    // so that "oauth2/token" resolves to "/api/oauth2/token"; by the usual URL rules the "api"
    // part would otherwise be replaced. The secret's "+" and "/" make form encoding visible.
    pf::OAuth2Client client_{server_.url("/api/"), "client-7", "s3cr3t+/"};
};

TEST_F(OAuth2ClientTest, EachGrantPostsAFormWithTheClientAndIsResolvedAgainstTheBase) {
    server_.answer("/api/oauth2/token", json(R"({"access_token":"A1","token_type":"bearer","refresh_token":"R1"})"));
    struct Case {
        std::optional<std::string> refreshToken;
        std::string scope;
        std::string body;
    };
    // Bodies are compared byte for byte, so the order of keys counts: they are alphabetical, which
    // puts scope between password and username. An empty scope leaves its key out altogether. In
    // the password "p&ss w=rd", "&" becomes %26, the space "+" and "=" %3D.
    const Case cases[] = {
        {std::nullopt, "",
         "client_id=client-7&client_secret=s3cr3t%2B%2F&grant_type=password&password=p%26ss+w%3Drd"
         "&username=ann%40example.org"},
        {std::nullopt, "read_station",
         "client_id=client-7&client_secret=s3cr3t%2B%2F&grant_type=password&password=p%26ss+w%3Drd"
         "&scope=read_station&username=ann%40example.org"},
        {"R0", "", "client_id=client-7&client_secret=s3cr3t%2B%2F&grant_type=refresh_token&refresh_token=R0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const Outcome outcome = grant(c.refreshToken, c.scope);
        ASSERT_TRUE(outcome.credential) << outcome.error.description();
        EXPECT_TRUE(outcome.onMainThread);
        EXPECT_EQ(outcome.credential->accessToken(), "A1");
        EXPECT_EQ(outcome.credential->tokenType(), "bearer");
        EXPECT_EQ(outcome.credential->refreshToken(), "R1");
        // The server keeps the requests of earlier cases too, so the last one belongs to this
        // grant.
        const auto request = server_.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/oauth2/token");
        EXPECT_EQ(request.query, "");
        EXPECT_EQ(request.headers.at("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(request.body, c.body);
    }
}

TEST_F(OAuth2ClientTest, AnswersBecomeACredentialOrAnErrorOfTheirKind) {
    struct Case {
        const char* name;
        FixtureServer::Answer answer;
        std::optional<std::string> refreshToken;
        // Selects the branch in the loop below: with a domain the row expects an error and its
        // last two fields go unused, with null it expects a credential and the code goes unused.
        const char* domain;  // none: a credential
        std::int64_t code;
        std::string refresh;              // the credential's refresh token
        std::optional<double> expiresIn;  // seconds from now; none: never expires
    };
    // Lifetimes count as a number or as numeric text, so "60" gives 60 seconds; "soon" costs only
    // the expiry, not the credential. A refresh answer with a missing or empty refresh token keeps
    // the given R0. An error member under status 200 is reported in the client's own domain, while
    // the same kind of body under status 400 is reported in the serializer's domain.
    const Case cases[] = {
        {"seconds as a number", json(R"({"access_token":"A","refresh_token":"R","expires_in":10800})"), {}, nullptr,
         0, "R", 10800},
        {"seconds as text", json(R"({"access_token":"A","refresh_token":"R","expires_in":"60"})"), {}, nullptr, 0,
         "R", 60},
        {"unreadable seconds", json(R"({"access_token":"A","refresh_token":"R","expires_in":"soon"})"), {}, nullptr,
         0, "R", std::nullopt},
        {"no seconds", json(R"({"access_token":"A","refresh_token":"R"})"), {}, nullptr, 0, "R", std::nullopt},
        {"refresh answer keeps the given token", json(R"({"access_token":"A"})"), "R0", nullptr, 0, "R0",
         std::nullopt},
        {"refresh answer with an empty token", json(R"({"access_token":"A","refresh_token":""})"), "R0", nullptr, 0,
         "R0", std::nullopt},
        {"error member", json(R"({"error":"invalid_grant"})", 200), {}, pf::OAuth2Client::kErrorDomain,
         pf::OAuth2Client::kErrorAnswer, "", {}},
        {"no access token", json(R"({"token_type":"bearer"})"), {}, pf::OAuth2Client::kErrorDomain,
         pf::OAuth2Client::kInvalidAnswer, "", {}},
        {"empty access token", json(R"({"access_token":""})"), {}, pf::OAuth2Client::kErrorDomain,
         pf::OAuth2Client::kInvalidAnswer, "", {}},
        {"access token of another type", json(R"({"access_token":7})"), {}, pf::OAuth2Client::kErrorDomain,
         pf::OAuth2Client::kInvalidAnswer, "", {}},
        {"no dictionary", json(R"(["access_token"])"), {}, pf::OAuth2Client::kErrorDomain,
         pf::OAuth2Client::kInvalidAnswer, "", {}},
        {"refused with an error status", json(R"({"error":"invalid_client"})", 400), {},
         pf::JSONResponseSerializer::kErrorDomain, -1011, "", {}},
        {"server failure", json("{}", 503), {}, pf::JSONResponseSerializer::kErrorDomain, -1011, "", {}},
        {"not JSON", {.body = "<html/>", .contentType = "text/html"}, {}, pf::JSONResponseSerializer::kErrorDomain,
         -1016, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the previous case's answer on the same path.
        server_.answer("/api/oauth2/token", c.answer);
        const Outcome outcome = grant(c.refreshToken);
        ASSERT_TRUE(outcome.done);
        EXPECT_TRUE(outcome.onMainThread);
        if (c.domain) {
            EXPECT_FALSE(outcome.credential);
            EXPECT_EQ(outcome.error.domain(), c.domain);
            EXPECT_EQ(outcome.error.code(), c.code);
            continue;
        }
        ASSERT_TRUE(outcome.credential) << outcome.error.description();
        EXPECT_EQ(outcome.credential->accessToken(), "A");
        EXPECT_EQ(outcome.credential->refreshToken(), c.refresh);
        if (!c.expiresIn) {
            EXPECT_FALSE(outcome.credential->expiration());
            continue;
        }
        ASSERT_TRUE(outcome.credential->expiration());
        // The close match holds only if the clock reads the same as when the expiry was worked
        // out, so the environment's clock is used and not the system's.
        EXPECT_DOUBLE_EQ(outcome.credential->expiration()->timeIntervalSinceDate(environment_.clock().now()), *c.expiresIn);
    }
    // The server's own error word must survive in the user info, so that a caller can tell the
    // refusals apart.
    server_.answer("/api/oauth2/token", json(R"({"error":"invalid_grant"})"));
    EXPECT_EQ(grant().error.userInfo().at(pf::OAuth2Client::kErrorMemberKey), pf::Value("invalid_grant"));
}

TEST_F(OAuth2ClientTest, NoTokenOrSecretReachesTheLog) {
    // Lines left from earlier work would otherwise be searched as well.
    pf::CrashReporter::shared().clear();
    // Every token in this test contains "visible", so one search word finds them all.
    server_.answer("/api/oauth2/token", json(R"({"access_token":"A1-visible","refresh_token":"R1-visible"})"));
    ASSERT_TRUE(grant().credential);
    // The second grant takes the failure path, where both the token sent and the server's error
    // text could end up in a message.
    server_.answer("/api/oauth2/token", json(R"({"error":"R2-visible"})", 401));
    ASSERT_FALSE(grant("R0-visible").credential);
    for (const std::string& line : pf::CrashReporter::shared().lines()) {
        // "s3cr3t" is the part of the client secret that form encoding leaves unchanged, so it
        // matches the plain and the encoded form.
        for (const char* secret : {"visible", "s3cr3t", "p&ss", "ann@example.org"}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

class OAuth2CredentialTest : public ::testing::Test {
protected:
    // The tokens are fixed, so two credentials made with the same expiry compare equal; the
    // storage tests rely on that.
    static pf::OAuth2Credential credential(std::optional<pf::Date> expiration) {
        pf::OAuth2Credential made("A1", "bearer");
        made.setRefreshToken("R1");
        made.setExpiration(expiration);
        return made;
    }

    testsupport::TestEnvironment environment_;
    // Gives direct access to the stored items, to read their attributes or to plant bytes that
    // storeCredential() would not write.
    pf::Keychain& keychain_ = pf::Keychain::defaultKeychain();
};

TEST_F(OAuth2CredentialTest, ExpiresWhenTheClockReachesItsExpiry) {
    const auto now = environment_.clock().now();
    EXPECT_FALSE(credential(std::nullopt).isExpired());
    const auto expiring = credential(now.dateByAddingTimeInterval(60));
    EXPECT_FALSE(expiring.isExpired());
    // One millisecond before the end it is still valid. The next step brings the total to 60
    // seconds, and the exact moment of expiry already counts as expired. The same object is asked
    // each time, so the clock is read on each call.
    environment_.clock().advance(59.999);
    EXPECT_FALSE(expiring.isExpired());
    environment_.clock().advance(0.001);
    EXPECT_TRUE(expiring.isExpired());
}

TEST_F(OAuth2CredentialTest, TheKeychainItemHoldsItWholeAndAStoreReplacesIt) {
    const auto now = environment_.clock().now();
    // Both rounds use the same identifier, so the second store meets the item of the first. One
    // has no expiry and one has an hour left, so both forms must come back equal.
    for (const auto& stored : {credential(std::nullopt), credential(now.dateByAddingTimeInterval(3600))}) {
        ASSERT_FALSE(pf::OAuth2Credential::storeCredential(stored, "station", pf::Keychain::Accessibility::Always));
        EXPECT_EQ(pf::OAuth2Credential::retrieveCredentialWithIdentifier("station"), stored);
        // Read past the credential class, because the accessibility belongs to the keychain item
        // and not to the credential.
        EXPECT_EQ(keychain_.read("station", pf::OAuth2Credential::kAccount)->accessibility,
                  pf::Keychain::Accessibility::Always);
    }
    EXPECT_FALSE(pf::OAuth2Credential::retrieveCredentialWithIdentifier("other"));
    EXPECT_FALSE(pf::OAuth2Credential::deleteCredentialWithIdentifier("station"));
    EXPECT_FALSE(pf::OAuth2Credential::retrieveCredentialWithIdentifier("station"));
    EXPECT_FALSE(pf::OAuth2Credential::deleteCredentialWithIdentifier("station"));  // nothing left: no error
}

TEST_F(OAuth2CredentialTest, ADamagedItemIsNoCredentialAndIsLoggedWithoutItsBytes) {
    // Lets a test build an item that is a well-formed property list and yet not a valid
    // credential.
    const auto archive = [](pf::Dictionary fields) {
        return pf::PropertyList::write(pf::Value(std::move(fields)), pf::PropertyList::Format::Binary).value();
    };
    const std::string text = "A1-in-the-clear";
    // In turn: bytes that are no archive, a missing refresh token, a refresh token that is a
    // number, and an expiry that is text. Each holds the same access token text, so the log search
    // below has something to find.
    const pf::Data damaged[] = {
        pf::Data(text.begin(), text.end()),
        archive({{"accessToken", "A1-in-the-clear"}, {"tokenType", "bearer"}}),
        archive({{"accessToken", "A1-in-the-clear"}, {"tokenType", "bearer"}, {"refreshToken", 7}}),
        archive({{"accessToken", "A1-in-the-clear"}, {"tokenType", "bearer"}, {"refreshToken", "R"},
                 {"expiration", "tomorrow"}}),
    };
    for (const pf::Data& bytes : damaged) {
        pf::CrashReporter::shared().clear();
        // Clears the item of the previous round, so that add() does not meet a duplicate; in the
        // first round there may be nothing to remove.
        keychain_.remove("station", pf::OAuth2Credential::kAccount);
        ASSERT_FALSE(keychain_.add({"station", pf::OAuth2Credential::kAccount, bytes, pf::Keychain::Accessibility::Always}));
        EXPECT_FALSE(pf::OAuth2Credential::retrieveCredentialWithIdentifier("station"));
        const auto lines = pf::CrashReporter::shared().lines();
        // Without at least one line the search below would pass without having checked anything.
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines) EXPECT_EQ(line.find("in-the-clear"), std::string::npos) << line;
    }
    // A good credential stored over the damaged item replaces it.
    ASSERT_FALSE(pf::OAuth2Credential::storeCredential(credential(std::nullopt), "station",
                                                       pf::Keychain::Accessibility::AfterFirstUnlock));
    // The last damaged item was still in place when the store ran, so this reads the replacement
    // and not a first entry.
    EXPECT_EQ(pf::OAuth2Credential::retrieveCredentialWithIdentifier("station"), credential(std::nullopt));
}

}  // namespace
