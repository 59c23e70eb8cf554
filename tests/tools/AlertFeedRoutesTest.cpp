/*
 * Checks the warning feeds and the push registration answer on two levels. The generator tests
 * call the document makers directly and need no server; they compare the warnings as made with
 * what the application's parser reads back. The fixture tests start a FeedServer and reach it
 * through the application's own alert and notification services, or through plain requests where
 * only the status matters. Generated warnings depend on location and time alone, so a test can
 * call the generator itself and use its list as the expected answer of the server.
 */
#include "tools/feed-server/AlertFeedRoutes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "VeltranoBaseFramework/data/warnings/OVAlertParser.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/push/OVNotificationService.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLSession.h"
#include "tests/support/TestDates.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"
#include "tools/feed-server/AlertFeedGenerator.h"
#include "tools/feed-server/FeedServer.h"
#include "tools/feed-server/PushRegistrationAnswer.h"
#include "tools/feed-server/WarnTypeFeedGenerator.h"
#include "tools/feed-server/WeatherFeedGenerator.h"

namespace {

using tools::AlertFeedGenerator;
using vbase::OVAlertDescriptor;

constexpr double kDay = 86400;

// One day of each month; a third of them or more should carry some warning.
std::vector<pf::Date> daysOf2026() {
    std::vector<pf::Date> days;
    for (int month = 1; month <= 12; ++month) days.push_back(testsupport::utc(2026, month, 10, 9, 20));
    return days;
}

// Each day's warnings are taken twice, as structures and as a document sent through the parser,
// and then compared index by index. Order therefore counts as much as content.
TEST(AlertFeedGeneratorTest, WarningsRunOrStartWithinThreeDaysAndReadBackAsTheyWereMade) {
    std::size_t withWarnings = 0;
    for (const pf::Date now : daysOf2026()) {
        const auto made = AlertFeedGenerator::warnings(tools::WeatherFeedGenerator::kDefaultLocationID, now);
        withWarnings += made.empty() ? 0 : 1;
        const std::string document = AlertFeedGenerator::document(tools::WeatherFeedGenerator::kDefaultLocationID, now);
        vbase::OVAlertParser reader;
        ASSERT_TRUE(reader.parseData(pf::Data(document.begin(), document.end()))) << document;
        EXPECT_FALSE(reader.error());
        const pf::Value list = pf::Value(reader.result())[vbase::OVAlertListKey];
        // Both lists are indexed with the same i below, so a difference in length has to end the
        // test here.
        ASSERT_EQ(list.array()->size(), made.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            const auto alert = (*list.array())[i].objectAs<OVAlertDescriptor>();
            EXPECT_EQ(alert->type()->intValue(), made[i].type);
            EXPECT_EQ(alert->severity()->intValue(), made[i].severity);
            EXPECT_EQ(alert->startDTG(), made[i].start);
            EXPECT_EQ(alert->endDTG(), made[i].end);
            // A warning may have begun before now, so only its end must lie ahead. Its start has
            // an upper bound alone: less than 3 * 86400 = 259200 seconds from now.
            EXPECT_GT(made[i].end, now);
            EXPECT_LT(made[i].start, now.dateByAddingTimeInterval(3 * kDay));
            EXPECT_GE(made[i].severity, 1);
            EXPECT_LE(made[i].severity, AlertFeedGenerator::kHighestLevel);
            // Equal starts are allowed; the list only must not go back in time.
            if (i > 0) {
                EXPECT_LE(made[i - 1].start, made[i].start);
            }
        }
        // The same moment always gives the same feed.
        EXPECT_EQ(document, AlertFeedGenerator::document(tools::WeatherFeedGenerator::kDefaultLocationID, now));
    }
    // Four of the twelve days are the third asked for above. Without this check a generator that
    // never warned would pass, since the inner loop would have nothing to compare.
    EXPECT_GE(withWarnings, 4u);
}

TEST(AlertFeedGeneratorTest, WarnTypesCoverEveryTypeAndLevelInTheirLanguage) {
    // The document is kept in a local string because begin() and end() must come from the same
    // object; two calls to document() would give iterators into two different strings.
    const pf::Data english = [] {
        const std::string d = tools::WarnTypeFeedGenerator::document("en", "en_US");
        return pf::Data(d.begin(), d.end());
    }();
    const std::string german = tools::WarnTypeFeedGenerator::document("de", "de_DE");
    EXPECT_NE(german.find("title=\"Windböen\""), std::string::npos);
    EXPECT_NE(german.find("locale=\"de_DE\""), std::string::npos);
    const std::string text(english.begin(), english.end());
    // The delimiter x is needed because the text itself contains a closing bracket followed by a
    // quote, which would end a plain raw string early.
    EXPECT_NE(text.find(R"x(predictand_id="2" level="1" title="Wind gusts" extendedTitle="Wind gusts, level 1 (minor)")x"),
              std::string::npos);
    std::size_t count = 0;
    // The space after the element name keeps longer names with the same beginning out of the
    // count. Each search starts one character after the last hit, so no element is counted twice.
    for (std::size_t at = text.find("<WarnDescriptor "); at != std::string::npos; at = text.find("<WarnDescriptor ", at + 1))
        ++count;
    // One descriptor for each pair of type and level, hence the product.
    EXPECT_EQ(count, static_cast<std::size_t>(AlertFeedGenerator::kLastType * AlertFeedGenerator::kHighestLevel));
}

TEST(AlertFeedGeneratorTest, PushAnswersAcceptCompleteFormsWithHexadecimalTokens) {
    const tools::PushRegistrationAnswer::Form good{"de.orvenna.veltrano", "APNS", "de", "0A1B", "de_DE"};
    EXPECT_NE(tools::PushRegistrationAnswer::document(good).find(R"(<response status="1"/>)"), std::string::npos);
    auto bad = good;
    bad.deviceToken = "xyz";
    EXPECT_NE(tools::PushRegistrationAnswer::document(bad).find(R"(<response status="0" error_code="2"/>)"),
              std::string::npos);
    // The token is still "xyz" here, so this also shows that a missing field is reported even when
    // the token is wrong as well.
    bad.region.clear();
    EXPECT_NE(tools::PushRegistrationAnswer::document(bad).find("region is missing"), std::string::npos);
}

// The clock is left to the tests, which set it before they make requests whose answers depend on
// the date. The server is declared before the delegate, which takes its base URL.
class AlertFeedRoutesTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
    tools::FeedServer server;
    std::shared_ptr<testsupport::TestServiceDelegate> delegate =
        std::make_shared<testsupport::TestServiceDelegate>(server.baseURL());
    std::shared_ptr<pf::URLSession> session =
        pf::URLSession::sessionWithConfiguration(pf::URLSessionConfiguration::ephemeralSessionConfiguration());

