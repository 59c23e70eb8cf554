/*
 * Plays the widget's part against a running feed server: it fetches a token, then asks for
 * forecasts and sun times with that token as bearer. The tests cover how long a token lasts, which
 * parameter a refusal names, how forecast records line up with local hours, and sun times by local
 * day. Each test has its own environment, server and client, and needs a token from its own server
 * before a search can succeed.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "platform/foundation/URL.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"

namespace {

using json = nlohmann::json;

// The identifier the server issues tokens to; another one is answered with 401.
constexpr const char* kClient = "uygpnxnh-oqexsfzp-oapydh";

// The widget's services of the feed server, asked over plain HTTP.
class WidgetForecastRoutesTest : public ::testing::Test {
protected:
    httplib::Result get(const std::string& path, const std::string& token = "") {
        // Sent as written: the tests choose their own encoding.
        client.set_url_encode(false);
        httplib::Headers headers;
        // An empty token leaves the header out altogether, which is how the tests ask without
        // authorization.
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        return client.Get(path, headers);
    }
    std::string token() {
        auto res = get(std::string("/token-provider/token?identifier=") + kClient);
        EXPECT_EQ(res->status, 200);
        return res->body;
    }
    // Encodes the values, so that the plus in Etc/GMT+5 arrives as a plus. The place is longitude
    // first, then latitude, the reverse of the webcam list.
    static std::string search(const std::string& locatedAt, const std::string& zone, const std::string& from,
                              const std::string& until, const std::string& periods, const std::string& fields) {
        return "/search?" + pf::URL::queryValueString({{"locatedAt", locatedAt},
                                                        {"timezone", zone},
                                                        {"validFrom", from},
                                                        {"validUntil", until},
                                                        {"validPeriod", periods},
                                                        {"fields", fields}});
    }

    testsupport::TestEnvironment environment;  // 2026-01-01 00:00 UTC
    tools::FeedServer server;
    // Must stay below the server: members are built in the order of declaration, and this one
    // reads the server's port.
    httplib::Client client{"127.0.0.1", server.port()};
};

TEST_F(WidgetForecastRoutesTest, TokensGoToTheKnownClientOnlyAndLastAnHour) {
    auto refused = get("/token-provider/token?identifier=someone-else");
    EXPECT_EQ(refused->status, 401);
    const std::string issued = token();
    EXPECT_GE(issued.size(), 32u);
    // Letters, digits, minus and underscore alone, so a token can stand in a header or an address
    // without encoding.
    EXPECT_EQ(issued.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    const std::string path = search("13.5403,52.4311", "Europe/Berlin", "2026-01-01T00:00:00Z", "2026-01-01T02:00:00Z",
                                    "PT0S", "airTemperatureInCelsius");
    EXPECT_EQ(get(path)->status, 401);
    EXPECT_EQ(get(path, "made-up")->status, 401);
    EXPECT_EQ(get(path, issued)->status, 200);
    // The hour's end is exclusive: at 3600 seconds after issue the token is already refused.
    environment.clock().advance(3600);
    EXPECT_EQ(get(path, issued)->status, 401);
}

TEST_F(WidgetForecastRoutesTest, TheFirstBadParameterIsNamed) {
    const std::string t = token();
    struct Case {
        std::string path;
        const char* named;
    };
    const std::string from = "2026-01-01T00:00:00Z", until = "2026-01-02T00:00:00Z";
    // Most rows spoil one parameter. The third spoils timezone and validFrom, and the zone must be
    // the one named. The fourth is written by hand with a bare plus, which a query reads as a
    // space, so the zone is unknown; the fifth sends the same zone encoded, gets past it and fails
    // on the fraction of a second.
    const Case cases[] = {
        {search("13.5", "Europe/Berlin", from, until, "PT0S", "weatherCode"), "locatedAt"},
        {search("190,52", "Europe/Berlin", from, until, "PT0S", "weatherCode"), "locatedAt"},
        {search("13,52", "Mars/Olympus", "x", until, "PT0S", "weatherCode"), "timezone"},
        {"/search?locatedAt=13,52&timezone=Etc/GMT+5&validFrom=" + from + "&validUntil=" + until +
             "&validPeriod=PT0S&fields=weatherCode",
         "timezone"},
        {search("13,52", "Etc/GMT+5", "2026-01-01T00:00:00.5Z", until, "PT0S", "weatherCode"), "validFrom"},
        {search("13,52", "UTC", until, from, "PT0S", "weatherCode"), "validUntil"},
        {search("13,52", "UTC", from, until, "pt1h", "weatherCode"), "validPeriod"},
        {search("13,52", "UTC", from, until, "PT0S,PT2H", "weatherCode"), "validPeriod"},
        {search("13,52", "UTC", from, until, "PT0S", "weatherCode,colourOfTheSky"), "fields"},
    };
    for (const Case& c : cases) {
        auto res = get(c.path, t);
        EXPECT_EQ(res->status, 400) << c.path;
        // Searching backwards from position 0 can match only there, so the body has to begin with
        // the parameter's name.
        EXPECT_EQ(res->body.rfind(c.named, 0), 0u) << res->body;
    }
}

TEST_F(WidgetForecastRoutesTest, RecordsStartOnTheirPeriodsLocalHours) {
    const std::string t = token();
    auto res = get(search("13.5403,52.4311", "Europe/Berlin", "2025-12-31T23:00:00Z", "2026-01-02T23:00:00Z",
                          "PT0S,PT1H,PT3H,PT6H,PT12H,PT24H",
                          "airTemperatureInCelsius,weatherCode,precipitationAmountInMillimeter,"
                          "maxAirTemperatureInCelsius,mostSignificantWeatherCode,precipitationProbabilityInPercent"),
                   t);
    ASSERT_EQ(res->status, 200);
    const json answer = json::parse(res->body);
    std::map<std::string, int> counts;
    for (const json& record : answer["forecasts"]) {
        const std::string period = record["validPeriod"], from = record["validFrom"], until = record["validUntil"];
        ++counts[period];
        // In 2026-01-01T00:00:00+01:00 the offset starts at position 19, the hour at 11 and the
        // minutes with their colon at 13.
        EXPECT_EQ(from.substr(19), "+01:00");
        const int hour = std::stoi(from.substr(11, 2));
        EXPECT_EQ(from.substr(13, 6), ":00:00");
        // PT12H and PT24H get step 1 here because their starting hours are checked on their own
        // below: 6 or 18, and 0.
        const int step = period == "PT3H" ? 3 : period == "PT6H" ? 6 : 1;
        EXPECT_EQ(hour % step, 0) << from;
        EXPECT_EQ(period == "PT0S", from == until) << from;
        EXPECT_TRUE(period != "PT12H" || hour == 6 || hour == 18) << from;
        EXPECT_TRUE(period != "PT24H" || hour == 0) << from;
        EXPECT_EQ(record["locatedAt"], json::array({13.5403, 52.4311}));
        EXPECT_TRUE(record.contains("precipitationProbabilityInPercent"));
        if (record.contains("weatherCode")) {
            EXPECT_GE(record["weatherCode"].get<int>(), -8);
            EXPECT_LE(record["weatherCode"].get<int>(), 49);
        }
        // Temperature belongs to instants and amounts to periods, though not to PT3H; a field that
        // does not fit a record is left out of it, not sent as null.
        EXPECT_EQ(record.contains("airTemperatureInCelsius"), period == "PT0S");
        EXPECT_EQ(record.contains("precipitationAmountInMillimeter"), period != "PT0S" && period != "PT3H");
        EXPECT_FALSE(record.contains("windSpeedInKilometerPerHour"));
    }
    // The range is 48 hours, from local midnight on 1 January to local midnight on 3 January, and
    // a record starting at the very end still counts. That gives 48 + 1 hourly records, 48 / 3 + 1
    // = 17, 48 / 6 + 1 = 9, two a day at 6 and 18 for PT12H, and three midnights for PT24H.
    EXPECT_EQ(counts["PT0S"], 49);
    EXPECT_EQ(counts["PT1H"], 49);
    EXPECT_EQ(counts["PT3H"], 17);
    EXPECT_EQ(counts["PT6H"], 9);
    EXPECT_EQ(counts["PT12H"], 4);
    EXPECT_EQ(counts["PT24H"], 3);

    // Equal ends are a valid range holding one instant, and UTC is written as Z instead of an
    // offset.
    auto utc = get(search("13,52", "UTC", "2026-01-01T00:00:00Z", "2026-01-01T00:00:00Z", "PT0S", "weatherCode"), t);
    EXPECT_EQ(json::parse(utc->body)["forecasts"][0]["validFrom"], "2026-01-01T00:00:00Z");
}

TEST_F(WidgetForecastRoutesTest, SunTimesPerLocalDayAndNoneInThePolarNight) {
    const std::string t = token();
    // Both dates count, hence three days. No zone is sent; the answer names the one of the place.
    auto berlin = get("/sunrise-sunset?locatedAt=13.5403,52.4311&validFrom=2026-01-01&validUntil=2026-01-03", t);
    ASSERT_EQ(berlin->status, 200);
    const json days = json::parse(berlin->body)["sunriseSunsetTime"];
    ASSERT_EQ(days.size(), 3u);
    const std::string rise = days[0]["officialSunriseTime"];
    // The sun rises before ten local time. These times have no seconds and no colon in the offset,
    // which therefore starts at position 16.
    EXPECT_EQ(rise.substr(0, 12), "2026-01-01T0");
    EXPECT_EQ(rise.substr(16), "+0100");
    EXPECT_EQ(days[0]["locationTimeZoneName"], "Europe/Berlin");

    // At 78 degrees north the sun stays down on this date; the day keeps its entry, with both
    // times null.
    auto svalbard = get("/sunrise-sunset?locatedAt=15.6267,78.2232&validFrom=2026-01-01&validUntil=2026-01-01", t);
    const json night = json::parse(svalbard->body)["sunriseSunsetTime"][0];
    EXPECT_TRUE(night["officialSunriseTime"].is_null());
    EXPECT_TRUE(night["officialSunsetTime"].is_null());

    EXPECT_EQ(get("/sunrise-sunset?locatedAt=13,52&validFrom=2026-01-03&validUntil=2026-01-01", t)->status, 400);
    EXPECT_EQ(get("/sunrise-sunset?locatedAt=13,52&validFrom=2026-01-01&validUntil=2026-01-01")->status, 401);
}

}  // namespace
