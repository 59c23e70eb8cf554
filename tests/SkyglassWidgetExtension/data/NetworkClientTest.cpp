/*
 * Checks the client that fetches the token, the forecasts and the sun times, along with the small
 * helpers that format its query values and judge a token answer. A local server is told what to
 * answer for a path; the test then waits for the started effect to end and looks at both the
 * result and the request that the server recorded. Expected requests are compared as text, since
 * the order of items and their encoding are part of the agreement with the server. Input that
 * cannot form a valid request must fail before anything is sent.
 */
#include "SkyglassWidgetExtension/data/network/NetworkClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "SkyglassWidgetExtension/data/network/QueryFormat.h"
#include "SkyglassWidgetExtension/data/network/TokenCheck.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/net/URLSession.h"
#include "tests/SkyglassWidgetExtension/data/EffectWait.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"

namespace {

using testsupport::FixtureServer;
using widget::APIError;
using widget::ClosedDateRange;
using widget::Location;
using widget::NetworkClient;
using widgettest::waitFor;

// Longitude comes first, in the factory as in the query text.
const Location kBerlin = Location::fromLongitudeLatitude(13.5403, 52.4311);
// 2026-01-01 00:00 UTC … 2026-01-02 00:00 UTC
const ClosedDateRange kRange{pf::Date(1767225600), pf::Date(1767312000)};

// Points both base addresses at one server, so a test can answer and inspect the token and the
// forecast requests in one place.
widget::WidgetSettings settingsFor(const std::string& base) {
    widget::WidgetSettings settings;
    settings.tokenBaseURL = base;
    settings.pointForecastBaseURL = base;
    settings.clientIdentifier = widget::Identifier::kClientRawValue;
    return settings;
}

// The order of the members matters: they are made from top to bottom, and the client's settings
// need the address of a server that already exists. They are destroyed in reverse, so the client
// goes before its server.
class NetworkClientTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
    FixtureServer server;
    NetworkClient client = NetworkClient::live(settingsFor(server.baseURL()));
};

// A coordinate is written with the fewest digits that read back as the same double. A whole number
// keeps its ".0", a size below 0.0001 switches to an exponent (0.0001 stays, 0.0000999 becomes
// 9.99e-05), and negative zero loses its sign.
TEST(QueryFormatTest, CoordinatesAreTheShortestRoundTripText) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {13.5403, "13.5403"}, {52.4311, "52.4311"}, {13.0, "13.0"},     {52.0, "52.0"},
        {0.0, "0.0"},         {-0.5, "-0.5"},       {-180.0, "-180.0"}, {0.0001, "0.0001"},
        {5e-05, "5e-05"},     {-5e-05, "-5e-05"},   {0.1 + 0.2, "0.30000000000000004"},
        {123456789.125, "123456789.125"},
        {-0.0, "0.0"},        {-0.0001, "-0.0001"}, {9.99e-05, "9.99e-05"}, {1e-300, "1e-300"},
        {-179.99999999999997, "-179.99999999999997"},
    };
    for (const Case& c : cases) EXPECT_EQ(widget::QueryFormat::coordinate(c.value), c.text) << c.text;
    // Not-a-number and infinity have no text, so the caller has to handle an empty result.
    EXPECT_EQ(widget::QueryFormat::coordinate(std::nan("")), std::nullopt);
    EXPECT_EQ(widget::QueryFormat::coordinate(HUGE_VAL), std::nullopt);
    EXPECT_EQ(widget::QueryFormat::locatedAt(kBerlin), "13.5403,52.4311");
    // The third number of the position does not reach the query.
    EXPECT_EQ(widget::QueryFormat::locatedAt(Location(13, 52, 65)), "13.0,52.0");
}

