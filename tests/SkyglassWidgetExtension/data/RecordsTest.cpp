/*
 * Exercises the widget's data layer from JSON text to decoded values: forecast records and the
 * answer that groups them, sun positions, time zones, tokens, locations, settings and the preview
 * data. The forecast tests build their input with record(), which writes one JSON record, and
 * answer(), which joins records into a full reply and decodes it. A theme runs through the
 * decoding tests: one bad value fails its record, and one bad record fails the whole answer, with
 * an error set and no partial result. Tests that depend on the clock, user defaults or resource
 * files create a TestEnvironment first and then change the state they need.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "SkyglassWidgetExtension/data/dates/TimeZoneISO8601.h"
#include "SkyglassWidgetExtension/data/network/Identifier.h"
#include "SkyglassWidgetExtension/data/network/MainAuth.h"
#include "SkyglassWidgetExtension/data/network/NetworkClient.h"
#include "SkyglassWidgetExtension/data/network/WidgetErrors.h"
#include "SkyglassWidgetExtension/data/network/WidgetSettings.h"
#include "SkyglassWidgetExtension/data/preview/Constants.h"
#include "SkyglassWidgetExtension/data/preview/Mock.h"
#include "SkyglassWidgetExtension/data/records/City.h"
#include "SkyglassWidgetExtension/data/records/ForecastsResponse.h"
#include "SkyglassWidgetExtension/data/records/SunPositionResponse.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

namespace {

using widget::ForecastsResponse;

// Dereferences the parse result unchecked, so it is meant for well-formed text only. Cases with a
// bare value at the top level call the parser themselves with a read option.
pf::Value json(const std::string& text) { return *pf::JSON::parse(text); }

// Writes one record as JSON text. extra holds further members without a leading comma, and
// position is raw JSON, so a test can pass null or a string in its place. validUntil is fixed at
// 07:00+02:00, which is 05:00 UTC, whatever from says; some tests thus hold records that start
// after they end, and these still decode.
std::string record(const std::string& period, const std::string& extra = "",
                   const std::string& from = "2021-05-01T06:00:00+02:00",
                   const std::string& position = "[13.5403,52.4311]") {
    // The comma before extra is written only when there is something to follow it, since a
    // trailing comma would make the JSON malformed.
    return R"({"locatedAt":)" + position + R"(,"validFrom":")" + from + R"(","validUntil":"2021-05-01T07:00:00+02:00",)" +
           R"("validPeriod":")" + period + "\"" + (extra.empty() ? "" : "," + extra) + "}";
}

// Wraps the records in a "forecasts" array and runs the byte-level decoder on it. With no records
// the text is {"forecasts":[]}, which is a sound answer. The elements needn't be objects; tests
// also pass "[]" or "3" to see them refused.
std::optional<ForecastsResponse> answer(const std::vector<std::string>& records, pf::Error* error = nullptr) {
    std::string text = R"({"forecasts":[)";
    // The comma goes in front of all but the first record, so two records give a,b and one gives
    // just a.
    for (std::size_t i = 0; i < records.size(); ++i) text += (i ? "," : "") + records[i];
    text += "]}";
    const std::string bytes = text;
    // The span doesn't own its bytes, so the string behind it has to stay alive until decode
    // returns.
    return ForecastsResponse::decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                     error);
}

// Pins the number of keys per kind; RecordKeyTablesTest goes through the same keys one at a time.
TEST(ForecastRecordsTest, EachKindHasItsKeyTable) {
    EXPECT_EQ(widget::ZeroSeconds::kKeyCount, 20u);
    EXPECT_EQ(widget::OneHour::kKeyCount, 8u);
    EXPECT_EQ(widget::ThreeHours::kKeyCount, 26u);
    EXPECT_EQ(widget::SixHours::kKeyCount, 31u);
    EXPECT_EQ(widget::TwelveHours::kKeyCount, 32u);
    EXPECT_EQ(widget::TwentyFourHours::kKeyCount, 30u);
}

// One record covers the ways a value can arrive: a whole number for a number key (7 becomes 7.0),
// a whole number with a decimal point for an integer key (40.0 becomes 40), a null, a key that is
// absent, and an unknown key, which is skipped without an error.
TEST(ForecastRecordsTest, BaseKeysAndValues) {
    pf::Error error;
    auto point = widget::ZeroSeconds::decode(
        json(record("PT0S", R"("airTemperatureInCelsius":7,"weatherCode":40.0,"windSpeedInKnots":3.5,)"
                            R"("relativeHumidityInPercent":null,"precipitationProbabilityInPercent":30,"unknownKey":"x")")),
        &error);
    ASSERT_TRUE(point) << error.description();
    EXPECT_EQ(point->airTemperatureInCelsius(), 7.0);
    EXPECT_EQ(point->weatherCode(), 40);
    EXPECT_EQ(point->windSpeedInKnots(), 3.5);  // decoded though never asked for
    // Null in the JSON and a key left out, as on the next line, both end up as nullopt; a caller
    // can't tell them apart.
    EXPECT_EQ(point->relativeHumidityInPercent(), std::nullopt);
    EXPECT_EQ(point->dewPointTemperatureInCelsius(), std::nullopt);
    // This key is not among the 20 of the PT0S table, yet it is decoded, because it belongs to the
    // base keys of a record.
    EXPECT_EQ(point->precipitationProbability(), 30);
    // The original text is kept beside the date, since the date is a bare instant and no longer
    // holds the +02:00 offset.
    EXPECT_EQ(point->validFromText(), "2021-05-01T06:00:00+02:00");
    EXPECT_EQ(point->validFrom(), pf::Date(1619841600));  // 04:00 UTC
    EXPECT_EQ(point->validPeriod(), widget::TimePeriod::zeroSeconds);
    EXPECT_EQ(point->locatedAt(), (std::vector<double>{13.5403, 52.4311}));
}

// Takes one fault at a time, so a decoder that lets any of them through is pointed to by its own
// text.
TEST(ForecastRecordsTest, EveryBadValueFailsTheRecord) {
    // The first cases spoil one value of a sound record. For the integer weatherCode, 40.5 has a
    // fraction, 1e20 is far out of range, and 9223372036854775808 is 2^63, one more than a signed
    // 64-bit integer holds. The date cases show how strict the pattern is: no fraction of a
    // second, no missing seconds, no missing zone, no +0200 without its colon, no small t. The
    // longer texts then drop or mistype the base keys, which are all required; 1619848800 is
    // refused though it is the same instant as 06:00 UTC.
    const std::string cases[] = {
        record("PT0S", R"("weatherCode":40.5)"),
        record("PT0S", R"("weatherCode":1e20)"),
        record("PT0S", R"("weatherCode":9223372036854775808)"),
        record("PT0S", R"("weatherCode":"3")"),
        record("PT0S", R"("airTemperatureInCelsius":true)"),
        record("PT0S", R"("airTemperatureInCelsius":[1])"),
        record("PT0S", R"("precipitationProbabilityInPercent":12.5)"),
        record("PT0S", "", "2021-05-01T06:00:00.5+02:00"),
        record("PT0S", "", "2021-05-01T06:00+02:00"),
        record("PT0S", "", "2021-05-01T06:00:00"),
        record("PT0S", "", "2021-05-01T06:00:00+0200"),
        record("PT0S", "", "2021-05-01t06:00:00Z"),
        record("PT0S", "", "2021-05-01T06:00:00Z", R"("13.5,52.4")"),
        record("PT0S", "", "2021-05-01T06:00:00Z", R"([13.5,"52.4"])"),
        record("PT0S", "", "2021-05-01T06:00:00Z", "null"),
        R"({"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00:00Z","validPeriod":"PT0S"})",
        R"({"locatedAt":[1,2],"validFrom":null,"validUntil":"2021-05-01T06:00:00Z","validPeriod":"PT0S"})",
        R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validPeriod":"PT0S"})",
        R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00:00Z"})",
        R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00:00Z","validPeriod":"PT2H"})",
        R"({"locatedAt":[1,2],"validUntil":"2021-05-01T06:00:00Z","validPeriod":"PT0S"})",
        R"({"locatedAt":[1,2],"validFrom":1619848800,"validUntil":"2021-05-01T06:00:00Z","validPeriod":"PT0S"})",
        R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validUntil":null,"validPeriod":"PT0S"})",
        R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00:00.5Z","validPeriod":"PT0S"})",
        R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00","validPeriod":"PT0S"})",
        R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validUntil":["2021-05-01T06:00:00Z"],"validPeriod":"PT0S"})",
        R"({"locatedAt":{"0":1},"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00:00Z","validPeriod":"PT0S"})",
        R"({"locatedAt":[1,null],"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00:00Z","validPeriod":"PT0S"})",
        R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00:00Z","validPeriod":"PT0S",)"
        R"("precipitationProbabilityInPercent":"30"})",
        "[]",
        R"("PT0S")",
    };
    for (const std::string& text : cases) {
        pf::Error error;
        // The last case is a bare string, neither object nor array, and it must get through the
        // parser too, hence the read option.
        const auto value = pf::JSON::parse(text, pf::JSON::ReadOptions{true});
        // Makes sure the text is valid JSON, so that the failure expected next comes from the
        // record decoder and not from the parser.
        ASSERT_TRUE(value) << text;
        EXPECT_FALSE(widget::ZeroSeconds::decode(*value, &error)) << text;
        // A missing record must come with an error, or a caller would have nothing to report.
        EXPECT_TRUE(error) << text;
    }
    pf::Error error;
    // The largest value that fits, 2^63 - 1, must pass. A double would round it up to 2^63, the
    // very number refused above, so the integer has to be read exactly.
    EXPECT_TRUE(widget::ZeroSeconds::decode(json(record("PT0S", R"("weatherCode":9223372036854775807)")), &error));
    EXPECT_EQ(widget::ZeroSeconds::decode(json(record("PT0S", R"("weatherCode":-8.0)")), &error)->weatherCode(), -8);
}

// Equality is about where and when a record applies, not about what it forecasts. The records
// differ from a in one respect at a time.
TEST(ForecastRecordsTest, EqualityByPositionEndsSpanAndPeriod) {
    pf::Error error;
    auto a = widget::OneHour::decode(json(record("PT1H", R"("precipitationAmountInMillimeter":0.4)")), &error);
    auto b = widget::OneHour::decode(json(record("PT1H", R"("precipitationAmountInMillimeter":2.0)")), &error);
    auto moved = widget::OneHour::decode(json(record("PT1H", "", "2021-05-01T05:00:00+02:00")), &error);
    auto single = widget::OneHour::decode(json(record("PT1H", "", "2021-05-01T06:00:00+02:00", "[13.5403]")), &error);
    auto single2 = widget::OneHour::decode(json(record("PT1H", "", "2021-05-01T06:00:00+02:00", "[13.5403]")), &error);
    // 04:00Z is the same instant as 06:00+02:00, so this record differs from a in the spelling of
    // its start and in the extra middle number of its position.
    auto sameLast = widget::OneHour::decode(json(record("PT1H", "", "2021-05-01T04:00:00Z", "[13.5403,0,52.4311]")), &error);
    auto empty = widget::OneHour::decode(json(record("PT1H", "", "2021-05-01T06:00:00+02:00", "[]")), &error);
    // An empty position array still decodes; its effect shows only in the comparisons. The check
    // also guards the dereferences below.
    ASSERT_TRUE(a && b && moved && single && single2 && sameLast && empty);
    // The amounts are 0.4 and 2.0, and the records are equal all the same. To detect changed
    // weather, compare the values themselves.
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *moved);
    // With one number in the array, that number is both the first and the last.
    EXPECT_TRUE(*single == *single2);
    EXPECT_TRUE(*a == *sameLast);  // only the first and the last number count; the instant is the same
    // Without a first and last number there is nothing to compare, so the record isn't equal even
    // to itself. A search by == would never find it.
    EXPECT_FALSE(*empty == *empty);
    EXPECT_FALSE(*empty == *a);
}

// The periods are mixed on purpose: the two PT0S records stand first and fourth in the answer and
// must end up next to each other in their list, in the same order.
TEST(ForecastsResponseTest, SortsByPeriodInAnswerOrder) {
    auto response = answer({record("PT0S", R"("weatherCode":1)", "2021-05-01T06:00:00Z"), record("PT1H"),
                            record("PT1H", "", "2021-05-01T07:00:00Z"), record("PT0S", R"("weatherCode":2)", "2021-05-01T07:00:00Z"),
                            record("PT24H", "", "2021-05-01T00:00:00Z"), record("PT24H", "", "2021-05-02T00:00:00Z")});
    ASSERT_TRUE(response);
    ASSERT_EQ(response->zeroSeconds.size(), 2u);
    EXPECT_EQ(response->zeroSeconds[0]->weatherCode(), 1);
    EXPECT_EQ(response->zeroSeconds[1]->weatherCode(), 2);
    EXPECT_EQ(response->oneHour.size(), 2u);
    EXPECT_TRUE(response->threeHours.empty() && response->sixHours.empty() && response->twelveHours.empty());
    // 1619913600 is 2021-05-02T00:00:00Z, the start of the second PT24H record. Its validUntil, as
    // record() writes it, lies on the day before, so the value is taken from the start and not
    // from the end.
    EXPECT_EQ(response->lastValue(), pf::Date(1619913600));
    // An answer without records is valid; it merely has no last value.
    EXPECT_EQ(answer({})->lastValue(), std::nullopt);
}

// A sound PT0S record comes first in most of these answers, so the test would notice a decoder
// that returned the good records and dropped the bad one.
TEST(ForecastsResponseTest, OneBadElementFailsTheWholeAnswer) {
    // The period has to match exactly: "pt1h" in small letters and the unlisted PT2H fail just
    // like a number, a null or no period at all. In the PT6H case the period is fine, but 1.5 is
    // no integer.
    const std::vector<std::vector<std::string>> answers = {
        {record("PT0S"), record("pt1h")},
        {record("PT0S"), R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00:00Z","validPeriod":1})"},
        {record("PT0S"), record("PT2H")},
        {record("PT0S"), "[]"},
        {record("PT6H", R"("precipitationDurationInMinutes":1.5)")},
        {record("PT0S"), R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00:00Z"})"},
        {record("PT0S"), R"({"locatedAt":[1,2],"validFrom":"2021-05-01T06:00:00Z","validUntil":"2021-05-01T06:00:00Z","validPeriod":null})"},
        {record("PT0S"), "3"},
    };
    for (const auto& records : answers) {
        pf::Error error;
        // The faulty element is the last one in each list, so back() names it in the message.
        EXPECT_FALSE(answer(records, &error)) << records.back();
        EXPECT_TRUE(error);
    }
    // Here the level above the records is wrong: a misspelt key, null or an object in place of the
    // array, and a top level that isn't an object.
    for (const char* top : {R"({"forecast":[]})", R"({"forecasts":null})", R"({"forecasts":{}})", "[]", "3"}) {
        pf::Error error;
        EXPECT_FALSE(ForecastsResponse::decodeValue(*pf::JSON::parse(top, pf::JSON::ReadOptions{true}), &error)) << top;
    }
    // Other keys beside "forecasts" are ignored, whatever they hold, and a null error pointer is
    // accepted.
    EXPECT_TRUE(ForecastsResponse::decodeValue(json(R"({"forecasts":[],"other":{"x":1}})"), nullptr));
}

// Carries the record rule up to the answer: temperatures of 1 and 9 make no difference, but a
// second record does. Two answers with different weather for the same times therefore compare
// equal.
TEST(ForecastsResponseTest, EqualWhenTheRecordsAreEqualByTheRecordRule) {
    auto a = answer({record("PT0S", R"("airTemperatureInCelsius":1)")});
    auto b = answer({record("PT0S", R"("airTemperatureInCelsius":9)")});
    auto c = answer({record("PT0S"), record("PT0S", "", "2021-05-01T07:00:00Z")});
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *c);
}

// Sun times use another pattern than the records: no seconds, and an offset without a colon.
// validAt needs to be a string, but its content isn't checked, so "v" will do.
TEST(SunPositionResponseTest, DecodesByTheMinutePatternWithAnHourMinuteOffset) {
    pf::Error error;
    auto sun = widget::SunPositionResponse::decode(
        json(R"({"validAt":"v","officialSunriseTime":"2020-10-12T07:21+0200","officialSunsetTime":null,)"
             R"("locatedAt":[13.5,52.4],"locationTimeZoneName":"Europe/Berlin"})"),
        &error);
    ASSERT_TRUE(sun) << error.description();
    EXPECT_EQ(sun->officialSunriseTime, pf::Date(1602480060));  // 05:21 UTC
    EXPECT_EQ(sun->officialSunsetTime, std::nullopt);
    // Near misses of the accepted text: with seconds, with a colon in the offset, with Z, with an
    // offset of hours only, and with a leading space. The last two fit the pattern but name hour
    // 25 and month 13, so the ranges are checked as well as the shape.
    const char* refused[] = {"2020-10-12T07:21:00+0200", "2020-10-12T07:21+02:00", "2020-10-12T07:21Z",
                             "2020-10-12T07:21+02", " 2020-10-12T07:21+0200", "2020-10-12T25:21+0200",
                             "2020-13-12T07:21+0200"};
    for (const char* text : refused) {
        EXPECT_FALSE(widget::SunPositionResponse::decode(
            json(std::string(R"({"validAt":"v","officialSunriseTime":")") + text +
                 R"(","locatedAt":[1],"locationTimeZoneName":"UTC"})"),
            &error))
            << text;
    }
    // Sound texts with one fault each: no time zone name, a position that isn't an array, a sunset
    // given as a number, no validAt, and a validAt that isn't a string.
    EXPECT_FALSE(widget::SunPositionResponse::decode(json(R"({"validAt":"v","locatedAt":[1]})"), &error));
    EXPECT_FALSE(widget::SunPositionResponse::decode(json(R"({"validAt":"v","locatedAt":1,"locationTimeZoneName":"UTC"})"), &error));
    EXPECT_FALSE(widget::SunPositionResponse::decode(
        json(R"({"validAt":"v","officialSunsetTime":1602480060,"locatedAt":[1],"locationTimeZoneName":"UTC"})"), &error));
    EXPECT_FALSE(widget::SunPositionResponse::decode(json(R"({"locatedAt":[1],"locationTimeZoneName":"UTC"})"), &error));
    EXPECT_FALSE(widget::SunPositionResponse::decode(json(R"({"validAt":3,"locatedAt":[1],"locationTimeZoneName":"UTC"})"), &error));
}

// Each required key missing, each key of the wrong type, and each level of the answer that is
// not what it should be, fails the record and with it the whole answer.
TEST(SunPositionResponseTest, EveryMissingOrMistypedKeyFailsTheWholeAnswer) {
    // The good record that goes in front of each bad one. It has to decode by itself, or the
    // failures below would say nothing about the bad record.
    const std::string sound = R"({"validAt":"2020-10-12","officialSunriseTime":"2020-10-12T07:21+0200",)"
                              R"("officialSunsetTime":"2020-10-12T18:30+0200","locatedAt":[13.5,52.4],)"
                              R"("locationTimeZoneName":"Europe/Berlin"})";
    const std::string records[] = {
        R"({"officialSunriseTime":null,"locatedAt":[13.5,52.4],"locationTimeZoneName":"Europe/Berlin"})",
        R"({"validAt":null,"locatedAt":[13.5,52.4],"locationTimeZoneName":"Europe/Berlin"})",
        R"({"validAt":"v","locationTimeZoneName":"Europe/Berlin"})",
        R"({"validAt":"v","locatedAt":null,"locationTimeZoneName":"Europe/Berlin"})",
        R"({"validAt":"v","locatedAt":[13.5,"52.4"],"locationTimeZoneName":"Europe/Berlin"})",
        R"({"validAt":"v","locatedAt":"13.5,52.4","locationTimeZoneName":"Europe/Berlin"})",
        R"({"validAt":"v","locatedAt":[13.5,52.4]})",
        R"({"validAt":"v","locatedAt":[13.5,52.4],"locationTimeZoneName":null})",
        R"({"validAt":"v","locatedAt":[13.5,52.4],"locationTimeZoneName":1})",
        R"({"validAt":"v","officialSunriseTime":1602480060,"locatedAt":[13.5,52.4],"locationTimeZoneName":"UTC"})",
        R"({"validAt":"v","officialSunriseTime":"2020-10-12T07:21:00+0200","locatedAt":[1],"locationTimeZoneName":"UTC"})",
        R"({"validAt":"v","officialSunsetTime":true,"locatedAt":[1],"locationTimeZoneName":"UTC"})",
        R"(["v"])",
        R"("v")",
    };
    // Decodes a full answer and reports whether it worked. On the way it checks that exactly one
    // of the two comes back, lists or an error.
    const auto decodes = [](const std::string& text) {
        pf::Error error;
        const auto lists = widget::SunPositionResponse::decodeAnswer(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), &error);
        EXPECT_EQ(!lists, bool(error)) << text;
        return lists.has_value();
    };
    // Stops the test if the good record is refused, as the remaining checks would then pass for
    // the wrong reason.
    ASSERT_TRUE(decodes(R"({"sunriseSunsetTime":[)" + sound + "]}"));
    for (const std::string& bad : records) {
        // The bad record follows the good one in the same list.
        EXPECT_FALSE(decodes(R"({"sunriseSunsetTime":[)" + sound + "," + bad + "]}")) << bad;
        // The bad record now sits under another key. It still fails the answer, because the
        // members of the top object are all decoded as lists of records; a forecast answer, by
        // contrast, skips unknown keys.
        EXPECT_FALSE(decodes(R"({"sunriseSunsetTime":[)" + sound + R"(],"other":[)" + bad + "]}")) << bad;
    }
    // The last text shows the same rule with a good, empty list: "other":3 is no list, so the
    // answer fails.
    for (const char* answer : {R"([])", R"("sunriseSunsetTime")", "3", "null", R"({"sunriseSunsetTime":null})",
                               R"({"sunriseSunsetTime":{}})", R"({"sunriseSunsetTime":[],"other":3})"}) {
        EXPECT_FALSE(decodes(answer)) << answer;
    }
}

// Looks only at what follows the seconds, and gives the offset from GMT in seconds or no zone at
// all.
TEST(TimeZoneISO8601Test, TheTailAfterTheSecondsNamesTheZone) {
    struct Case {
        const char* text;
        std::optional<int> seconds;
    };
    // +05:30 is 5 * 3600 + 30 * 60 = 19800, and -05:00 is -18000. No tail means GMT, even for a
    // text as short as "2021". When the seconds are missing, the first 19 characters already take
    // in "+02" and leave ":00", which is no zone. Offsets go up to 18:00 (64800), and minutes stop
    // below 60.
    const Case cases[] = {
        {"2021-05-01T06:00:00Z", 0},        {"2021-05-01T06:00:00-05:00", -18000},
        {"2021-05-01T06:00:00+02:00", 7200}, {"2021-05-01T06:00:00+05:30", 19800},
        {"2021-05-01T06:00:00", 0},          {"2021", 0},
        {"2021-05-01T06:00+02:00", std::nullopt}, {"2021-05-01T06:00:00+0200", std::nullopt},
        {"2021-05-01T06:00:00+19:00", std::nullopt}, {"2021-05-01T06:00:00+18:00", 64800},
        {"2021-05-01T06:00:00+02:60", std::nullopt}, {"2021-05-01T06:00:00+a2:00", std::nullopt},
        {"2021-05-01T06:00:00.5Z", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto zone = widget::timeZoneFromISO8601(c.text);
        // Keeps "no zone" apart from "zone with offset 0"; a plain 0 for both would hide a refused
        // text.
        EXPECT_EQ(zone ? std::optional(zone->secondsFromGMT(pf::Date(0))) : std::nullopt, c.seconds) << c.text;
    }
}

TEST(TokenValuesTest, IdentifiersGrantTypesAndMainAuth) {
    // Supplies the clock that the token checks below move by hand, so no real time has to pass.
    testsupport::TestEnvironment environment;
    // Raw values are matched exactly: capitals or a trailing space give no identifier.
    EXPECT_TRUE(widget::Identifier::fromRawValue("uygpnxnh-oqexsfzp-oapydh"));
    EXPECT_FALSE(widget::Identifier::fromRawValue("UYGPNXNH-OQEXSFZP-OAPYDH"));
    EXPECT_FALSE(widget::Identifier::fromRawValue("uygpnxnh-oqexsfzp-oapydh "));
    EXPECT_EQ(widget::GrantType::fromRawValue("client_credentials"), widget::GrantType::clientCredentials());
    EXPECT_FALSE(widget::GrantType::fromRawValue("client-credentials"));
    const widget::MainAuth auth("tok", environment.clock().now());
    // A token lasts 3600 seconds from its date: at 3599 it is valid, and one second later it
    // isn't. The limit itself already counts as expired.
    environment.clock().advance(3599);
    EXPECT_TRUE(auth.isTokenValid());
    environment.clock().advance(1);
    EXPECT_FALSE(auth.isTokenValid());
    EXPECT_EQ(widget::MainAuth::decode(auth.encoded()), auth);
    // A token without its date can't be judged for age, so decoding refuses it.
    EXPECT_FALSE(widget::MainAuth::decode(pf::Dictionary{{"token", "tok"}}));
    EXPECT_EQ(widget::debuggingText(widget::TokenProviderError::expired), "Token expired");
    // The apostrophe is the curly U+2019; a straight one would not compare equal.
    EXPECT_EQ(widget::localizedDescription(widget::VeltranoKitError::dateISO8601TimeZoneCanNotBeExtracted),
              "The operation couldn\u2019t be completed. (widget.VeltranoKitError error 6.)");
}

// The third argument, the horizontal accuracy, is 5 in one and 65 in the other and takes no part
// in == or hash(). Longitude comes first in the constructor, latitude second.
TEST(LocationTest, EqualAndHashedByTheCoordinatesAlone) {
    const widget::Location a(13.5403, 52.4311, 5), b(13.5403, 52.4311, 65);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(widget::Location::fromLatitudeLongitude(52.4311, 13.5403), widget::Location::fromLongitudeLatitude(13.5403, 52.4311));
    // 0.0 and -0.0 compare equal although their bits differ, so a hash over the raw bits would
    // break the rule that equal values have equal hashes.
    EXPECT_EQ(widget::Location(0.0, -0.0, 0), widget::Location(-0.0, 0.0, 0));
    EXPECT_EQ(widget::Location(0.0, -0.0, 0).hash(), widget::Location(-0.0, 0.0, 0).hash());
    const widget::Location nan(std::nan(""), 1, 0);
    // NaN is unequal to itself, and the location follows that.
    EXPECT_FALSE(nan == nan);
    const pf::Location platform = a.clLocation();
    // The way to the platform type and back keeps the coordinates; the next line makes sure they
    // weren't swapped.
    EXPECT_EQ(widget::Location(platform), a);
    EXPECT_EQ(platform.coordinate().latitude, 52.4311);
    EXPECT_EQ(widget::Location::decode(a.encoded())->horizontalAccuracy(), 5);
    // Longitude and latitude alone are not enough to decode a location, even though they alone
    // decide equality.
    EXPECT_FALSE(widget::Location::decode(pf::Dictionary{{"longitude", 1.0}, {"latitude", 2.0}}));
}

// The order of the cities matters as well as their content, so the first, second and last are
// checked by position.
TEST(PreviewDataTest, CitiesInOrderAndTheConstants) {
    testsupport::TestEnvironment environment;
    pf::Error error;
    const auto cities = widget::Mock::cities(&error);
    ASSERT_TRUE(cities) << error.description();
    EXPECT_EQ(cities->front().name, "Zürich");
    EXPECT_EQ(cities->back().name, "Helsinki");
    EXPECT_EQ(cities->at(1).location(), widget::Location::fromLongitudeLatitude(13.405, 52.52));
    // Only the length is compared, which notices a cut or altered token without spelling it out
    // here.
    EXPECT_EQ(widget::Mock::token().size(), 546u);
    EXPECT_TRUE(widget::Mock::forecasts(&error));
    EXPECT_STREQ(widget::Constants::UserDefaults::speed, "de.orvenna.VeltranoKitunits.speed");
    EXPECT_STREQ(widget::Constants::HTTPMethod::get, "GET");
    EXPECT_EQ(widget::Constants::MeteoAPI::baseURL(), std::nullopt);  // no host is built in
    EXPECT_EQ(widget::Constants::MeteoAPI::clientID(), "uygpnxnh-oqexsfzp-oapydh");
}

// Both sides must read the same user default, so the declared address can't drift from the one the
// client uses.
TEST(PreviewDataTest, TheMeteoBaseAddressIsTheClientsPointForecastSetting) {
    testsupport::TestEnvironment environment;
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setObject(pf::Value("https://forecast.example.org"), widget::WidgetSettings::kPointForecastBaseURLKey);
    // A decoy under another key; the address must not come from it.
    defaults.setObject(pf::Value("other.example.org"), "MeteoHost");
    const auto client = widget::WidgetSettings::usableBaseURL(widget::WidgetSettings::fromUserDefaults().pointForecastBaseURL);
    const auto declared = widget::Constants::MeteoAPI::baseURL();
    ASSERT_TRUE(declared);
    ASSERT_TRUE(client);
    EXPECT_EQ(declared->absoluteString(), client->absoluteString());
    EXPECT_EQ(declared->host(), "forecast.example.org");

    // The map-metadata service keeps its own host.
    defaults.setObject(pf::Value("maps.example.org"), widget::Constants::MapsAPI::kHostSettingKey);
    const auto maps = widget::Constants::MapsAPI::baseURL();
    ASSERT_TRUE(maps);
    EXPECT_EQ(maps->absoluteString(), "https://maps.example.org");
}

// Two keys without the rest make no city: decoding gives an error, not a city with gaps.
TEST(PreviewDataTest, ACityListMissingAKeyFailsWhole) {
    pf::Error error;
    auto city = widget::City::decode(pf::Dictionary{{"areaID", "x"}, {"name", "y"}}, &error);
    EXPECT_FALSE(city);
    EXPECT_TRUE(error);
}

}  // namespace

namespace {

// The expectations follow the calls without any waiting, so the mock has to deliver before start()
// returns.
TEST(PreviewDataTest, TheMockClientAnswersFromThePreviewResources) {
    testsupport::TestEnvironment environment;
    const auto client = widget::NetworkClient::mock();
    std::vector<std::string> tokens;
    // The callbacks write to locals by reference. Each local is declared before the handle
    // returned by its start(), so it is destroyed after it.
    auto h1 = client.token(widget::Identifier::client()).start([&tokens](std::string t) { tokens.push_back(t); });
    std::optional<widget::ForecastsResponse> forecasts;
    // An invalid location is passed on purpose: the mock answers from its resources and needs no
    // real place.
    auto h2 = client.forecasts(widget::Location::invalid(), {}, "").start([&forecasts](widget::ForecastsResponse r) {
        forecasts = std::move(r);
    });
    std::optional<std::vector<widget::SunPositionResponse>> sun;
    auto h3 = client.sunPosition(widget::Location::invalid(), {}, "").start(
        [&sun](std::vector<widget::SunPositionResponse> r) { sun = std::move(r); });
    // Comparing the whole vector also checks that the token arrived exactly once.
    EXPECT_EQ(tokens, std::vector<std::string>{widget::Mock::token()});
    ASSERT_TRUE(forecasts);
    // The sizes belong to the preview resources and have to be updated together with them.
    EXPECT_EQ(forecasts->zeroSeconds.size(), 49u);
    EXPECT_EQ(forecasts->twentyFourHours.size(), 2u);
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->size(), 3u);
}

// Breaks the city list in two ways, first by its content and then by removing it, and expects an
// error both times.
TEST(PreviewDataTest, ABrokenCityListGivesAnErrorAndNoPartialList) {
    testsupport::TestEnvironment environment;
    // Works on a copy in the sandbox, so the real resources stay whole for other tests.
    const auto copy = environment.sandbox() / "resources";
    // Has to come before the copy, which doesn't create missing parent directories.
    std::filesystem::create_directories(copy);
    std::filesystem::copy(std::filesystem::path(VELTRANO_RESOURCE_ROOT) / widget::Mock::kBundleName,
                          copy / widget::Mock::kBundleName, std::filesystem::copy_options::recursive);
    // From here on resources are looked up in the copy; without this the changes below would go
    // unnoticed.
    pf::Environment::current().setResourceRoot(copy);
    {
        // The inner block closes the stream, and so writes the text to disk, before cities() reads
        // the file. The one city in it has a name but lacks its other keys.
        std::ofstream broken(copy / widget::Mock::kBundleName / "cities_fr.plist", std::ios::trunc);
        broken << "<plist><array><dict><key>name</key><string>Paris</string></dict></array></plist>";
    }
    pf::Error error;
    EXPECT_FALSE(widget::Mock::cities(&error));
    EXPECT_TRUE(error);
    std::filesystem::remove(copy / widget::Mock::kBundleName / "cities_fr.plist");
    // Cleared so that the error of the first attempt can't satisfy the check on the second.
    error = pf::Error();
    EXPECT_FALSE(widget::Mock::cities(&error));
    EXPECT_TRUE(error);
}

}  // namespace