    int status(const std::string& path) {
        const auto result = session->sendSynchronous(pf::URLRequest(server.baseURL() + path));
        // Without a response the result is -1, which equals no HTTP status, so the comparison
        // fails with a readable value instead of following a null pointer.
        return result.response ? result.response->statusCode() : -1;
    }
};

TEST_F(AlertFeedRoutesTest, WarningServiceReadsTheDemoLocationsWarningsAndTheirTexts) {
    // A day of strong gusts in Berlin's made-up January.
    environment.clock().set(testsupport::utc(2026, 1, 10, 9, 20));
    // Changes a copy of the present answers and sets it back whole, so the file locations the
    // delegate read at construction stay in place.
    auto answers = delegate->answers();
    answers.language = "de";
    answers.locale = pf::Locale("de_DE");
    delegate->setAnswers(answers);
    auto service = std::make_shared<vbase::OVAlertService>();
    service->setServiceDelegate(delegate);
    const auto berlin = vbase::LocationResult::defaultSearchResult();

    const auto alerts = service->getAlertsForLocation(berlin);
    ASSERT_TRUE(alerts);
    // Asks for the same place and moment as the service did, so the server's list must have the
    // same length.
    const auto made = AlertFeedGenerator::warnings(tools::WeatherFeedGenerator::kDefaultLocationID, pf::Date::now());
    ASSERT_EQ(alerts->size(), made.size());
    // Needed before alerts->front() below, which has no meaning for an empty list.
    ASSERT_FALSE(made.empty()) << "pick a moment with warnings";

    const auto proxy = service->infoProxy();
    // The warning texts arrive in a download of their own, separate from the list, so the titles
    // are read only after the proxy has finished it.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !proxy->downloadInProgress(); }, 15.0));
    const auto first = alerts->front().objectAs<OVAlertDescriptor>();
    // The descriptor is given the proxy as its delegate before it is asked for a title.
    first->setDelegate(proxy);
    ASSERT_TRUE(first->title());
    EXPECT_FALSE(first->title()->empty());
    // "Stufe" is the German word for level, so finding it shows that the language and locale set
    // on the delegate reached the texts.
    EXPECT_NE(first->extendedTitle()->find("Stufe"), std::string::npos) << *first->extendedTitle();
}