// The status is judged before the body: 500 with a well-formed body is unauthorized, and so is an
// answer without a status. With a 200, a body that is not a token counts as missing data.
TEST(TokenCheckTest, OnlyA200WithABearerTokenBodyIsAToken) {
    struct Case {
        std::optional<int> status;
        std::string body;
        // Empty when the answer is accepted as a token.
        std::optional<APIError::Case> refusal;
    };
    // The longest body that is accepted; one character more is refused.
    const std::string longest(4096, 'a');
    // Equals signs are allowed as an ending after other characters, so "==" alone and "ab=c" are
    // refused. Blanks, line breaks and bytes outside the allowed set are refused wherever they
    // stand, even one break at the very end.
    const Case cases[] = {
        {200, "abc.DEF-123_~+/==", std::nullopt},
        {200, longest, std::nullopt},
        {200, longest + "a", APIError::Case::missingData},
        {200, "", APIError::Case::missingData},
        {200, "abc def", APIError::Case::missingData},
        {200, "abc\r\nX-Injected: 1", APIError::Case::missingData},
        {200, "abc\n", APIError::Case::missingData},
        {200, "==", APIError::Case::missingData},
        {200, "ab=c", APIError::Case::missingData},
        {200, "\xff\xfe", APIError::Case::missingData},
        {401, "Unauthorized", APIError::Case::unauthorized},
        {500, "abc", APIError::Case::unauthorized},
        {std::nullopt, "abc", APIError::Case::unauthorized},
    };
    for (const Case& c : cases) {
        const auto refusal = widget::TokenCheck::refusal(c.status, c.body);
        EXPECT_EQ(refusal ? std::optional(refusal->kind()) : std::nullopt, c.refusal) << c.body;
    }
}

// Two generic errors are equal whatever lies beneath them. A test that compares errors therefore
// proves the case alone; the cause has to be looked up through underlying().
TEST(APIErrorTest, EqualByCase) {
    EXPECT_EQ(APIError::generic(pf::Error("NSURLErrorDomain", -1001)), APIError::generic(pf::Error("decoding", 3)));
    EXPECT_NE(APIError::unauthorized(), APIError::missingData());
    EXPECT_EQ(APIError::unauthorized(), APIError::unauthorized());
    EXPECT_EQ(APIError::missingData().localizedDescription(),
              "The operation couldn\u2019t be completed. (widget.APIError error 2.)");
}

TEST_F(NetworkClientTest, TokenComesFromA200AnswerAndNamesTheClient) {
    server.answer("/token-provider/token", FixtureServer::Answer{.body = "tok.en-1"});
    const auto ended = waitFor(client.token(widget::Identifier::client()));
    ASSERT_FALSE(ended.failure);
    EXPECT_EQ(ended.values, std::vector<std::string>{"tok.en-1"});
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.path, "/token-provider/token");
    EXPECT_EQ(request.query, "identifier=uygpnxnh-oqexsfzp-oapydh");
    // The token request goes out before there is a token, so it must not carry the header.
    EXPECT_EQ(request.headers.count("Authorization"), 0u);
}

// The same judgement as in the token check, now through a real transfer: a refused body ends the
// effect with a failure and no value is delivered before it.
TEST_F(NetworkClientTest, TokenAnswersThatAreNoTokenFail) {
    struct Case {
        FixtureServer::Answer answer;
        APIError expected;
    };
    const Case cases[] = {
        {{.status = 401, .body = "Unauthorized"}, APIError::unauthorized()},
        {{.status = 500, .body = "token"}, APIError::unauthorized()},
        {{.body = ""}, APIError::missingData()},
        {{.body = "tok\r\nX-Injected: 1"}, APIError::missingData()},
        {{.body = "\xc3\x28"}, APIError::missingData()},
    };
    for (const Case& c : cases) {
        // Replaces the previous answer for the path, so the cases can share one server.
        server.answer("/token-provider/token", c.answer);
        const auto ended = waitFor(client.token(widget::Identifier::client()));
        ASSERT_TRUE(ended.failure) << c.answer.body;
        EXPECT_EQ(*ended.failure, c.expected) << c.answer.body;
        EXPECT_TRUE(ended.values.empty());
    }
}

