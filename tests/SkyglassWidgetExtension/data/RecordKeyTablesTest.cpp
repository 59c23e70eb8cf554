/*
 * Checks, key by key, that six kinds of forecast record read the JSON keys listed for them and
 * hold each one to the right numeric type. tables() ties a period string to a decode function, the
 * record's own key count and the expected keys. The test walks those rows, has element() build a
 * small record carrying a single key under test, and hands it to the row's function. decodes()
 * reduces the typed result to a bool, so one loop serves all six record types. Rows and the
 * literal counts in the test are matched by position, so both must keep the same order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/records/OneHour.h"
#include "SkyglassWidgetExtension/data/records/SixHours.h"
#include "SkyglassWidgetExtension/data/records/ThreeHours.h"
#include "SkyglassWidgetExtension/data/records/TwelveHours.h"
#include "SkyglassWidgetExtension/data/records/TwentyFourHours.h"
#include "SkyglassWidgetExtension/data/records/ZeroSeconds.h"
#include "platform/foundation/JSON.h"

namespace {

// What a key accepts: number takes a fraction such as 40.5, integer takes whole values only. The
// spelling does not decide it, so 40.0 is still good for an integer key.
enum class Kind { number, integer };

// One row of expectations for one record type. The type itself survives only inside the function
// pointer, which is what lets rows for different record classes sit in one vector.
struct KeyTable {
    // Used twice: as the validPeriod of the JSON that element() builds and as the label in failure
    // messages. It must therefore be a period the decoder knows, or the record would fail before
    // the key under test mattered.
    const char* period;
    // Decodes one element as the kind; true when a record came out.
    bool (*decodes)(const pf::Value&);
    // The record class's own kKeyCount, kept apart from keys.size() so that a key added to the
    // class but not to this list, or the reverse, shows up as a mismatch.
    std::size_t declaredCount;
    // A key placed here with the wrong Kind is caught by the 40.5 check, since that is the input
    // on which the two kinds differ.
    std::vector<std::pair<const char*, Kind>> keys;
};

// Instantiated once per record type; each instance has the plain signature that KeyTable::decodes
// points to.
template <class Record>
bool decodes(const pf::Value& element) {
    // Starts out unset, so a set error after the call can only come from this decode.
    pf::Error error;
    // Only whether a record was made is kept; the record itself is dropped at the end of the
    // statement.
    const bool made = Record::decode(element, &error) != nullptr;
    // Both signs of success are required: a record returned together with an error counts as a
    // failure.
    return made && !error;
}

// One-letter short forms keep the long key lists below readable as two columns.
constexpr Kind N = Kind::number;
constexpr Kind I = Kind::integer;

// The keys each kind reads, with the JSON value each one takes.
const std::vector<KeyTable>& tables() {
    // Built on the first call and kept for the rest of the run, so references into it stay valid
    // and the repeated tables() calls in the loop cost nothing. The key lists differ between
    // periods even where they look alike: PT6H has precipitationDurationInMinutes and PT12H does
    // not, so a row can't be copied from its neighbour.
    static const std::vector<KeyTable> all = {
        {"PT0S", decodes<widget::ZeroSeconds>, widget::ZeroSeconds::kKeyCount, {
            {"airPressureAtSeaLevelInHectoPascal", N},
            {"airTemperatureInCelsius", N},
            {"airTemperatureInFahrenheit", N},
            {"clearSkyUVIndex", I},
            {"cloudCoverLowerThan2000MeterInOcta", N},
            {"dewPointTemperatureInCelsius", N},
            {"dewPointTemperatureInFahrenheit", N},
            {"effectiveCloudCoverInPercent", I},
            {"effectiveCloudCoverInOcta", N},
            {"feelsLikeTemperatureInCelsius", N},
            {"feelsLikeTemperatureInFahrenheit", N},
            {"precipitationType", I},
            {"relativeHumidityInPercent", I},
            {"weatherCode", I},
            {"windDirectionInDegree", N},
            {"windSpeedInBeaufort", N},
            {"windSpeedInKilometerPerHour", N},
            {"windSpeedInKnots", N},
            {"windSpeedInMeterPerSecond", N},
            {"windSpeedInMilesPerHour", N},
        }},
        {"PT1H", decodes<widget::OneHour>, widget::OneHour::kKeyCount, {
            {"maxWindGustInKilometerPerHour", N},
            {"maxWindGustInKnots", N},
            {"maxWindGustInMeterPerSecond", N},
            {"maxWindGustInMilesPerHour", N},
            {"maxWindGustInBeaufort", N},
            {"precipitationAmountInInch", N},
            {"precipitationAmountInMillimeter", N},
            {"sunshineDurationInMinutes", N},
        }},
        {"PT3H", decodes<widget::ThreeHours>, widget::ThreeHours::kKeyCount, {
            {"averageAirPressureAtSeaLevelInHectoPascal", N},
            {"averageRelativeHumidityInPercent", I},
            {"averageWindSpeedInKilometerPerHour", N},
            {"averageWindSpeedInKnots", N},
            {"averageWindSpeedInMeterPerSecond", N},
            {"averageWindSpeedInMilesPerHour", N},
            {"averageWindSpeedInBeaufort", N},
            {"dominantWindDirectionInDegree", I},
            {"maxAirTemperatureInCelsius", N},
            {"maxAirTemperatureInFahrenheit", N},
            {"minAirTemperatureInCelsius", N},
            {"minAirTemperatureInFahrenheit", N},
            {"maxFeelsLikeTemperatureInCelsius", N},
            {"maxFeelsLikeTemperatureInFahrenheit", N},
            {"minFeelsLikeTemperatureInCelsius", N},
            {"minFeelsLikeTemperatureInFahrenheit", N},
            {"maxUVIndexWithClouds", I},
            {"maxWindGustInKilometerPerHour", N},
            {"maxWindGustInKnots", N},
            {"maxWindGustInMeterPerSecond", N},
            {"maxWindGustInMilesPerHour", N},
            {"maxWindSpeedInKilometerPerHour", N},
            {"maxWindSpeedInKnots", N},
            {"maxWindSpeedInMeterPerSecond", N},
            {"maxWindSpeedInMilesPerHour", N},
            {"weatherCode", I},
        }},
        {"PT6H", decodes<widget::SixHours>, widget::SixHours::kKeyCount, {
            {"averageRelativeHumidityInPercent", I},
            {"averageWindSpeedInKilometerPerHour", N},
            {"averageWindSpeedInKnots", N},
            {"averageWindSpeedInMeterPerSecond", N},
            {"averageWindSpeedInMilesPerHour", N},
            {"averageWindSpeedInBeaufort", N},
            {"dominantWindDirectionInDegree", I},
            {"effectiveCloudCoverInPercent", I},
            {"effectiveCloudCoverInOcta", N},
            {"maxAirTemperatureInCelsius", N},
            {"maxAirTemperatureInFahrenheit", N},
            {"minAirTemperatureInCelsius", N},
            {"minAirTemperatureInFahrenheit", N},
            {"maxFeelsLikeTemperatureInCelsius", N},
            {"maxFeelsLikeTemperatureInFahrenheit", N},
            {"minFeelsLikeTemperatureInCelsius", N},
            {"minFeelsLikeTemperatureInFahrenheit", N},
            {"maxUVIndexWithClouds", I},
            {"maxWindGustInKilometerPerHour", N},
            {"maxWindGustInKnots", N},
            {"maxWindGustInMeterPerSecond", N},
            {"maxWindGustInMilesPerHour", N},
            {"maxWindSpeedInKilometerPerHour", N},
            {"maxWindSpeedInKnots", N},
            {"maxWindSpeedInMeterPerSecond", N},
            {"maxWindSpeedInMilesPerHour", N},
            {"precipitationAmountInInch", N},
            {"precipitationAmountInMillimeter", N},
            {"precipitationDurationInMinutes", I},
            {"precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent", I},
            {"weatherCode", I},
        }},
        {"PT12H", decodes<widget::TwelveHours>, widget::TwelveHours::kKeyCount, {
            {"averageAirPressureAtSeaLevelInHectoPascal", N},
            {"averageRelativeHumidityInPercent", I},
            {"averageWindSpeedInKilometerPerHour", N},
            {"averageWindSpeedInKnots", N},
            {"averageWindSpeedInMeterPerSecond", N},
            {"averageWindSpeedInMilesPerHour", N},
            {"averageWindSpeedInBeaufort", N},
            {"dominantWindDirectionInDegree", I},
            {"effectiveCloudCoverInPercent", I},
            {"effectiveCloudCoverInOcta", N},
            {"maxAirTemperatureInCelsius", N},
            {"maxAirTemperatureInFahrenheit", N},
            {"minAirTemperatureInCelsius", N},
            {"minAirTemperatureInFahrenheit", N},
            {"maxFeelsLikeTemperatureInCelsius", N},
            {"maxFeelsLikeTemperatureInFahrenheit", N},
            {"minFeelsLikeTemperatureInCelsius", N},
            {"minFeelsLikeTemperatureInFahrenheit", N},
            {"maxUVIndexWithClouds", I},
            {"maxWindGustInKilometerPerHour", N},
            {"maxWindGustInKnots", N},
            {"maxWindGustInMeterPerSecond", N},
            {"maxWindGustInMilesPerHour", N},
            {"maxWindSpeedInKilometerPerHour", N},
            {"maxWindSpeedInKnots", N},
            {"maxWindSpeedInMeterPerSecond", N},
            {"maxWindSpeedInMilesPerHour", N},
            {"mostSignificantWeatherCode", I},
            {"precipitationAmountInInch", N},
            {"precipitationAmountInMillimeter", N},
            {"precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent", I},
            {"weatherCode", I},
        }},
        {"PT24H", decodes<widget::TwentyFourHours>, widget::TwentyFourHours::kKeyCount, {
            {"averageRelativeHumidityInPercent", I},
            {"averageWindSpeedInKilometerPerHour", N},
            {"averageWindSpeedInKnots", N},
            {"averageWindSpeedInMeterPerSecond", N},
            {"averageWindSpeedInMilesPerHour", N},
            {"averageWindSpeedInBeaufort", N},
            {"dominantWindDirectionInDegree", I},
            {"maxAirTemperatureInCelsius", N},
            {"maxAirTemperatureInFahrenheit", N},
            {"minAirTemperatureInCelsius", N},
            {"minAirTemperatureInFahrenheit", N},
            {"maxWindGustInKilometerPerHour", N},
            {"maxWindGustInKnots", N},
            {"maxWindGustInMeterPerSecond", N},
            {"maxWindGustInMilesPerHour", N},
            {"maxWindSpeedInKilometerPerHour", N},
            {"maxWindSpeedInKnots", N},
            {"maxWindSpeedInMeterPerSecond", N},
            {"maxWindSpeedInMilesPerHour", N},
            {"precipitationAmountInInch", N},
            {"precipitationAmountInMillimeter", N},
            {"precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent", I},
            {"sunshineDurationInMinutes", N},
            {"maxFeelsLikeTemperatureInCelsius", N},
            {"maxFeelsLikeTemperatureInFahrenheit", N},
            {"minFeelsLikeTemperatureInCelsius", N},
            {"minFeelsLikeTemperatureInFahrenheit", N},
            {"maxUVIndexWithClouds", I},
            {"mostSignificantWeatherCode", I},
            {"mostSignificantPrecipitationType", I},
        }},
    };
    return all;
}

// Builds a record whose base members are all sound, which leaves the tested key as the sole reason
// for a failure. The value is pasted in as raw JSON, so a string has to bring its own quotes. For
// PT1H, sunshineDurationInMinutes and 40.5 the text ends in
// "validPeriod":"PT1H","sunshineDurationInMinutes":40.5}.
pf::Value element(const char* period, const std::string& key, const std::string& value) {
    const std::string text = std::string(R"({"locatedAt":[13.5,52.4],"validFrom":"2021-05-01T06:00:00+02:00",)") +
                             R"("validUntil":"2021-05-01T07:00:00+02:00","validPeriod":")" + period + R"(",")" + key +
                             "\":" + value + "}";
    // The parse result is dereferenced unchecked, so key and value must form well-formed JSON.
    return *pf::JSON::parse(text);
}

// Every key of every kind is read, with its own type: a wrong JSON type fails the record, a
// fraction fails exactly the integer keys, and null or a whole number always passes.
TEST(RecordKeyTablesTest, EveryKindReadsEachOfItsKeysWithItsType) {
    // Written out by hand rather than computed, in the order of the rows: PT0S 20, PT1H 8, PT3H
    // 26, PT6H 31, PT12H 32, PT24H 30.
    const std::size_t counts[] = {20, 8, 26, 31, 32, 30};
    // Has to stop the test on failure, because counts[t] below would be read past its end if a
    // seventh row were added.
    ASSERT_EQ(tables().size(), 6u);
    for (std::size_t t = 0; t < tables().size(); ++t) {
        const KeyTable& table = tables()[t];
        // Checks the list in this test, while the next line checks the class. Comparing both with
        // the same literal shows which side has drifted.
        EXPECT_EQ(table.keys.size(), counts[t]) << table.period;
        EXPECT_EQ(table.declaredCount, counts[t]) << table.period;
        for (const auto& [key, kind] : table.keys) {
            // The first operand is made a std::string because two char pointers can't be joined
            // with +.
            const std::string where = std::string(table.period) + " " + key;
            // String, boolean, array and object in turn. This is also the check that the key is
            // read at all: a key the decoder doesn't know would be skipped, the record would
            // decode, and the expectation would fail.
            for (const char* wrong : {R"("7")", "true", "[7]", R"({"v":7})"})
                EXPECT_FALSE(table.decodes(element(table.period, key, wrong))) << where << " " << wrong;
            // One line covers both kinds: for a number key the two sides are true, for an integer
            // key both are false.
            EXPECT_EQ(table.decodes(element(table.period, key, "40.5")), kind == Kind::number) << where;
            // A whole number written with a decimal point must pass for integer keys too, so the
            // decoder has to judge the value and not its spelling.
            EXPECT_TRUE(table.decodes(element(table.period, key, "40.0"))) << where;
            // A null counts as an absent value, not as a wrong type.
            EXPECT_TRUE(table.decodes(element(table.period, key, "null"))) << where;
        }
    }
}

}  // namespace