TEST_F(AlertFeedRoutesTest, AScriptedWarningIsListedWithTheMadeUpOnesInOrderOfStart) {
    environment.clock().set(testsupport::utc(2026, 1, 10, 9, 20));
    const pf::Date now = pf::Date::now();
    const auto made = AlertFeedGenerator::warnings(tools::WeatherFeedGenerator::kDefaultLocationID, now);
    // Runs from 08:20 to 11:20 UTC with the clock at 09:20. It starts before now, so it has to be
    // sorted in among the made-up warnings and not just added at the end.
    server.scriptWarning(tools::WeatherFeedGenerator::kDefaultLocationID,
                         {AlertFeedGenerator::kFog, 3, now.dateByAddingTimeInterval(-3600), now.dateByAddingTimeInterval(7200)});
    // Belongs to another location and must not turn up in the list read below, which is why
    // exactly one more warning than made is expected.
    server.scriptWarning("12345", {AlertFeedGenerator::kHeat, 1, now, now.dateByAddingTimeInterval(3600)});
    auto service = std::make_shared<vbase::OVAlertService>();
    service->setServiceDelegate(delegate);

    const auto alerts = service->getAlertsForLocation(vbase::LocationResult::defaultSearchResult());
    ASSERT_TRUE(alerts);
    ASSERT_EQ(alerts->size(), made.size() + 1);
    std::size_t fog = 0;
    for (std::size_t i = 0; i < alerts->size(); ++i) {
        const auto alert = (*alerts)[i].objectAs<OVAlertDescriptor>();
        // This holds only while the generator itself makes no heat warning for the chosen January
        // day; another date could break it.
        EXPECT_NE(alert->type()->intValue(), AlertFeedGenerator::kHeat) << "another place's warning";
        if (alert->type()->intValue() == AlertFeedGenerator::kFog && alert->severity()->intValue() == 3) ++fog;
        if (i > 0) {
            EXPECT_LE((*alerts)[i - 1].objectAs<OVAlertDescriptor>()->startDTG(), alert->startDTG());
        }
    }
    // The generator may have made a level 3 fog warning of its own, so the expected number is its
    // count plus the scripted one, not simply 1.
    const auto madeFog = std::count_if(made.begin(), made.end(), [](const auto& w) {
        return w.type == AlertFeedGenerator::kFog && w.severity == 3;
    });
    EXPECT_EQ(fog, static_cast<std::size_t>(madeFog) + 1);
}

TEST_F(AlertFeedRoutesTest, PushRegistrationIsAnswered) {
    // Keeps whichever answer arrives. The lock covers the callbacks and told(), so the main thread
    // can poll while an answer is being stored.
    struct Told : vbase::OVNotificationServiceDelegate {
        void wasSuccessfulWithResult(const pf::Object&, const pf::Dictionary& r) override {
            const std::lock_guard lock(mutex);
            result = r;
        }
        void failedWithMessage(const pf::Object&, const std::string& m) override {
            const std::lock_guard lock(mutex);
            message = m;
        }
        bool told() {
            const std::lock_guard lock(mutex);
            // True for a refusal too, so the wait does not run into its time limit when the server
            // turns the token down.
            return result || message;
        }
        std::mutex mutex;
        std::optional<pf::Dictionary> result;
        std::optional<std::string> message;
    };
    const vbase::OVNotificationToken tokens[] = {{"de.orvenna.veltrano", "APNS", "de", "0A1B2C", "de_DE"},
                                                 {"de.orvenna.veltrano", "APNS", "de", "not hex", "de_DE"}};
    // Keeps each listener after its service has gone at the end of the loop pass, in the order of
    // the tokens: 0 for the valid one, 1 for the one that is not hexadecimal.
    std::vector<std::shared_ptr<Told>> heard;
    for (const auto& token : tokens) {
        auto pushService = std::make_shared<vbase::OVNotificationService>();
        pushService->setServerConfig({{vbase::OVNotificationService::kServerKey, server.baseURL()},
                                      {vbase::OVNotificationService::kPathKey, tools::AlertFeedRoutes::kNotificationPath}});
        heard.push_back(std::make_shared<Told>());
        pushService->setDelegate(heard.back());
        pushService->registerNotificationToken(token);
        // Has to be inside the loop: pushService is local to the pass, so its answer must be in
        // before the pass ends.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return heard.back()->told(); }, 15.0));
    }
    ASSERT_TRUE(heard[0]->result);
    EXPECT_EQ(pf::Value(*heard[0]->result)["token"], pf::Value("0A1B2C\n  ")) << "the token runs on to the next element";
    // The message is an optional, and an empty one equals no string, so this fails as well if no
    // refusal came.
    EXPECT_EQ(heard[1]->message, "deviceToken is not hexadecimal");
}

// The first three have a location that is no number, no location, and no locale. The last two are
// complete requests to the same paths, which shows that the 400s come from the parameters and not
// from the paths.
TEST_F(AlertFeedRoutesTest, RequestsItCannotAnswerGet400) {
    EXPECT_EQ(status("/service/AlertFeed.php?lid=abc"), 400);
    EXPECT_EQ(status("/service/AlertFeed.php"), 400);
    EXPECT_EQ(status("/service/AlertInfoFeed.php?language=en"), 400);
    EXPECT_EQ(status("/service/AlertFeed.php?lid=18228265"), 200);
    EXPECT_EQ(status("/service/AlertInfoFeed.php?language=en&locale=en_US"), 200);
}

}  // namespace