// Fixes the whole request, byte for byte: the order of the items, the commas, colons and slashes
// left as they are, and the full list of fields. Adding or moving a field in the client has to be
// followed here.
TEST_F(NetworkClientTest, SearchSendsTheExactWire) {
    server.answer("/search", FixtureServer::Answer{.body = R"({"forecasts":[]})", .contentType = "application/json"});
    const auto ended = waitFor(client.forecasts(kBerlin, kRange, "abc"));
    ASSERT_FALSE(ended.failure);
    ASSERT_EQ(ended.values.size(), 1u);
    // An empty list is a valid answer and gives a response without records, not a failure.
    EXPECT_TRUE(ended.values[0].zeroSeconds.empty());
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.path, "/search");
    EXPECT_EQ(request.query,
              "locatedAt=13.5403,52.4311&timezone=Europe/Berlin&validFrom=2026-01-01T00:00:00Z"
              "&validUntil=2026-01-02T00:00:00Z&validPeriod=PT0S,PT1H,PT3H,PT6H,PT12H,PT24H"
              "&fields=airPressureAtSeaLevelInHectoPascal,airTemperatureInCelsius,"
              "averageAirPressureAtSeaLevelInHectoPascal,averageRelativeHumidityInPercent,"
              "averageWindSpeedInKilometerPerHour,clearSkyUVIndex,cloudCoverLowerThan2000MeterInOcta,"
              "dewPointTemperatureInCelsius,dominantWindDirectionInDegree,effectiveCloudCoverInOcta,"
              "effectiveCloudCoverInPercent,feelsLikeTemperatureInCelsius,maxAirTemperatureInCelsius,"
              "maxFeelsLikeTemperatureInCelsius,maxUVIndexWithClouds,maxWindGustInKilometerPerHour,"
              "maxWindSpeedInKilometerPerHour,minAirTemperatureInCelsius,minFeelsLikeTemperatureInCelsius,"
              "mostSignificantPrecipitationType,mostSignificantWeatherCode,precipitationAmountInMillimeter,"
              "precipitationDurationInMinutes,precipitationProbabilityInPercent,"
              "precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent,precipitationType,"
              "relativeHumidityInPercent,sunshineDurationInMinutes,weatherCode,windDirectionInDegree,"
              "windSpeedInKilometerPerHour");
    EXPECT_EQ(request.headers.at("Authorization"), "Bearer abc");
    // The lengths guard the list against a slip that is hard to see in the long text. They differ
    // by 30, one character for each gap between the 31 names.
    EXPECT_EQ(NetworkClient::fieldsQueryValue().size(), 916u);
    EXPECT_EQ(std::string(NetworkClient::kFields).size(), 946u);
}

TEST_F(NetworkClientTest, APlusInTheZoneGoesEncodedAndAnEmptyTokenStillSendsTheScheme) {
    pf::Environment::current().setDefaultTimeZoneName("Etc/GMT+5");
    server.answer("/search", FixtureServer::Answer{.body = R"({"forecasts":[]})"});
    ASSERT_FALSE(waitFor(client.forecasts(kBerlin, kRange, "")).failure);
    const auto request = server.requests().at(0);
    // An unencoded plus would be read as a blank and name a different zone, so it is sent as %2B
    // while the slash stays.
    EXPECT_NE(request.query.find("&timezone=Etc/GMT%2B5&"), std::string::npos) << request.query;
    EXPECT_EQ(request.headers.at("Authorization"), "Bearer");  // the server trims the blank
}

