/*
 * Runs the real network client against a local feed server and hands what it received to the
 * forecast builder, so address building, transfer, decoding and building are checked in one pass.
 * The order matters: the token fetched first goes into the two joined requests, and their pair of
 * results feeds the builder. The expected texts and counts hang on the clock being set to 15
 * January 2026, 10:20, and on the device's zone being Berlin.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SkyglassWidgetExtension/data/builder/ForecastBuilder.h"
#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/data/network/NetworkClient.h"
#include "platform/reactive/EffectOperators.h"
#include "tests/SkyglassWidgetExtension/data/EffectWait.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedServer.h"

namespace {

using widget::DateHelpers;
using widgettest::waitFor;

// The widget's whole data road on the feed server: a token, then the search and the sun query
// joined, then the builder, at a fixed moment on the virtual clock.
TEST(FeedServerRoundTripTest, TokenSearchSunAndBuilderGiveTheWidgetsHoursAndDays) {
    testsupport::TestEnvironment environment;
    // Must come before the range is made, because the window is reckoned from today: 15 January
    // here.
    environment.clock().set(*DateHelpers::make(2026, 1, 15, 10, 20));
    tools::FeedServer server;
    widget::WidgetSettings settings;
    settings.tokenBaseURL = server.baseURL();
    settings.pointForecastBaseURL = server.baseURL();
    settings.clientIdentifier = widget::Identifier::kClientRawValue;
    const widget::NetworkClient client = widget::NetworkClient::live(settings);
    const auto berlin = widget::Location::fromLongitudeLatitude(13.5403, 52.4311);
    // From midnight of the day before today to midnight sixteen days after today.
    const widget::ClosedDateRange range{*DateHelpers::add(DateHelpers::today(), widget::DateComponents::days(-1)),
                                        *DateHelpers::add(DateHelpers::today(), widget::DateComponents::days(16))};

    // Berlin is one hour ahead of UTC in January, so midnight of the 14th is written as 23:00Z on
    // the 13th, and midnight of the 31st as 23:00Z on the 30th.
    const std::string expectedSearch =
        "/search?locatedAt=13.5403,52.4311&timezone=Europe/Berlin&validFrom=2026-01-13T23:00:00Z"
        "&validUntil=2026-01-30T23:00:00Z&validPeriod=PT0S,PT1H,PT3H,PT6H,PT12H,PT24H&fields=" +
        widget::NetworkClient::fieldsQueryValue();
    EXPECT_EQ(widget::NetworkClient::searchAddress(settings, berlin, range), server.baseURL() + expectedSearch);

    const auto token = waitFor(client.token(widget::Identifier::client()));
    ASSERT_FALSE(token.failure);
    ASSERT_EQ(token.values.size(), 1u);
    const auto joined = waitFor(pf::zip(client.forecasts(berlin, range, token.values[0]),
                                        client.sunPosition(berlin, range, token.values[0])));
    ASSERT_FALSE(joined.failure) << joined.failure->underlying().description();
    ASSERT_EQ(joined.values.size(), 1u);
    // What reached the server, byte for byte, not only what the client meant to send.
    const auto targets = server.requestTargets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0], "/token-provider/token?identifier=uygpnxnh-oqexsfzp-oapydh");
    // The two joined requests may reach the server in either order, so they are counted across the
    // log; just the token request has a fixed place.
    EXPECT_EQ(std::count(targets.begin(), targets.end(), expectedSearch), 1) << targets[1] << "\n" << targets[2];
    EXPECT_EQ(std::count(targets.begin(), targets.end(),
                         "/sunrise-sunset?locatedAt=13.5403,52.4311&validFrom=2026-01-14&validUntil=2026-01-31"),
              1)
        << targets[1] << "\n" << targets[2];

    const widget::ForecastBuilder builder(joined.values[0].first, joined.values[0].second);
    // The sun query names both end days, 14 and 31 January, and both are answered: 18 records.
    EXPECT_EQ(builder.sunPositionsResponse().size(), 18u);

    const auto hours = builder.twentyFourHours();
    // Both ends count: 10:00 today up to and including 10:00 tomorrow.
    ASSERT_EQ(hours.size(), 25u);
    EXPECT_EQ(hours.front().from, *DateHelpers::make(2026, 1, 15, 10));
    for (const auto& hour : hours) {
        EXPECT_TRUE(hour.airTemperature.isLeft());
        EXPECT_TRUE(hour.weatherCode.isLeft());
    }
    EXPECT_TRUE(hours.front().isNight == false);  // 10:00 in January is day in Berlin
    EXPECT_TRUE(hours.at(12).isNight);            // 22:00

    const auto days = builder.dailyCast(3);
    ASSERT_TRUE(days.isSuccess());
    // Today plus the three days asked for, 15 to 18 January.
    ASSERT_EQ(days.value()->size(), 4u);
    EXPECT_EQ(days.value()->front().from, DateHelpers::today());
    EXPECT_EQ(days.value()->back().from, *DateHelpers::make(2026, 1, 18));
    for (const auto& day : *days.value()) {
        EXPECT_TRUE(day.airTemperature.min.isLeft() && day.airTemperature.max.isLeft());
        EXPECT_EQ(day.timeZone.secondsFromGMT(day.from), 3600);
    }
    const auto now = builder.nowCast(DateHelpers::nowTruncated());
    ASSERT_TRUE(now.isSuccess());
    EXPECT_TRUE(now.value()->windSpeed.isLeft());
}

}  // namespace
