/*
 * Tests the station client from end to end: its requests, sign-ins and sign-outs run against a
 * local feed server, and the checks read what the server received, what delegates and observers
 * were told, and what is left in the keychain. Requests made while no sign-in has finished are
 * parked, then sent or failed together when it ends, so several tests first bring about a running
 * sign-in. The shared client and those made by `relaunch` are separate objects over one keychain,
 * which is how a test plays a restart of the application. Tests often clear the server's record
 * after their preparations, so that the compared paths show only the step under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Veltrano/station/api/NAAPI.h"
#include "Veltrano/station/api/NAErrorCode.h"
#include "Veltrano/station/api/NAJSONRequestSerializer.h"
#include "Veltrano/station/api/StationSettings.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ReachabilitySimulator.h"
#include "platform/services/Keychain.h"
#include "platform/services/OAuth2Credential.h"
#include "tests/Veltrano/station/StationWorld.h"

namespace {

using app::NAAPI;
using stationtest::Notices;
using stationtest::Recorder;
using tools::StationService;

// Has to be the identifier under which the client stores its credential, because the tests read
// and remove the keychain item directly.
constexpr const char* kIdentifier = "de.orvenna.veltrano.station-account";

class NAAPITest : public ::testing::Test {
protected:
    // A client of its own over the sandbox's keychain, as a relaunch makes.
    std::shared_ptr<NAAPI> relaunch() { return NAAPI::create(); }

    // `userInfo` comes back unchanged with the outcome, so tests can use it to tell their requests
    // apart.
    void send(NAAPI& api, const std::shared_ptr<Recorder>& delegate, const std::string& method = "getstationsdata",
              pf::Dictionary userInfo = {}) {
        api.sendApiRequestWithMethod(method, delegate, std::nullopt, std::move(userInfo));
    }
    // Waits for at least this many outcomes and then lets everything running end, so that a
    // surplus outcome has arrived before the caller counts. The wait can also stop short when
    // nothing is left to wait for, which is why callers still check the number.
    void waitFor(const std::shared_ptr<Recorder>& delegate, std::size_t outcomes) {
        stationtest::StationWorld::runUntil([&] { return delegate->outcomes.size() >= outcomes; });
        world_.settle();
    }

    stationtest::StationWorld world_;
};

TEST_F(NAAPITest, ARequestWhileSignedOutWaitsForTheSignInAndCarriesTheTokenInItsBody) {
    auto& api = NAAPI::gUserAPI();
    ASSERT_TRUE(world_.signIn(api));
    world_.service().clearRequests();

    // Same keychain but fresh memory: the account is known, yet the client counts as signed out
    // until its first request makes it sign in.
    auto relaunched = relaunch();
    EXPECT_TRUE(relaunched->hasAccountRelated());
    EXPECT_FALSE(relaunched->isLoggedIn());
    Notices succeeded(app::NAOAuthUser::kLoginDidSucceedNotification);
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    // Nothing signs in explicitly. The first request starts the sign-in and the second joins it,
    // hence the single success notice below.
    send(*relaunched, first, "getstationsdata", {{"n", pf::Value(1)}});
    send(*relaunched, second, "getmeasure", {{"n", pf::Value(2)}});
    stationtest::StationWorld::runUntil([&] { return first->outcomes.size() + second->outcomes.size() == 2; });

    // The stored access token was still valid: no grant, both requests sent (side by side, so
    // the service may see them in either order).
    auto paths = world_.paths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{StationService::kMeasurePath, StationService::kStationsPath}));
    EXPECT_EQ(succeeded.count(), 1u);
    ASSERT_EQ(first->outcomes.size(), 1u);
    EXPECT_TRUE(first->outcomes[0].succeeded);
    EXPECT_TRUE(first->outcomes[0].body["devices"].array());
    EXPECT_EQ(first->outcomes[0].userInfo, (pf::Dictionary{{"n", pf::Value(1)}}));
    for (const auto& request : world_.service().requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.query.empty()) << request.query;
        // 16 is the length of "application/json", so a charset after it is allowed.
        EXPECT_EQ(request.contentType.substr(0, 16), "application/json");
        EXPECT_EQ(request.parameters.at("access_token").stringValue(), relaunched->oAuth().accessToken());
        // A line break followed by two spaces and a quote can only come from indented JSON, since
        // line breaks inside JSON texts are escaped.
        EXPECT_NE(request.body.find("\n  \""), std::string::npos) << "not pretty-printed: " << request.body;
    }
}

TEST(NAJSONRequestSerializerTest, EveryRequestWaitsTwentySecondsAtMost) {
    const app::NAJSONRequestSerializer serializer(pf::JSON::Layout::Pretty);
    // The requests are only built and not sent, so the address needs no listener.
    for (const char* method : {"GET", "POST"}) {
        const auto request = serializer.requestWithMethod(method, "http://127.0.0.1:1/api/getmeasure", pf::Dictionary{{"a", 1}});
        ASSERT_TRUE(request) << method;
        EXPECT_EQ(request->timeoutInterval(), 20.0) << method;
    }
}

TEST_F(NAAPITest, ARejectedTokenIsRenewedOnceAndTheRequestSentAgain) {
    auto& api = NAAPI::gUserAPI();
    ASSERT_TRUE(world_.signIn(api));
    // Happens on the server alone. The client still takes its token for valid, sends the request,
    // and learns of the rejection from the answer.
    world_.service().expireAccessTokens();
    world_.service().clearRequests();
    auto delegate = std::make_shared<Recorder>();
    send(api, delegate, "getstationsdata", {{"k", pf::Value("v")}});
    waitFor(delegate, 1);
    // The refused request, the renewal, and the request again; the delegate hears only of the last
    // one.
    EXPECT_EQ(world_.paths(), (std::vector<std::string>{StationService::kStationsPath, StationService::kTokenPath,
                                                        StationService::kStationsPath}));
    ASSERT_EQ(delegate->outcomes.size(), 1u);
    EXPECT_TRUE(delegate->outcomes[0].succeeded);
    EXPECT_EQ(delegate->outcomes[0].userInfo, (pf::Dictionary{{"k", pf::Value("v")}}));
    const auto requests = world_.service().requests();
    EXPECT_EQ(requests[1].parameters.at("grant_type").stringValue(), "refresh_token");
    // The second try has to be built anew with the renewed token; sending the first body again
    // would carry the rejected one.
    EXPECT_NE(requests[0].parameters.at("access_token"), requests[2].parameters.at("access_token"));

    // A server that rejects every token gets one more try only.
    {
        const StationService::Answer refusal{403, R"({"error":{"code":2,"message":"Invalid access_token"}})"};
        world_.service().clearRequests();
        // Two refusals cover the first try and the single retry, while the renewal between them is
        // answered normally. A third try would no longer be refused by the script, so both the
        // paths and the error code would give it away.
        world_.service().scriptAnswers(StationService::kStationsPath, 2, refusal);
        auto refused = std::make_shared<Recorder>();
        send(api, refused);
        waitFor(refused, 1);
        EXPECT_EQ(world_.paths(), (std::vector<std::string>{StationService::kStationsPath, StationService::kTokenPath,
                                                            StationService::kStationsPath}));
        ASSERT_EQ(refused->outcomes.size(), 1u);
        EXPECT_EQ(refused->outcomes[0].code, app::NtmoAPIErrorCodeInvalidAccessToken);
    }
}

TEST_F(NAAPITest, AFailedSignInFailsEveryWaitingRequestWithItsCode) {
    ASSERT_TRUE(world_.signIn(NAAPI::gUserAPI()));
    // One second past the token's lifetime the client itself sees it as expired, so the relaunched
    // client begins with a renewal, which the revoked refresh token then makes fail.
    world_.env.clock().advance(StationService::kDefaultTokenLifetime + 1);
    world_.service().revokeRefreshTokens(StationService::Revocation::InvalidGrant);
    world_.service().clearRequests();
    auto api = relaunch();
    Notices failed(app::NAOAuthUser::kLoginDidFailNotification);
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    send(*api, first);
    send(*api, second);
    // Both are parked before the loop has run, so one token request decides for both.
    EXPECT_EQ(api->pendingOperations().size(), 2u);
    world_.runUntil([&] { return api->state() != NAAPI::kSigningIn; });
    // Neither parked request went out, and the refused grant was not tried again.
    EXPECT_EQ(world_.paths(), (std::vector<std::string>{StationService::kTokenPath}));
    ASSERT_EQ(failed.count(), 1u);
    EXPECT_EQ(app::NAErrorCode::NAErrorCodeFromNAAPINotificationsUserInfo(failed.userInfos[0]),
              app::NtmoAPIErrorCodeOauthInvalidGrant);
    for (const auto& delegate : {first, second}) {
        ASSERT_EQ(delegate->outcomes.size(), 1u);
        EXPECT_EQ(delegate->outcomes[0].code, app::NtmoAPIErrorCodeOauthInvalidGrant);
    }
    // An invalid grant also removes the stored credential. The next request relies on this: it
    // fails inside the call, without a sign-in and without the loop running.
    EXPECT_FALSE(api->hasAccountRelated());

    // Without an account, or with one but offline, nothing leaves the device.
    world_.service().clearRequests();
    auto unlinked = std::make_shared<Recorder>();
    send(*api, unlinked);
    ASSERT_EQ(unlinked->outcomes.size(), 1u);
    EXPECT_EQ(unlinked->outcomes[0].code, app::NtmoAPIErrorCodeUserNeedToLogIn);
    ASSERT_TRUE(world_.signIn(*api));
    world_.service().clearRequests();
    // The feed server runs on this address, so for the client the station service is out of reach.
    pf::ReachabilitySimulator::current()->setStatus("127.0.0.1", pf::Reachability::Status::NotReachable);
    auto offline = std::make_shared<Recorder>();
    send(*api, offline);
    // The first send covers a client that is signed in, this one a client that knows an account
    // but has not signed in yet. The test keeps no reference to it, and its outcome still has to
    // arrive.
    send(*relaunch(), offline);
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(offline->outcomes.size(), 2u);
    EXPECT_EQ(offline->outcomes[0].code, app::NtmoAPIErrorCodeNoDataConnection);
    EXPECT_EQ(offline->outcomes[1].code, app::NtmoAPIErrorCodeNoDataConnection);
    EXPECT_TRUE(world_.paths().empty());
}

TEST_F(NAAPITest, ASignInWhileOneRunsChangesNothingAndParkedRequestsLeaveInArrivalOrder) {
    auto& api = NAAPI::gUserAPI();
    Notices succeeded(app::NAOAuthUser::kLoginDidSucceedNotification);
    api.loginWithId(world_.service().accountMail(), world_.service().accountPassword());
    ASSERT_EQ(api.state(), NAAPI::kSigningIn);
    // The second sign-in (even with other values) is ignored: the running one decides.
    api.loginWithId(world_.service().accountMail(), "wrong");
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    send(api, first, "getstationsdata", {{"n", pf::Value(1)}});
    send(api, second, "getstationsdata", {{"n", pf::Value(2)}});
    ASSERT_EQ(api.pendingOperations().size(), 2u);
    world_.runUntil([&] { return api.state() != NAAPI::kSigningIn; });
    ASSERT_TRUE(api.isLoggedIn());
    EXPECT_EQ(succeeded.count(), 1u);
    EXPECT_TRUE(api.pendingOperations().empty());
    // Copied as soon as the sign-in has ended and before the loop runs on, so both requests are
    // still under way and their order can be read.
    const auto running = api.onGoingOperations();
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[0]->userInfo(), (pf::Dictionary{{"n", pf::Value(1)}}));
    EXPECT_EQ(running[1]->userInfo(), (pf::Dictionary{{"n", pf::Value(2)}}));
    waitFor(first, 1);
    waitFor(second, 1);
    EXPECT_EQ(world_.service().tokensIssued(), 1u);
    // The token request leads the list: no station request went out before the sign-in was done.
    EXPECT_EQ(world_.paths().front(), StationService::kTokenPath);
    for (const auto& delegate : {first, second}) {
        ASSERT_EQ(delegate->outcomes.size(), 1u);
        EXPECT_TRUE(delegate->outcomes[0].succeeded);
    }
}

TEST_F(NAAPITest, ObserversHearTheirClientsNoticesUntilUnregistered) {
    struct Observer : app::NAAPILogInObserverProtocol {
        void apiDidLogInSuccess(const pf::Notification& n) override { heard.push_back("success " + from(n)); }
        void apiDidLogInFailure(const pf::Notification& n) override { heard.push_back("failure " + from(n)); }
        void userNeedToLogIn(const pf::Notification& n) override { heard.push_back("needs login " + from(n)); }
        // Compares the sender's address with the client's, so a notice of another client would
        // show up as "other".
        std::string from(const pf::Notification& n) const { return n.sender == client ? "mine" : "other"; }
        const void* client = nullptr;
        std::vector<std::string> heard;
    };
    auto& api = NAAPI::gUserAPI();
    auto other = relaunch();
    auto observer = std::make_shared<Observer>();
    // Set before the registration, so that the very first notice is already compared with the
    // right client.
    observer->client = &api;
    api.registerLogInNotifications(observer);

    ASSERT_TRUE(world_.signIn(api));
    ASSERT_TRUE(world_.signIn(*other));  // another client's notices are not heard
    api.logout();
    EXPECT_FALSE(api.isLoggedIn());
    EXPECT_FALSE(api.hasAccountRelated());
    api.login();  // no account: fails at once
    // The entries stand for the sign-in, the sign-out and the login without an account, in this
    // order. Hearing the other client's sign-in would have added a fourth.
    EXPECT_EQ(observer->heard, (std::vector<std::string>{"success mine", "needs login mine", "failure mine"}));

    observer->heard.clear();
    api.unregisterLogInNotifications(*observer);
    // The same two steps that were heard before now have to leave the list empty.
    ASSERT_TRUE(world_.signIn(api));
    api.logout();
    EXPECT_TRUE(observer->heard.empty());
}

TEST_F(NAAPITest, CancellingTellsNobodyAndLeavesOtherDelegatesAlone) {
    auto& api = NAAPI::gUserAPI();
    ASSERT_TRUE(world_.signIn(api));
    auto cancelled = std::make_shared<Recorder>();
    auto other = std::make_shared<Recorder>();
    send(api, cancelled);
    send(api, other);
    // The loop has not run since the sends, so both requests are still under way when one is
    // cancelled.
    api.cancelRequestsWithDelegate(cancelled);
    waitFor(other, 1);
    // Drained once more, so that a late outcome for the cancelled delegate would be in its list
    // before the check.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(cancelled->outcomes.empty());
    ASSERT_EQ(other->outcomes.size(), 1u);
    EXPECT_TRUE(other->outcomes[0].succeeded);
    EXPECT_TRUE(api.onGoingOperations().empty());
}

TEST_F(NAAPITest, AnswersWithoutABodyAreSuccessesWithNone) {
    auto& api = NAAPI::gUserAPI();
    ASSERT_TRUE(world_.signIn(api));
    struct Case {
        const char* body;
        bool succeeded;
        int code;
    };
    // An array, an object without a body and a bare number are all valid JSON and so count as
    // successes without a body. Only the text that is not JSON fails, with the unknown code.
    for (const Case c : {Case{R"([1,2])", true, 0}, Case{R"({"status":"ok"})", true, 0}, Case{"7", true, 0},
                         Case{"no json", false, app::NtmoAPIErrorCodeUnknown}}) {
        SCOPED_TRACE(c.body);
        // Scripted for one request, so each case uses up its own answer and leaves none for the
        // next.
        world_.service().scriptAnswers(StationService::kStationsPath, 1, {200, c.body});
        auto delegate = std::make_shared<Recorder>();
        send(api, delegate);
        waitFor(delegate, 1);
        ASSERT_EQ(delegate->outcomes.size(), 1u);
        EXPECT_EQ(delegate->outcomes[0].succeeded, c.succeeded);
        EXPECT_TRUE(delegate->outcomes[0].body.isNull());
        EXPECT_EQ(delegate->outcomes[0].code, c.code);
    }
    // A dropped connection is a failure of its own, not a rejected token.
    world_.service().clearRequests();
    world_.service().dropConnections(StationService::kStationsPath, 1);
    auto dropped = std::make_shared<Recorder>();
    send(api, dropped);
    waitFor(dropped, 1);
    ASSERT_EQ(dropped->outcomes.size(), 1u);
    EXPECT_FALSE(dropped->outcomes[0].succeeded);
    // A single path: neither a renewal nor a second try followed the dropped connection.
    EXPECT_EQ(world_.paths().size(), 1u);
}

// ---- Sign-in ------------------------------------------------------------------------------

TEST_F(NAAPITest, ThePasswordGrantStoresTheCredentialInTheKeychainOnly) {
    // Holds characters with a meaning in form encoding (&, +, =, %, a space) and a letter outside
    // ASCII. The server has to receive it unchanged.
    const std::string password = "p&ss+w=rd %ü";
    world_.service().setAccountPassword(password);
    auto& api = NAAPI::gUserAPI();
    ASSERT_TRUE(world_.signIn(api));
    // The world is new, so the first request the service ever got is the grant.
    const auto grant = world_.service().requests().at(0);
    EXPECT_EQ(grant.path, StationService::kTokenPath);
    EXPECT_EQ(grant.parameters.at("grant_type").stringValue(), "password");
    EXPECT_EQ(grant.parameters.at("password").stringValue(), password);
    EXPECT_EQ(grant.parameters.at("scope").stringValue(), "read_station");
    EXPECT_EQ(grant.parameters.at("client_id").stringValue(), world_.service().clientID());
    // After the sign-in the client has let go of the e-mail and password; from here on it works
    // with the tokens alone.
    EXPECT_FALSE(api.oAuth().userId());
    EXPECT_FALSE(api.oAuth().userSecret());

    const auto item = pf::Keychain::defaultKeychain().read(kIdentifier, pf::OAuth2Credential::kAccount);
    ASSERT_TRUE(item);
    // With this setting the item can be read while the device is locked, provided it was unlocked
    // once since its start.
    EXPECT_EQ(item->accessibility, pf::Keychain::Accessibility::AfterFirstUnlock);
    const auto stored = pf::OAuth2Credential::fromArchive(item->value);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken(), api.oAuth().accessToken());
    EXPECT_FALSE(stored->refreshToken().empty());

    // No file of the sandbox keeps the password.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(world_.env.sandbox())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Searches only for the password's beginning. The rest holds a space and a letter outside
        // ASCII, which another encoding would write differently and the search would miss.
        EXPECT_EQ(bytes.find("p&ss+w=rd"), std::string::npos) << entry.path();
    }

    // A new client reads the stored credential once and holds it from then on.
    auto relaunched = relaunch();
    // This read has to come before the removal: it fills the client's own copy, from which the
    // read after the removal is answered.
    ASSERT_TRUE(relaunched->oAuth().credential());
    ASSERT_FALSE(pf::Keychain::defaultKeychain().remove(kIdentifier, pf::OAuth2Credential::kAccount));
    ASSERT_TRUE(relaunched->oAuth().credential());
    EXPECT_EQ(relaunched->oAuth().credential()->accessToken(), stored->accessToken());
}

TEST_F(NAAPITest, TheSignInChoosesItsStepByTheFirstRuleThatApplies) {
    const auto now = world_.env.clock().now();
    // Without an expiry date the credential never expires.
    const auto stored = [](std::string access, std::string refresh, std::optional<pf::Date> expiry) {
        pf::OAuth2Credential credential(std::move(access), "bearer");
        credential.setRefreshToken(std::move(refresh));
        credential.setExpiration(expiry);
        return std::optional<pf::OAuth2Credential>(credential);
    };
    struct Case {
        const char* name;
        std::optional<pf::OAuth2Credential> credential;
        bool withPassword;
        int state;
        const char* grant;  // the grant sent, none for no request
    };
    // The rules in their order: an e-mail and password given by the caller win even over a valid
    // credential, then a usable access token needs no request, then a refresh token leads to a
    // renewal, and otherwise there is nothing to sign in with. An expiry equal to the current time
    // already counts as expired, and an empty access token is renewed even without an expiry date.
    const Case cases[] = {
        {"nothing", std::nullopt, false, app::NAOAuthUser::kStateNoCredential, nullptr},
        {"e-mail and password over a valid credential", stored("A", "R", now.dateByAddingTimeInterval(60)), true,
         app::NAOAuthUser::kStatePasswordGrant, "password"},
        {"valid", stored("A", "R", now.dateByAddingTimeInterval(60)), false, app::NAOAuthUser::kStateValid, nullptr},
        {"never expires", stored("A", "", std::nullopt), false, app::NAOAuthUser::kStateValid, nullptr},
        {"expired", stored("A", "R", now), false, app::NAOAuthUser::kStateRefreshGrant, "refresh_token"},
        {"dropped access token", stored("", "R", std::nullopt), false, app::NAOAuthUser::kStateRefreshGrant,
         "refresh_token"},
        {"expired without refresh token", stored("A", "", now), false, app::NAOAuthUser::kStateNoCredential, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created before its credential is stored, because it supplies the identifier to store
        // under. The credential therefore has to be read at the sign-in and not on creation.
        auto user = std::make_shared<app::NAOAuthUser>();
        const std::string identifier = user->serviceProviderIdentifier();
        // All cases share one keychain, so the credential left by the previous case has to go
        // first.
        pf::OAuth2Credential::deleteCredentialWithIdentifier(identifier);
        if (c.credential) {
            ASSERT_FALSE(pf::OAuth2Credential::storeCredential(*c.credential, identifier,
                                                               pf::Keychain::Accessibility::AfterFirstUnlock));
        }
        world_.service().clearRequests();
        if (c.withPassword) {
            user->authentificateWithId(world_.service().accountMail(), world_.service().accountPassword(), {});
        } else {
            user->authentificateWithDelegate({});
        }
        // The step is chosen inside the call, so the state can be checked before the loop has run.
        EXPECT_EQ(user->state(), c.state);
        // For cases without a grant the condition holds at once. Draining the loop afterwards
        // gives a request that should not be sent the chance to show up.
        world_.runUntil([&] { return world_.service().requests().size() >= (c.grant ? 1u : 0u); });
        pf::RunLoop::main().runUntilIdle();
        const auto requests = world_.service().requests();
        ASSERT_EQ(requests.size(), c.grant ? 1u : 0u);
        if (c.grant) { EXPECT_EQ(requests[0].parameters.at("grant_type").stringValue(), c.grant); }
    }
}

TEST_F(NAAPITest, SignInOutcomes) {
    struct Case {
        const char* name;
        // Runs after a first successful sign-in and before the relaunched client's attempt; it
        // moves the clock, changes the account or scripts the next answers.
        std::function<void(stationtest::StationWorld&)> arrange;
        bool withPassword;
        std::vector<std::string> grants;  // grant types sent, in order
        int code;                          // 0: signed in
        // Whether the client still knows an account after the attempt. Refused grants remove it in
        // some cases, while unclear failures leave it in place.
        bool credentialKept;
        // Also compares the tokens in the keychain with those held before the attempt.
        bool storedTokensUnchanged = false;
    };
    const std::vector<Case> cases{
        {"renewal", [](auto& w) { w.env.clock().advance(StationService::kDefaultTokenLifetime + 1); }, false,
         {"refresh_token"}, 0, true},
        {"revoked (invalid_grant)",
         [](auto& w) {
             w.env.clock().advance(StationService::kDefaultTokenLifetime + 1);
             w.service().revokeRefreshTokens(StationService::Revocation::InvalidGrant);
         },
         false, {"refresh_token"}, app::NtmoAPIErrorCodeOauthInvalidGrant, false},
        {"code 30 without a password",
         [](auto& w) {
             // Revoked in this way, the refresh token is refused with code 30. With no password at
             // hand to try instead, the user has to log in again.
             w.env.clock().advance(StationService::kDefaultTokenLifetime + 1);
             w.service().revokeRefreshTokens(StationService::Revocation::InvalidRefreshToken);
         },
         false, {"refresh_token"}, app::NtmoAPIErrorCodeUserNeedToLogIn, false},
        {"wrong password", [](auto& w) { w.service().setAccountPassword("changed"); }, true, {"password"},
         app::NtmoAPIErrorCodeOauthInvalidGrant, false},
        {"code 30 with a password",
         [](auto& w) {
             // Scripted for one answer: the first password grant gets code 30, the repeated one is
             // answered normally, so two grants end in a successful sign-in.
             w.service().scriptAnswers(StationService::kTokenPath, 1,
                                       {400, R"({"error":{"code":30,"message":"Invalid refresh token"}})"});
         },
         true, {"password", "password"}, 0, true},
        {"unknown client", [](auto& w) { w.makeStore([](app::AppSettings& s) { s.stationClientSecret = "wrong"; }); },
         true, {"password"}, app::NtmoAPIErrorCodeUnknown, true},
        {"renewal answered without a refresh token",
         [](auto& w) {
             w.env.clock().advance(StationService::kDefaultTokenLifetime + 1);
             // A complete answer except for the refresh token. The check at the end of the loop
             // expects the client to go on with the one it had.
             w.service().scriptAnswers(StationService::kTokenPath, 1,
                                       {200, R"({"access_token":"fresh","token_type":"Bearer","expires_in":60})"});
         },
         false, {"refresh_token"}, 0, true},
        {"renewal refused once as expired",
         [](auto& w) {
             w.env.clock().advance(StationService::kDefaultTokenLifetime + 1);
             // Refused once and then answered normally, so the second renewal succeeds.
             w.service().scriptAnswers(StationService::kTokenPath, 1,
                                       {403, R"({"error":{"code":3,"message":"Access token expired"}})"});
         },
         false, {"refresh_token", "refresh_token"}, 0, true},
        {"renewal refused twice",
         [](auto& w) {
             w.env.clock().advance(StationService::kDefaultTokenLifetime + 1);
             // Three refusals are scripted but two grants expected. A third try would be refused
             // as well and would show up in the list of grants.
             w.service().scriptAnswers(StationService::kTokenPath, 3,
                                       {403, R"({"error":{"code":2,"message":"Invalid access token"}})"});
         },
         false, {"refresh_token", "refresh_token"}, app::NtmoAPIErrorCodeInvalidAccessToken, true, true},
        {"grant answered without an access token",
         [](auto& w) {
             // Status 200 alone is not enough: without an access token the sign-in fails, and the
             // credential of the first sign-in stays as it was.
             w.service().scriptAnswers(StationService::kTokenPath, 1,
                                       {200, R"({"refresh_token":"other","token_type":"Bearer","expires_in":60})"});
         },
         true, {"password"}, app::NtmoAPIErrorCodeUnknown, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that a moved clock, a changed secret or unused scripted
        // answers do not reach the next one.
        stationtest::StationWorld world;
        ASSERT_TRUE(world.signIn(NAAPI::gUserAPI()));
        const auto before = NAAPI::gUserAPI().oAuth().credential();
        // Read before `arrange`, which may change it. In the case of the wrong password the client
        // signs in with this old one while the service already expects "changed".
        const std::string password = world.service().accountPassword();
        c.arrange(world);
        world.service().clearRequests();
        // Created after the preparations; it starts signed out, with only the stored credential of
        // the first sign-in.
        auto api = relaunch();
        Notices failed(app::NAOAuthUser::kLoginDidFailNotification);
        if (c.withPassword) {
            api->loginWithId(world.service().accountMail(), password);
        } else {
            api->login();
        }
        world.runUntil([&] { return api->state() != NAAPI::kSigningIn; });
        std::vector<std::string> grants;
        for (const auto& request : world.service().requests())
            grants.push_back(request.parameters.at("grant_type").stringValue().value_or(""));
        EXPECT_EQ(grants, c.grants);
        EXPECT_EQ(api->isLoggedIn(), c.code == 0);
        if (c.code != 0) {
            ASSERT_EQ(failed.count(), 1u);
            EXPECT_EQ(app::NAErrorCode::NAErrorCodeFromNAAPINotificationsUserInfo(failed.userInfos[0]), c.code);
        }
        EXPECT_EQ(api->hasAccountRelated(), c.credentialKept);
        if (c.storedTokensUnchanged) {
            // Yet another client reads the keychain anew, so the comparison is with what is stored
            // and not with what `api` holds in memory.
            const auto stored = relaunch()->oAuth().credential();
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->refreshToken(), before->refreshToken());
            EXPECT_EQ(stored->accessToken(), before->accessToken());
        }
        // The check finds its case by the words "without a refresh token" in the name, so they
        // have to stay when the case is renamed.
        if (c.code == 0 && !c.withPassword) {
            // An answer without "refresh_token" keeps the one the client had.
            if (std::string(c.name).find("without a refresh token") != std::string::npos) {
                EXPECT_EQ(api->oAuth().credential()->refreshToken(), before->refreshToken());
            }
        }
    }
}

TEST_F(NAAPITest, ResettingTheAccessTokenKeepsAnExpiredStoredCredential) {
    auto& api = NAAPI::gUserAPI();
    ASSERT_TRUE(world_.signIn(api));
    const std::string refresh = api.oAuth().credential()->refreshToken();
    // Empties the access token and marks the credential as expired but keeps the refresh token, so
    // a later sign-in can renew without a password. The change is written to the keychain, which
    // is why a new client sees it.
    api.oAuth().resetAccessToken();
    const auto stored = relaunch()->oAuth().credential();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->accessToken().empty());
    EXPECT_EQ(stored->refreshToken(), refresh);
    EXPECT_TRUE(stored->isExpired());
}

TEST_F(NAAPITest, AGrantAnsweringAfterASignOutChangesNothing) {
    auto& api = NAAPI::gUserAPI();
    Notices succeeded(app::NAOAuthUser::kLoginDidSucceedNotification);
    api.loginWithId(world_.service().accountMail(), world_.service().accountPassword());
    // The loop has not run since the login, so the sign-out comes before the grant's answer can be
    // handled.
    api.logout();
    // Waits until the service has really issued the token. Without this the checks could pass
    // simply because the answer to be ignored had not come yet.
    world_.runUntil([&] { return world_.service().tokensIssued() == 1; });
    world_.settle();
    EXPECT_EQ(succeeded.count(), 0u);
    EXPECT_FALSE(api.hasAccountRelated());
    EXPECT_FALSE(pf::Keychain::defaultKeychain().read(kIdentifier, pf::OAuth2Credential::kAccount));
}

TEST_F(NAAPITest, ASignOutDuringASignInFailsTheRequestsWaitingForIt) {
    auto& api = NAAPI::gUserAPI();
    auto& manager = app::NADeviceManager::sharedManager();
    ASSERT_TRUE(world_.signIn(api));
    world_.service().clearRequests();
    // A renewal runs; a request and a sync wait for it.
    api.login();
    ASSERT_EQ(api.state(), NAAPI::kSigningIn);
    auto parked = std::make_shared<Recorder>();
    send(api, parked, "getstationsdata", {{"n", pf::Value(1)}});
    manager.sync();
    ASSERT_TRUE(manager.isSyncing());
    // One is the request sent above, the other belongs to the sync.
    ASSERT_EQ(api.pendingOperations().size(), 2u);

    // Watched only from here on, so notices from before the sign-out are not counted.
    Notices failed(app::NAOAuthUser::kLoginDidFailNotification);
    Notices signedOut(app::NAOAuthUser::kUserNeedsToLogInNotification);
    api.logout();
    // Checked without running the loop: the sign-out itself fails the parked requests before it
    // returns.
    EXPECT_TRUE(api.pendingOperations().empty());
    ASSERT_EQ(parked->outcomes.size(), 1u);
    EXPECT_EQ(parked->outcomes[0].code, app::NtmoAPIErrorCodeUserNeedToLogIn);
    EXPECT_EQ(parked->outcomes[0].userInfo, (pf::Dictionary{{"n", pf::Value(1)}}));
    // The sync's own parked request failed with the other one, which ends the sync as well and
    // lets a later one start.
    EXPECT_FALSE(manager.isSyncing());
    EXPECT_EQ(signedOut.count(), 1u);
    EXPECT_EQ(failed.count(), 0u);  // the sign-in did not fail: the user left

    // The dropped renewal's answer sends nothing; a later sign-in sends nothing of the earlier
    // requests, and the next sync runs.
    world_.runUntil([&] { return world_.service().tokensIssued() == 2; });
    world_.settle();
    ASSERT_TRUE(world_.signIn(api));
    // Only the renewal and the new sign-in: the requests failed by the sign-out were not sent
    // after all.
    EXPECT_EQ(world_.paths(), (std::vector<std::string>{StationService::kTokenPath, StationService::kTokenPath}));
    EXPECT_EQ(parked->outcomes.size(), 1u);
    manager.sync();
    world_.runUntil([&] { return !manager.isSyncing(); });
    EXPECT_EQ(world_.paths().back(), StationService::kStationsPath);

    // A password sign-in cut short by a sign-out keeps neither the e-mail nor the password.
    api.logout();
    api.loginWithId(world_.service().accountMail(), world_.service().accountPassword());
    ASSERT_EQ(api.state(), NAAPI::kSigningIn);
    api.logout();
    // Checked right after the sign-out, before the grant's answer has been handled, so the
    // sign-out itself has to clear both values.
    EXPECT_FALSE(api.oAuth().userId());
    EXPECT_FALSE(api.oAuth().userSecret());
    world_.settle();
    EXPECT_FALSE(api.isLoggedIn());
}

TEST_F(NAAPITest, WithoutSettingsNothingIsSent) {
    // Replaces the world's store by one without a station address; the client has to notice this
    // when it signs in.
    world_.makeStore([](app::AppSettings& settings) { settings.stationAPIHost.clear(); });
    auto& api = NAAPI::gUserAPI();
    Notices failed(app::NAOAuthUser::kLoginDidFailNotification);
    api.loginWithId(world_.service().accountMail(), world_.service().accountPassword());
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(world_.paths().empty());
    ASSERT_EQ(failed.count(), 1u);
    // A missing address is reported with the same code as a missing account.
    EXPECT_EQ(app::NAErrorCode::NAErrorCodeFromNAAPINotificationsUserInfo(failed.userInfos[0]),
              app::NtmoAPIErrorCodeUserNeedToLogIn);
    // An address that is no https (and no 127.0.0.1) is refused too.
    for (const char* host : {"http://example.org/", "https://example.org", "ftp://127.0.0.1/"})
        EXPECT_FALSE(app::StationSettings::isAcceptableHost(host)) << host;
    // Accepted with https and a closing slash. Among the refused ones above, the https address
    // lacks only that slash, and ftp is refused even on 127.0.0.1.
    EXPECT_TRUE(app::StationSettings::isAcceptableHost("https://api.example.org/"));
}

}  // namespace