// Query values as they reach the server: a blank as %20, "+" as %2B (a bare "+" reads as a
// blank), "&", "=" and "#" encoded so they cannot start another item, the allowed marks kept.
TEST_F(NetworkClientTest, QueryValuesReachTheServerEncoded) {
    struct Case {
        const char* identifier;
        const char* query;
    };
    // The last case holds the marks that pass unchanged: hyphen, underscore, dot, comma, colon,
    // slash and parentheses.
    const Case cases[] = {
        {"client id", "identifier=client%20id"},
        {"a+b", "identifier=a%2Bb"},
        {"a b+c", "identifier=a%20b%2Bc"},
        {"a&b=c#d", "identifier=a%26b%3Dc%23d"},
        {"a-b_c.d,e:f/g(h)", "identifier=a-b_c.d,e:f/g(h)"},
    };
    server.answer("/token-provider/token", FixtureServer::Answer{.body = "tok"});
    for (const Case& c : cases) {
        // The identifier in the query comes from the settings, so each case needs its own client.
        widget::WidgetSettings settings = settingsFor(server.baseURL());
        settings.clientIdentifier = c.identifier;
        ASSERT_FALSE(waitFor(NetworkClient::live(settings).token(widget::Identifier::client())).failure) << c.identifier;
        // The server keeps the requests of the earlier cases, so the newest is at the back.
        EXPECT_EQ(server.requests().back().query, c.query) << c.identifier;
    }
}

// Success means exactly 200. Even 201 and 204 are refused, and a body that would decode does not
// help, since the status is checked first.
TEST_F(NetworkClientTest, AnythingButStatus200IsUnauthorized) {
    for (int status : {401, 404, 500, 204, 201}) {
        for (const char* path : {"/search", "/sunrise-sunset"}) {
            // A 204 carries no body by definition.
            server.answer(path, FixtureServer::Answer{.status = status, .body = status == 204 ? "" : R"({"forecasts":[]})"});
        }
        const auto forecasts = waitFor(client.forecasts(kBerlin, kRange, "abc"));
        const auto sun = waitFor(client.sunPosition(kBerlin, kRange, "abc"));
        ASSERT_TRUE(forecasts.failure && sun.failure) << status;
        EXPECT_EQ(*forecasts.failure, APIError::unauthorized()) << status;
        EXPECT_EQ(*sun.failure, APIError::unauthorized()) << status;
    }
}

// One unreadable record fails the whole answer; nothing is delivered from the records before it.
TEST_F(NetworkClientTest, ForecastBodiesThatDoNotDecodeAreGeneric) {
    const char* record = R"({"locatedAt":[13.5,52.4],"validFrom":"2026-01-01T06:00:00+02:00",)"
                         R"("validUntil":"2026-01-01T07:00:00+02:00","validPeriod":"PT1H"})";
    // In turn: no JSON, bytes that are not UTF-8, a time with a fraction of a second, a period in
    // lower case, and a well-formed record followed by one whose weather code 40.5 is not a whole
    // number.
    const std::string bodies[] = {
        "not json",
        "\xff\xfe{}",
        R"({"forecasts":[{"locatedAt":[13.5,52.4],"validFrom":"2026-01-01T06:00:00.5+02:00",)"
        R"("validUntil":"2026-01-01T07:00:00+02:00","validPeriod":"PT1H"}]})",
        R"({"forecasts":[{"locatedAt":[13.5,52.4],"validFrom":"2026-01-01T06:00:00+02:00",)"
        R"("validUntil":"2026-01-01T07:00:00+02:00","validPeriod":"pt1h"}]})",
        std::string(R"({"forecasts":[)") + record +
            R"(,{"locatedAt":[1,2],"validFrom":"2026-01-01T06:00:00Z","validUntil":"2026-01-01T06:00:00Z",)"
            R"("validPeriod":"PT0S","weatherCode":40.5}]})",
    };
    for (const std::string& body : bodies) {
        server.answer("/search", FixtureServer::Answer{.body = body});
        const auto ended = waitFor(client.forecasts(kBerlin, kRange, "abc"));
        ASSERT_TRUE(ended.failure) << body;
        EXPECT_EQ(ended.failure->kind(), APIError::Case::generic) << body;
        // The decoding error is kept beneath the generic case, where a caller can find the reason.
        EXPECT_TRUE(ended.failure->underlying()) << body;
    }
}

