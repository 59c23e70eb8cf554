/*
 * Follows the registration of a push token from the form that is posted to the report the delegate
 * receives. The fixture server supplies the answer, the service reads it, and handleResult chooses
 * between success and a failure text and reports on the main queue. That queue moves on only while
 * the test runs the main run loop, so each test waits for the recording delegate or lets the loop
 * go idle before it checks anything. Two static steps, building the form and picking the message,
 * are also tested without a transfer, and so is the parser.
 */
#include "VeltranoBaseFramework/data/push/OVNotificationService.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/push/NotificationServiceResponseParser.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FixtureServer;
using vbase::OVNotificationService;

// The path at which the request arrives when the server configuration has "/" as its path. Answers
// are set up for this path, so it has to match the script name the service uses.
constexpr const char* kScriptPath = "/setNotificationToken.php";

// Remembers which of the two reports came, from whom and on which thread. The lock covers the
// count, the thread flag and the sender. The result and the message are stored after it is
// released, so they are to be read on the main thread once told has returned true there.
class RecordingDelegate : public vbase::OVNotificationServiceDelegate {
public:
    void wasSuccessfulWithResult(const pf::Object& service, const pf::Dictionary& r) override {
        record(service);
        result = r;
    }
    void failedWithMessage(const pf::Object& service, const std::string& m) override {
        record(service);
        message = m;
    }
    bool told() {
        const std::lock_guard lock(mutex);
        // True after either report, success or failure. It stays true, so a recorder that has been
        // told once cannot be used to wait for a second report.
        return calls > 0;
    }

    std::mutex mutex;
    int calls = 0;
    bool onMainThread = false;
    // Kept for comparing addresses; it does not keep the service alive.
    const pf::Object* service = nullptr;
    // Empty until a success arrives, just as message is empty until a failure does. The one that
    // is filled shows which report was made.
    std::optional<pf::Dictionary> result;
    std::optional<std::string> message;

private:
    void record(const pf::Object& s) {
        const std::lock_guard lock(mutex);
        ++calls;
        onMainThread = pf::RunLoop::isMainThread();
        service = &s;
    }
};

vbase::OVNotificationToken germanToken() {
    // The values are given by position. The form body expected below shows the order: appIdent,
    // type, lang, deviceToken, region.
    return {"de.orvenna.veltrano", "APNS", "de", "0A1B2C3D", "de_DE"};
}

class OVNotificationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Server and delegate have to be in place before a token is registered.
        service->setServerConfig({{OVNotificationService::kServerKey, server.baseURL()},
                                  {OVNotificationService::kPathKey, "/"}});
        service->setDelegate(delegate);
    }

    void answerWith(FixtureServer::Answer answer) { server.answer(kScriptPath, std::move(answer)); }

    // Registers and waits for the delegate.
    void registerAndWait() {
        service->registerNotificationToken(germanToken());
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run and may fail as well.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return delegate->told(); }, 15.0));
    }

    // Registers through a service of its own and lets the registration end. A registration keeps
    // its service until its answer has been handled, and a report would keep it until the main
    // queue ran it: once the service is gone and the main queue is idle, nothing can follow.
    void registerAndExpectSilence(const std::string& serverURL, const char* what) {
        auto own = std::make_shared<OVNotificationService>();
        own->setServerConfig({{OVNotificationService::kServerKey, serverURL}, {OVNotificationService::kPathKey, "/"}});
        own->setDelegate(delegate);
        const std::weak_ptr<OVNotificationService> ended = own;
        own->registerNotificationToken(germanToken());
        own.reset();
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return ended.expired(); }, 15.0)) << what;
        pf::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(delegate->told()) << what;
    }

    // Declared first, so it is built before the server, the service and the delegate and is
    // destroyed after them.
    testsupport::TestEnvironment env;
    FixtureServer server;
    std::shared_ptr<OVNotificationService> service = std::make_shared<OVNotificationService>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(OVNotificationServiceTest, PostsTheFormAndReportsSuccessOnTheMainQueue) {
    answerWith({.body = R"(<register><response status="1"/><token>0A1B2C3D</token></register>)"});
    registerAndWait();
    ASSERT_EQ(server.requests().size(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kScriptPath);
    // The whole body is compared as one text, so the order of the fields counts as well as their
    // values.
    EXPECT_EQ(request.body, "appIdent=de.orvenna.veltrano&type=APNS&lang=de&deviceToken=0A1B2C3D&region=de_DE");
    EXPECT_TRUE(delegate->onMainThread);
    EXPECT_EQ(delegate->service, service.get());
    // The status is read as a number and the token as text. The closing tag follows the token
    // directly, so no white space is added to it, unlike in the parser test below.
    const pf::Dictionary expected{{"status", 1}, {"token", "0A1B2C3D"}};
    EXPECT_EQ(delegate->result, expected);
}

TEST_F(OVNotificationServiceTest, ValuesCannotAddFormFields) {
    vbase::OVNotificationToken token = germanToken();
    // Unescaped, this region would end at the "&" and add a second type field. In the body "&"
    // becomes %26, "=" becomes %3D, and the space in the language becomes "+".
    token.region = "de_DE&type=GCM";
    token.lang = "de ch";
    EXPECT_EQ(OVNotificationService::formBody(token),
              "appIdent=de.orvenna.veltrano&type=APNS&lang=de+ch&deviceToken=0A1B2C3D&region=de_DE%26type%3DGCM");
}

TEST_F(OVNotificationServiceTest, RefusalsReportTheServersMessageOrTheGenericText) {
    struct Case {
        std::string body;
        std::string message;
    };
    // The server's own message is passed on if there is one. A refusal without a message and an
    // answer that is not XML both end in the generic text.
    const Case cases[] = {
        {R"(<register><response status="0" error_code="17"/><message>Unknown application</message></register>)",
         "Unknown application"},
        {R"(<register><response status="0"/></register>)", OVNotificationService::kGenericFailureMessage},
        {"no xml at all", OVNotificationService::kGenericFailureMessage},
    };
    for (const Case& c : cases) {
        // A new recorder for each round, because told stays true on the old one and the wait would
        // end before the new answer had come.
        delegate = std::make_shared<RecordingDelegate>();
        service->setDelegate(delegate);
        answerWith({.body = c.body});
        registerAndWait();
        EXPECT_EQ(delegate->message, c.message) << c.body;
        EXPECT_TRUE(delegate->onMainThread);
    }
}

TEST_F(OVNotificationServiceTest, FailedTransfersAndOtherStatusesEndSilently) {
    // The body reports success on purpose of the check: if it were read despite the status, the
    // delegate would be told. Even 201 is not taken as a successful transfer.
    const char* success = R"(<register><response status="1"/></register>)";
    for (const int status : {500, 201}) {
        answerWith({.status = status, .body = success});
        const std::size_t before = server.requests().size();
        registerAndExpectSilence(server.baseURL(), std::to_string(status).c_str());
        // Exactly one more request shows that the silence follows an answer from the server and
        // not a request that was never sent.
        EXPECT_EQ(server.requests().size(), before + 1) << status;
    }
    std::string refused;
    {
        // The server lives only to the end of this block. Its address is kept, and by the time it
        // is used nobody is listening there.
        FixtureServer gone;
        refused = gone.baseURL();
    }
    registerAndExpectSilence(refused, "connection refused");
}

TEST_F(OVNotificationServiceTest, HandleResultPicksTheMessage) {
    struct Case {
        pf::Dictionary result;
        pf::Error error;
        std::string message;
    };
    // A message in the result comes first, even when the error has a description too. Without one
    // the description of error 5 is used, giving "Broken pipe". With an empty result and code 256
    // or -1009 the description is dropped for the generic text.
    const Case cases[] = {
        {{{"status", 0}}, pf::Error::withDescription("X", 5, "Broken pipe"), "Broken pipe"},
        {{}, pf::Error::withDescription("X", 256, "Unhelpful"), OVNotificationService::kGenericFailureMessage},
        {{}, pf::Error::withDescription("X", -1009, "Offline"), OVNotificationService::kGenericFailureMessage},
        {{{"message", "Server says no"}}, pf::Error::withDescription("X", 5, "Broken pipe"), "Server says no"},
    };
    for (const Case& c : cases) {
        delegate = std::make_shared<RecordingDelegate>();
        OVNotificationService::handleResult(c.result, c.error, delegate, service);
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return delegate->told(); }, 5.0));
        EXPECT_EQ(delegate->message, c.message);
    }
    // Without a delegate, or without a sender to name, nothing happens.
    OVNotificationService::handleResult({{"status", 1}}, {}, {}, service);
    // A fresh recorder, as the one from the loop has been told already. The status of 1 would be a
    // success if there were a sender.
    delegate = std::make_shared<RecordingDelegate>();
    OVNotificationService::handleResult({{"status", 1}}, {}, delegate, nullptr);
    // Runs whatever has been queued, so that a report still on its way would be seen by the check
    // that follows.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(delegate->told());
}

TEST_F(OVNotificationServiceTest, GenericTextComesInTheUsersLanguage) {
    pf::Environment::current().setPreferredLocalization("de");
    // An empty result with an empty error counts as a failure. Neither offers a message, which
    // leaves the generic text, here in German.
    OVNotificationService::handleResult({}, {}, delegate, service);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return delegate->told(); }, 5.0));
    EXPECT_EQ(delegate->message,
              "Die Daten konnten nicht geladen werden. Bitte überprüfen Sie Ihre Internetverbindung");
}

TEST(NotificationServiceResponseParserTest, ReadsTheAnswerAsTheServerWritesIt) {
    const std::string answer = R"(<?xml version="1.0"?>
<register>
  <response status="0" error_code="3"/>
  <message>Token refused</message>
  <token>ABCD</token>
  <notification type="APNS"/>
  <params lid="18228265"/>
  <location id="18228265" type="1" status="2" hasAlerts="1"/>
  <location id="2950159"/>
</register>)";
    const pf::Dictionary result = vbase::NotificationServiceResponseParser::parserWithData(pf::Data(answer.begin(), answer.end()));
    // Values from several elements end up side by side in one dictionary. The id in params stays
    // text, while the numbers of a location become integers. The second location has nothing but
    // an id, so its category, status and alerts read as 0. The token keeps the line break and the
    // two spaces of indentation that stand before the notification element.
    const pf::Dictionary expected{
        {"status", 0},
        {"errorCode", 3},
        // The message ends at its element; the token runs on to the next element.
        {"message", "Token refused"},
        {"token", "ABCD\n  "},
        {"type", "APNS"},
        {"lid", "18228265"},
        {"locations", pf::Array{pf::Dictionary{{"uid", 18228265}, {"category", 1}, {"status", 2}, {"alerts", 1}},
                                pf::Dictionary{{"uid", 2950159}, {"category", 0}, {"status", 0}, {"alerts", 0}}}},
    };
    EXPECT_EQ(pf::Value(result), pf::Value(expected));
}

}  // namespace