// An answer without the list is missing data, while one that cannot be decoded is generic, so the
// two failures stay apart.
TEST_F(NetworkClientTest, SunAnswers) {
    struct Case {
        const char* body;
        std::optional<APIError::Case> failure;
        std::size_t records;
    };
    // A further key is accepted when it holds a list, as "other" does, but a text under "note"
    // fails the decoding. The sunset may be null, and the accepted sunrise has hours and minutes
    // without seconds.
    const Case cases[] = {
        {R"({"sunriseSunsetTime": []})", std::nullopt, 0},
        {R"({"sunriseSunsetTime": [{"validAt":"2020-10-12","officialSunriseTime":"2020-10-12T07:21+0200",)"
         R"("officialSunsetTime":null,"locatedAt":[13.5,52.4],"locationTimeZoneName":"Europe/Berlin"}], "other": []})",
         std::nullopt, 1},
        {R"({})", APIError::Case::missingData, 0},
        {R"({"sunriseSunsetTime": [], "note": "text"})", APIError::Case::generic, 0},
        {R"({"sunriseSunsetTime": [{"validAt":"x","officialSunriseTime":"2020-10-12T07:21:00+0200",)"
         R"("locatedAt":[1],"locationTimeZoneName":"UTC"}]})",
         APIError::Case::generic, 0},
    };
    for (const Case& c : cases) {
        server.answer("/sunrise-sunset", FixtureServer::Answer{.body = c.body});
        const auto ended = waitFor(client.sunPosition(kBerlin, kRange, "abc"));
        EXPECT_EQ(ended.failure ? std::optional(ended.failure->kind()) : std::nullopt, c.failure) << c.body;
        // Just a success delivers a value, possibly an empty list; after a failure there is no
        // element to look at.
        if (!c.failure) {
            ASSERT_EQ(ended.values.size(), 1u);
            EXPECT_EQ(ended.values[0].size(), c.records);
        }
    }
}

// The locale would write Arabic-Indic digits, and UTC would name another day. The query must
// follow neither: the digits stay western and the day is that of the device's zone.
TEST_F(NetworkClientTest, SunDaysAreWesternDigitsInTheDevicesZone) {
    pf::Environment::current().setLocaleIdentifier("ar_EG");
    pf::Environment::current().setDefaultTimeZoneName("Asia/Kolkata");
    server.answer("/sunrise-sunset", FixtureServer::Answer{.body = R"({"sunriseSunsetTime": []})"});
    // 2025-12-31 20:00 UTC is already 1 January in Kolkata.
    const ClosedDateRange range{pf::Date(1767211200), pf::Date(1767211200 + 2 * 86400)};
    ASSERT_FALSE(waitFor(client.sunPosition(kBerlin, range, "abc")).failure);
    // The range starts at 01:30 on 1 January in Kolkata and ends two days later at the same time,
    // on the 3rd.
    EXPECT_EQ(server.requests().at(0).query, "locatedAt=13.5403,52.4311&validFrom=2026-01-01&validUntil=2026-01-03");
}

// A base has to be a complete address with a scheme the client accepts, a host and no path. The
// last entry is the running server's own address, refused merely because of the path after it.
TEST_F(NetworkClientTest, AnUnusableBaseAddressSendsNothing) {
    const std::optional<std::string> bases[] = {std::nullopt, "", "not an address", "http://example.org",
                                                "https://", "ftp://127.0.0.1", "https://example.org/api",
                                                server.baseURL() + "/path"};
    for (const auto& base : bases) {
        widget::WidgetSettings settings;
        settings.tokenBaseURL = base;
        settings.pointForecastBaseURL = base;
        const NetworkClient unusable = NetworkClient::live(settings);
        const auto token = waitFor(unusable.token(widget::Identifier::client()));
        const auto forecasts = waitFor(unusable.forecasts(kBerlin, kRange, "abc"));
        const auto sun = waitFor(unusable.sunPosition(kBerlin, kRange, "abc"));
        // The three calls fail alike through their effects; a bad setting does not throw when the
        // client is made.
        for (const auto& failure : {token.failure, forecasts.failure, sun.failure}) {
            ASSERT_TRUE(failure) << base.value_or("(unset)");
            EXPECT_EQ(failure->kind(), APIError::Case::generic);
        }
    }
    // The one entry that names this server must not have produced a request either.
    EXPECT_TRUE(server.requests().empty());
}

// The longitude has no text, so no address can be built and the effect ends with a failure instead
// of sending a query with a gap.
TEST_F(NetworkClientTest, APositionThatIsNoNumberSendsNothing) {
    const auto ended = waitFor(client.forecasts(Location::fromLongitudeLatitude(std::nan(""), 52), kRange, "abc"));
    ASSERT_TRUE(ended.failure);
    EXPECT_EQ(ended.failure->kind(), APIError::Case::generic);
    EXPECT_TRUE(server.requests().empty());
}

// A line break would end the header and turn the rest of the token into a header of its own, so
// the request is refused before it is sent.
TEST_F(NetworkClientTest, ATokenWithALineBreakIsNotSent) {
    const auto ended = waitFor(client.forecasts(kBerlin, kRange, "abc\r\nX-Injected: 1"));
    ASSERT_TRUE(ended.failure);
    EXPECT_EQ(ended.failure->kind(), APIError::Case::generic);
    EXPECT_TRUE(server.requests().empty());
}

// Values are handed over on the session's own queue. A receiver that needs another queue has to
// move there itself.
TEST_F(NetworkClientTest, ResultsArriveOnTheTransportsQueue) {
    server.answer("/token-provider/token", FixtureServer::Answer{.body = "tok"});
    std::promise<bool> onTransportQueue;
    auto future = onTransportQueue.get_future();
    auto handle = client.token(widget::Identifier::client())
                      .start([&onTransportQueue](std::string) {
                          // May run once only, as a promise cannot be set twice; the token effect
                          // delivers a single value. If it failed, nothing would be set and the
                          // wait below would run out.
                          onTransportQueue.set_value(
                              pf::URLSession::shared().delegateQueue().isCurrent());
                      });
    ASSERT_EQ(future.wait_for(std::chrono::seconds(15)), std::future_status::ready);
    EXPECT_TRUE(future.get());
}

// Cancels while the server holds the request, so the transfer has really started and has no answer
// yet. Repeated five times, because a late delivery would depend on timing.
TEST_F(NetworkClientTest, CancellingASearchOnItsWayDeliversNothing) {
    for (int i = 0; i < 5; ++i) {
        // Shared with the server's handler, which runs on its own and may still hold the promise
        // when this round is over.
        auto arrived = std::make_shared<std::promise<void>>();
        auto release = std::make_shared<std::promise<void>>();
        // A shared future can be copied into the handler, which a plain one cannot.
        auto released = release->get_future().share();
        server.answer("/search", [arrived, released](const FixtureServer::Request&) {
            arrived->set_value();
            // Bounded, so that a test which stops before the release does not leave the server
            // waiting for good.
            released.wait_for(std::chrono::seconds(10));
            return FixtureServer::Answer{.body = R"({"forecasts":[]})"};
        });
        // Counts values and completions together: after a cancel neither may arrive. Atomic
        // because the callbacks run on another thread than the check.
        std::atomic<int> events{0};
        auto handle = client.forecasts(kBerlin, kRange, "abc")
                          .start([&events](widget::ForecastsResponse) { ++events; },
                                 [&events](pf::Completion<APIError>) { ++events; });
        // Waits until the request has reached the server; cancelling earlier might stop it before
        // it was sent and prove less.
        ASSERT_EQ(arrived->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // Comes before the release, so the answer cannot overtake the cancel.
        handle.cancel();
        release->set_value();
        // The session delivers in order, so a later transfer's end comes after anything the
        // cancelled one could still have delivered.
        server.answer("/token-provider/token", FixtureServer::Answer{.body = "tok"});
        // Has to finish before the count is read; without it a zero could just mean that the
        // delivery was still on its way.
        ASSERT_FALSE(waitFor(client.token(widget::Identifier::client())).failure);
        EXPECT_EQ(events.load(), 0);
    }
}

}  // namespace
