// A full seventeen-day widget forecast answer decoded and built into now, hours and days through
// the widget's records and builder, beside the same work done bare: nlohmann-json's document,
// every record's keys read into a plain struct, its two instants read from their texts by hand,
// and the same windows picked into the same view models (Now, Hourly, Daily). Both sides must
// give equal results before anything is timed; each iteration times both, one after the other,
// and the ratio is that of the medians, beside its goal.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "SkyglassWidgetExtension/data/builder/ForecastBuilder.h"
#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/data/network/NetworkClient.h"
#include "bench/Median.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "tools/feed-server/WidgetForecastGenerator.h"

namespace {

using benchsupport::median;

using Clock = std::chrono::steady_clock;

// 2026-01-15 10:40 in Berlin (+01:00 all month).
constexpr double kNow = 1768468800.0 + 20 * 60;
// The windows the builder works out from the clock, as instants: the current hour (10:00) to
// the same hour a day later, and today's midnight to 23:00 three days on.
constexpr double kHoursFrom = 1768467600.0;
// bareWithin counts both ends in, so these 25 hours after 10:00 reach 11:00 the next day and let
// in 26 hourly starts. bareHours needs that extra one as the closing point of the last pair.
constexpr double kHoursTo = kHoursFrom + 25 * 3600;
// Ten hours back from 10:00 is local midnight. Plain arithmetic holds here because the offset
// stays the same through the whole window.
constexpr double kDaysFrom = kHoursFrom - 10 * 3600;
// With both ends counted in, the midnights at 0, 1, 2 and 3 days fall inside, so up to four whole
// days are found, along with the 18:00 half of the last one.
constexpr double kDaysTo = kDaysFrom + 3 * 86400 + 23 * 3600;
// Goes to the builder only. The 3 in kDaysTo is written out by itself, so a change to one needs
// the same change to the other, or the two sides stop agreeing.
constexpr int kDays = 3;
// Reported as a counter next to the measured ratio; nothing here fails when the ratio goes over
// it.
constexpr double kGoal = 1.5;

// Sets the process-wide zone and clock before it asks for today, because the dates of the search
// and the windows built later must follow from the same fixed moment. The search runs from one day
// before today to sixteen after, which makes the seventeen days.
struct Fixture {
    Fixture() {
        pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
        pf::Environment::current().setClock(std::make_shared<pf::VirtualClock>(pf::Date(kNow)));
        tools::WidgetForecastGenerator::Search search;
        search.longitude = 13.5403;
        search.latitude = 52.4311;
        search.zone = *pf::TimeZone::named("Europe/Berlin");
        const pf::Date today = widget::DateHelpers::today();
        search.from = *widget::DateHelpers::add(today, widget::DateComponents::days(-1));
        search.until = *widget::DateHelpers::add(today, widget::DateComponents::days(16));
        search.periods = {"PT0S", "PT1H", "PT3H", "PT6H", "PT12H", "PT24H"};
        std::string fields = widget::NetworkClient::fieldsQueryValue();
        // Splits the comma-separated field list. At the last field find gives npos, which becomes
        // the size, so start ends at size + 1 and the loop stops: for "a,b" the starts are 0 and
        // 2, and then 4 is past the size of 3.
        for (std::size_t start = 0, comma; start <= fields.size(); start = comma + 1) {
            comma = fields.find(',', start);
            if (comma == std::string::npos) comma = fields.size();
            search.fields.insert(fields.substr(start, comma - start));
        }
        answer = tools::WidgetForecastGenerator::forecasts(search);
    }
    std::string answer;
};

// Generating the answer is slow, so it happens once, on the first call. It also changes the
// environment, which is why the benchmark asks for the fixture before it decodes or builds
// anything.
const Fixture& fixture() {
    static const Fixture shared;
    return shared;
}

// What the view models get out of one answer.
struct Built {
    // Empty when the moment could not be built; the benchmark takes that as an error in the
    // reference.
    std::optional<widget::Now> now;
    std::vector<widget::Hourly> hours;
    std::vector<widget::Daily> days;

    // Compares every member, and so every number exactly, without tolerance. The bare side
    // therefore has to repeat the builder's rounding and placeholders to the last bit.
    bool operator==(const Built&) const = default;
};

// ---- Ours: the widget's decoder and builder --------------------------------------------------

std::optional<Built> ours(std::span<const std::uint8_t> bytes) {
    // Filled in when decoding fails but not read further: a failed decode just gives nullopt.
    pf::Error error;
    auto response = widget::ForecastsResponse::decode(bytes, &error);
    if (!response) return std::nullopt;
    // The response is moved in, so the timing holds no extra copy of the records. The second
    // argument stays empty, which goes with the bare side treating every moment as night.
    const widget::ForecastBuilder builder(std::move(*response), {});
    Built built;
    // A failed now or daily cast leaves its member empty instead of failing the whole result, so
    // the caller has to check the members one by one.
    if (auto now = builder.nowCast(widget::DateHelpers::nowTruncated()); now.isSuccess()) built.now = *now.value();
    built.hours = builder.twentyFourHours();
    if (auto days = builder.dailyCast(kDays); days.isSuccess()) built.days = *days.value();
    return built;
}

// ---- Bare: nlohmann-json and plain structs ---------------------------------------------------

// Every key each period's record reads, in the record's order.
constexpr std::array<std::string_view, 20> kPointKeys = {
    "airPressureAtSeaLevelInHectoPascal", "airTemperatureInCelsius", "airTemperatureInFahrenheit",
    "clearSkyUVIndex", "cloudCoverLowerThan2000MeterInOcta", "dewPointTemperatureInCelsius",
    "dewPointTemperatureInFahrenheit", "effectiveCloudCoverInPercent", "effectiveCloudCoverInOcta",
    "feelsLikeTemperatureInCelsius", "feelsLikeTemperatureInFahrenheit", "precipitationType",
    "relativeHumidityInPercent", "weatherCode", "windDirectionInDegree", "windSpeedInBeaufort",
    "windSpeedInKilometerPerHour", "windSpeedInKnots", "windSpeedInMeterPerSecond", "windSpeedInMilesPerHour"};
// The hour's precipitation probability is missing from this list on purpose of the layout:
// bareRecord reads it apart, for every period, into its own member.
constexpr std::array<std::string_view, 8> kHourKeys = {
    "maxWindGustInKilometerPerHour", "maxWindGustInKnots", "maxWindGustInMeterPerSecond", "maxWindGustInMilesPerHour",
    "maxWindGustInBeaufort", "precipitationAmountInInch", "precipitationAmountInMillimeter", "sunshineDurationInMinutes"};
// No view model takes a value from the three-hour or six-hour records. Their keys are still read,
// so that the bare side does the same decoding work as the widget's records.
constexpr std::array<std::string_view, 26> kThreeHourKeys = {
    "averageAirPressureAtSeaLevelInHectoPascal", "averageRelativeHumidityInPercent",
    "averageWindSpeedInKilometerPerHour", "averageWindSpeedInKnots", "averageWindSpeedInMeterPerSecond",
    "averageWindSpeedInMilesPerHour", "averageWindSpeedInBeaufort", "dominantWindDirectionInDegree",
    "maxAirTemperatureInCelsius", "maxAirTemperatureInFahrenheit", "minAirTemperatureInCelsius",
    "minAirTemperatureInFahrenheit", "maxFeelsLikeTemperatureInCelsius", "maxFeelsLikeTemperatureInFahrenheit",
    "minFeelsLikeTemperatureInCelsius", "minFeelsLikeTemperatureInFahrenheit", "maxUVIndexWithClouds",
    "maxWindGustInKilometerPerHour", "maxWindGustInKnots", "maxWindGustInMeterPerSecond", "maxWindGustInMilesPerHour",
    "maxWindSpeedInKilometerPerHour", "maxWindSpeedInKnots", "maxWindSpeedInMeterPerSecond",
    "maxWindSpeedInMilesPerHour", "weatherCode"};
// The declared size has to match the number of names. With too many names it does not compile, but
// with too few the rest become empty keys that are looked up in each record.
constexpr std::array<std::string_view, 31> kSixHourKeys = {
    "averageRelativeHumidityInPercent", "averageWindSpeedInKilometerPerHour", "averageWindSpeedInKnots",
    "averageWindSpeedInMeterPerSecond", "averageWindSpeedInMilesPerHour", "averageWindSpeedInBeaufort",
    "dominantWindDirectionInDegree", "effectiveCloudCoverInPercent", "effectiveCloudCoverInOcta",
    "maxAirTemperatureInCelsius", "maxAirTemperatureInFahrenheit", "minAirTemperatureInCelsius",
    "minAirTemperatureInFahrenheit", "maxFeelsLikeTemperatureInCelsius", "maxFeelsLikeTemperatureInFahrenheit",
    "minFeelsLikeTemperatureInCelsius", "minFeelsLikeTemperatureInFahrenheit", "maxUVIndexWithClouds",
    "maxWindGustInKilometerPerHour", "maxWindGustInKnots", "maxWindGustInMeterPerSecond", "maxWindGustInMilesPerHour",
    "maxWindSpeedInKilometerPerHour", "maxWindSpeedInKnots", "maxWindSpeedInMeterPerSecond",
    "maxWindSpeedInMilesPerHour", "precipitationAmountInInch", "precipitationAmountInMillimeter",
    "precipitationDurationInMinutes", "precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent", "weatherCode"};
// The longest list: its 32 keys fill BareRecord::values exactly, so one more key here needs a
// larger array there.
constexpr std::array<std::string_view, 32> kTwelveHourKeys = {
    "averageAirPressureAtSeaLevelInHectoPascal", "averageRelativeHumidityInPercent",
    "averageWindSpeedInKilometerPerHour", "averageWindSpeedInKnots", "averageWindSpeedInMeterPerSecond",
    "averageWindSpeedInMilesPerHour", "averageWindSpeedInBeaufort", "dominantWindDirectionInDegree",
    "effectiveCloudCoverInPercent", "effectiveCloudCoverInOcta", "maxAirTemperatureInCelsius",
    "maxAirTemperatureInFahrenheit", "minAirTemperatureInCelsius", "minAirTemperatureInFahrenheit",
    "maxFeelsLikeTemperatureInCelsius", "maxFeelsLikeTemperatureInFahrenheit", "minFeelsLikeTemperatureInCelsius",
    "minFeelsLikeTemperatureInFahrenheit", "maxUVIndexWithClouds", "maxWindGustInKilometerPerHour",
    "maxWindGustInKnots", "maxWindGustInMeterPerSecond", "maxWindGustInMilesPerHour",
    "maxWindSpeedInKilometerPerHour", "maxWindSpeedInKnots", "maxWindSpeedInMeterPerSecond",
    "maxWindSpeedInMilesPerHour", "mostSignificantWeatherCode", "precipitationAmountInInch",
    "precipitationAmountInMillimeter", "precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent", "weatherCode"};
// Every key in these lists must hold a number, null or nothing at all; bareRecord turns down a
// record with any other type, and with it the whole answer.
constexpr std::array<std::string_view, 30> kDayKeys = {
    "averageRelativeHumidityInPercent", "averageWindSpeedInKilometerPerHour", "averageWindSpeedInKnots",
    "averageWindSpeedInMeterPerSecond", "averageWindSpeedInMilesPerHour", "averageWindSpeedInBeaufort",
    "dominantWindDirectionInDegree", "maxAirTemperatureInCelsius", "maxAirTemperatureInFahrenheit",
    "minAirTemperatureInCelsius", "minAirTemperatureInFahrenheit", "maxWindGustInKilometerPerHour",
    "maxWindGustInKnots", "maxWindGustInMeterPerSecond", "maxWindGustInMilesPerHour",
    "maxWindSpeedInKilometerPerHour", "maxWindSpeedInKnots", "maxWindSpeedInMeterPerSecond",
    "maxWindSpeedInMilesPerHour", "precipitationAmountInInch", "precipitationAmountInMillimeter",
    "precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent", "sunshineDurationInMinutes",
    "maxFeelsLikeTemperatureInCelsius", "maxFeelsLikeTemperatureInFahrenheit", "minFeelsLikeTemperatureInCelsius",
    "minFeelsLikeTemperatureInFahrenheit", "maxUVIndexWithClouds", "mostSignificantWeatherCode",
    "mostSignificantPrecipitationType"};

// Takes the array's size from its argument, so one function serves all six lists. The plain linear
// search costs nothing at run time, as the constants below are worked out by the compiler.
template <std::size_t N>
constexpr std::size_t keyIndex(const std::array<std::string_view, N>& keys, std::string_view key) {
    for (std::size_t i = 0; i < N; ++i)
        if (keys[i] == key) return i;
    // Reaching a throw is not allowed in a constant expression, so a misspelt key in one of the
    // constants below stops the build instead of giving a wrong index.
    throw "no such key";
}

// The values the view models read, found at compile time.
constexpr std::size_t kPointTemperature = keyIndex(kPointKeys, "airTemperatureInCelsius");
constexpr std::size_t kPointOcta = keyIndex(kPointKeys, "effectiveCloudCoverInOcta");
constexpr std::size_t kPointPercent = keyIndex(kPointKeys, "effectiveCloudCoverInPercent");
constexpr std::size_t kPointFeelsLike = keyIndex(kPointKeys, "feelsLikeTemperatureInCelsius");
constexpr std::size_t kPointCode = keyIndex(kPointKeys, "weatherCode");
constexpr std::size_t kPointDirection = keyIndex(kPointKeys, "windDirectionInDegree");
constexpr std::size_t kPointSpeed = keyIndex(kPointKeys, "windSpeedInKilometerPerHour");
// An index means something only for a record read with the same list. This one is 6 in kHourKeys,
// while place 6 of kPointKeys is the dew point in Fahrenheit.
constexpr std::size_t kHourRain = keyIndex(kHourKeys, "precipitationAmountInMillimeter");
constexpr std::size_t kHourSunshine = keyIndex(kHourKeys, "sunshineDurationInMinutes");
// The kHalf indices go with the twelve-hour records, which BareAnswer keeps in halves.
constexpr std::size_t kHalfMinimum = keyIndex(kTwelveHourKeys, "minAirTemperatureInCelsius");
constexpr std::size_t kHalfMaximum = keyIndex(kTwelveHourKeys, "maxAirTemperatureInCelsius");
constexpr std::size_t kHalfCode = keyIndex(kTwelveHourKeys, "weatherCode");
constexpr std::size_t kHalfOcta = keyIndex(kTwelveHourKeys, "effectiveCloudCoverInOcta");
constexpr std::size_t kDaySunshine = keyIndex(kDayKeys, "sunshineDurationInMinutes");

// One record: the base keys and the period's own, each number or none.
struct BareRecord {
    // Read and checked like the rest, though no view model uses it, so that its decoding counts in
    // the bare time.
    std::vector<double> locatedAt;
    // Kept beside the instant because bareDays needs the date, the clock time and the offset as
    // written, and the number of seconds no longer holds them.
    std::string validFromText;
    double validFrom = 0;
    double validUntil = 0;
    // Stays empty when the key is absent or is not a number.
    std::optional<double> probability;
    // Held by position in the period's key list and sized for the longest one; for shorter lists
    // the places past the end stay empty.
    std::array<std::optional<double>, 32> values;

    // Does no bounds check, so the index has to be one of the constants made from this record's
    // own key list.
    std::optional<double> operator[](std::size_t index) const { return values[index]; }
};

// One list per period, each in the order of the answer. bareHours pairs neighbours, so it relies
// on points and hours coming in rising order of time.
struct BareAnswer {
    std::vector<BareRecord> points, hours, threeHours, sixHours, halves, days;
};

// The digits must fill exactly count characters: "7:" stops after one and gives -1. The caller has
// to make sure that at + count lies within the text, as nothing here checks it.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + count, value);
    return error == std::errc() && end == text.data() + at + count ? value : -1;
}

// Days from 1970-01-01 to the civil date.
std::int64_t daysFromCivil(int y, int m, int d) {
    // Counts the year from March, so that a leap day comes last and shifts no other month. January
    // and February belong to the year before: 2026-01-15 goes on with y = 2025.
    y -= m <= 2;
    // An era is 400 years. Integer division rounds towards zero, so a negative year is first moved
    // down by 399 to round downwards: -1 gives era -1 and not 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day of the March-based year, with months counted from March as 0. January is 10, so the 15th
    // gives (153 * 10 + 2) / 5 + 14 = 306 + 14 = 320.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // Day of the era, with a leap day for every fourth year but not for every hundredth: 25 * 365
    // + 6 - 0 + 320 = 9451 for the same date.
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 the days from 0000-03-01 to
    // 1970-01-01. For 2026-01-15 this is 5 * 146097 + 9451 - 719468 = 20468.
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// "yyyy-MM-ddTHH:mm:ss" and "Z" or "±hh:mm".
std::optional<double> bareInstant(std::string_view text) {
    // Twenty characters are the shortest form, nineteen for date and time and one for "Z". The
    // size is tested first, so the separators and all the digits below can be read without passing
    // the end.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    const int h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), s = digitsAt(text, 17, 2);
    // A part that digitsAt could not read comes back as -1 and falls out here with the values out
    // of range.
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    int offset = 0;
    const std::string_view zone = text.substr(19);
    if (zone != "Z") {
        // The length test comes first, because the sign, the colon and both pairs of digits are
        // read by position.
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return std::nullopt;
        const int oh = digitsAt(zone, 1, 2), om = digitsAt(zone, 4, 2);
        if (oh < 0 || om < 0) return std::nullopt;
        // The sign covers hours and minutes together, so "-03:30" is -12600 seconds and not -3
        // hours plus 30 minutes.
        offset = (zone[0] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
    }
    // Local time less its offset is UTC: 2026-01-15T10:00:00+01:00 is 20468 * 86400 + 36000 - 3600
    // = 1768467600, which is kHoursFrom. The sum is made in whole numbers that a double holds
    // exactly, so instants may be compared with ==.
    return static_cast<double>(daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s - offset);
}

// Reads one forecast element by the given key list. An absent or null value is left empty, but a
// value of the wrong type, a missing location or an unreadable instant gives nullopt, and
// bareDecode then gives up the whole answer.
template <std::size_t N>
std::optional<BareRecord> bareRecord(const nlohmann::json& element, const std::array<std::string_view, N>& keys) {
    BareRecord record;
    for (std::size_t i = 0; i < N; ++i) {
        const auto it = element.find(keys[i]);
        if (it == element.end() || it->is_null()) continue;
        if (!it->is_number()) return std::nullopt;
        record.values[i] = it->template get<double>();
    }
    const auto located = element.find("locatedAt");
    const auto from = element.find("validFrom");
    const auto until = element.find("validUntil");
    if (located == element.end() || !located->is_array() || from == element.end() || !from->is_string() ||
        until == element.end() || !until->is_string())
        return std::nullopt;
    for (const nlohmann::json& number : *located) {
        if (!number.is_number()) return std::nullopt;
        record.locatedAt.push_back(number.get<double>());
    }
    // Less strict than the listed keys: a probability that is not a number is passed over and the
    // record is kept.
    if (const auto p = element.find("precipitationProbabilityInPercent"); p != element.end() && p->is_number())
        record.probability = p->get<double>();
    // Copied, because the parsed document is gone when bareDecode returns while the record lives
    // on. The end's text is needed only for its instant, so the line after next reads it in place.
    record.validFromText = from->get<std::string>();
    const auto fromInstant = bareInstant(record.validFromText);
    const auto untilInstant = bareInstant(until->get_ref<const std::string&>());
    if (!fromInstant || !untilInstant) return std::nullopt;
    record.validFrom = *fromInstant;
    record.validUntil = *untilInstant;
    return record;
}

std::optional<BareAnswer> bareDecode(const std::string& text) {
    // The last argument turns exceptions off. Broken text then gives a discarded value, which is
    // no object and fails the next test.
    const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
    if (!answer.is_object()) return std::nullopt;
    const auto forecasts = answer.find("forecasts");
    if (forecasts == answer.end() || !forecasts->is_array()) return std::nullopt;
    BareAnswer bare;
    // An element that is not an object needs no test of its own: find gives end() for it, and the
    // check of the period turns it down.
    for (const nlohmann::json& element : *forecasts) {
        const auto period = element.find("validPeriod");
        if (period == element.end() || !period->is_string()) return std::nullopt;
        const std::string& p = period->get_ref<const std::string&>();
        std::optional<BareRecord> record;
        std::vector<BareRecord>* list = nullptr;
        // The comma operator joins both assignments into one statement, so each branch sets the
        // record and its list together.
        if (p == "PT0S") record = bareRecord(element, kPointKeys), list = &bare.points;
        else if (p == "PT1H") record = bareRecord(element, kHourKeys), list = &bare.hours;
        else if (p == "PT3H") record = bareRecord(element, kThreeHourKeys), list = &bare.threeHours;
        else if (p == "PT6H") record = bareRecord(element, kSixHourKeys), list = &bare.sixHours;
        else if (p == "PT12H") record = bareRecord(element, kTwelveHourKeys), list = &bare.halves;
        else if (p == "PT24H") record = bareRecord(element, kDayKeys), list = &bare.days;
        // Also catches an unknown period: no branch ran, so the record is empty and list is still
        // null. This return has to stay ahead of the line that uses list.
        if (!record) return std::nullopt;
        list->push_back(std::move(*record));
    }
    return bare;
}

// The view models' values, as the builder makes them.
const widget::StringPlaceholder kMissing = widget::StringPlaceholder::symbol();
// The left side holds a measurement and the right side the placeholder symbol, here and in the
// helpers below, so a missing value stays visible as missing and does not turn into 0.
widget::TemperatureValue bareCelsius(std::optional<double> v) {
    return v ? widget::TemperatureValue::left({*v, pf::UnitTemperature::celsius()}) : widget::TemperatureValue::right(kMissing);
}
widget::VolumeValue bareMillilitres(std::optional<double> v) {
    return v ? widget::VolumeValue::left({*v, pf::UnitVolume::milliliters()}) : widget::VolumeValue::right(kMissing);
}
widget::DurationValue bareMinutes(std::optional<double> v) {
    return v ? widget::DurationValue::left({*v, pf::UnitDuration::minutes()}) : widget::DurationValue::right(kMissing);
}
widget::AngleValue bareDegrees(std::optional<double> v) {
    return v ? widget::AngleValue::left({*v, pf::UnitAngle::degrees()}) : widget::AngleValue::right(kMissing);
}
widget::SpeedValue bareKmh(std::optional<double> v) {
    return v ? widget::SpeedValue::left({*v, pf::UnitSpeed::kilometersPerHour()}) : widget::SpeedValue::right(kMissing);
}
// Drops the decimals before dividing, to get the same double as the builder: 37.9 percent becomes
// 37 and then 0.37.
widget::DoubleValue bareFraction(std::optional<double> percent) {
    return percent ? widget::DoubleValue::left(std::trunc(*percent) / 100.0) : widget::DoubleValue::right(kMissing);
}
widget::DoubleValue barePlain(std::optional<double> v) {
    return v ? widget::DoubleValue::left(*v) : widget::DoubleValue::right(kMissing);
}
// The cast cuts off decimals and the 8 is added after it, so a code of 3 gives 11. Without this
// shift the comparison with the builder's values fails.
widget::IntegerValue bareCode(std::optional<double> code) {
    return code ? widget::IntegerValue::left(static_cast<std::int64_t>(*code) + 8) : widget::IntegerValue::right(kMissing);
}

// Gives the first record that starts exactly at the instant, or null. The pointer leads into the
// list and holds only as long as the answer lives unchanged.
const BareRecord* bareAt(const std::vector<BareRecord>& list, double instant) {
    for (const BareRecord& record : list)
        if (record.validFrom == instant) return &record;
    return nullptr;
}

// Both ends are included and the list's order is kept. The result points into the list, so it must
// not outlive the answer.
std::vector<const BareRecord*> bareWithin(const std::vector<BareRecord>& list, double from, double to) {
    std::vector<const BareRecord*> found;
    for (const BareRecord& record : list)
        if (from <= record.validFrom && record.validFrom <= to) found.push_back(&record);
    return found;
}

std::optional<widget::Now> bareNow(const BareAnswer& answer) {
    const BareRecord* point = bareAt(answer.points, kHoursFrom);
    const BareRecord* hour = bareAt(answer.hours, kHoursFrom);
    // Now mixes values of the point and of the hour starting at the same moment, so both have to
    // be there; one alone gives no now at all.
    if (!point || !hour) return std::nullopt;
    const BareRecord& p = *point;
    // No sun records: every moment is night.
    return widget::Now{bareCelsius(p[kPointTemperature]),
                       barePlain(p[kPointOcta]),
                       bareFraction(p[kPointPercent]),
                       bareCelsius(p[kPointFeelsLike]),
                       pf::Date(kHoursFrom),
                       true,
                       bareMillilitres((*hour)[kHourRain]),
                       bareFraction(hour->probability),
                       bareMinutes((*hour)[kHourSunshine]),
                       bareCode(p[kPointCode]),
                       bareDegrees(p[kPointDirection]),
                       bareKmh(p[kPointSpeed])};
}

std::vector<widget::Hourly> bareHours(const BareAnswer& answer) {
    auto hours = bareWithin(answer.hours, kHoursFrom, kHoursTo);
    const auto points = bareWithin(answer.points, kHoursFrom, kHoursTo);
    if (points.empty()) return {};
    // Each hour takes its start's temperature and its end's code and cloud.
    std::vector<std::pair<const BareRecord*, const BareRecord*>> zeros;
    // A lone point has no successor and stands for both the start and the end of its hour.
    if (points.size() == 1) zeros.emplace_back(points[0], points[0]);
    // Points at 10, 11 and 12 give the pairs (10, 11) and (11, 12). The test is i + 1 < size and
    // not i < size - 1, which would wrap round for an empty list.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) zeros.emplace_back(points[i], points[i + 1]);
    // The last hour has no closing point inside the window, so it goes: 26 hours and 26 points
    // leave 25 hours and 25 pairs. A single hour is kept, to match the lone point paired with
    // itself.
    if (hours.size() >= 2) hours.pop_back();
    std::vector<widget::Hourly> result;
    // Hours and pairs are matched by position and not by time; the smaller count keeps the index
    // inside both when the answer holds fewer of one kind.
    for (std::size_t i = 0; i < std::min(hours.size(), zeros.size()); ++i) {
        const auto& [start, end] = zeros[i];
        result.push_back(widget::Hourly{bareCelsius((*start)[kPointTemperature]),
                                        pf::Date(hours[i]->validFrom), std::nullopt, true,
                                        bareFraction(hours[i]->probability),
                                        bareCode((*end)[kPointCode]),
                                        barePlain((*end)[kPointOcta])});
    }
    return result;
}

// The date as written, in the text's own offset. Taken from the instant in UTC, midnight at +01:00
// would fall on the day before.
std::string_view bareDayOf(std::string_view text) { return text.substr(0, text.find('T')); }
// Gives "06:00" for "2026-01-15T06:00:00+01:00". The T and the five characters after it must fit,
// hence t + 6; otherwise the result is empty and matches no clock time.
std::string_view bareClockOf(std::string_view text) {
    const auto t = text.find('T');
    return t == std::string_view::npos || t + 6 > text.size() ? std::string_view() : text.substr(t + 1, 5);
}

// Joins each whole day to the two half days that carry the same written date: the one starting in
// the morning and the one starting in the evening.
std::vector<widget::Daily> bareDays(const BareAnswer& answer) {
    const auto wholeDays = bareWithin(answer.days, kDaysFrom, kDaysTo);
    const auto halves = bareWithin(answer.halves, kDaysFrom, kDaysTo);
    std::vector<widget::Daily> result;
    for (const BareRecord* whole : wholeDays) {
        const std::string_view day = bareDayOf(whole->validFromText);
        const BareRecord *dayHalf = nullptr, *nightHalf = nullptr;
        for (const BareRecord* half : halves) {
            if (bareDayOf(half->validFromText) != day) continue;
            const std::string_view clock = bareClockOf(half->validFromText);
            // The first match wins, so a second record for the same half is passed over. A start
            // on the half hour counts too.
            if (!dayHalf && (clock == "06:00" || clock == "06:30")) dayHalf = half;
            if (!nightHalf && (clock == "18:00" || clock == "18:30")) nightHalf = half;
        }
        // A day with only one of its halves is left out altogether, so the result can be shorter
        // than the window.
        if (!dayHalf || !nightHalf) continue;
        const std::string_view text = whole->validFromText;
        // Reading place 19 is within bounds, because bareInstant accepted this text and so found
        // at least twenty characters. For "Z" the sign comes out as 1 and is not used.
        const int sign = text[19] == '-' ? -1 : 1;
        const pf::TimeZone zone =
            text.substr(19) == "Z"
                ? pf::TimeZone::utc()
                : pf::TimeZone::forSecondsFromGMT(sign * (digitsAt(text, 20, 2) * 3600 + digitsAt(text, 23, 2) * 60));
        // The low comes from the half that starts in the evening and the high from the one that
        // starts in the morning. Sunshine is that of the whole day, while probability, code and
        // cloud are those of the daytime half.
        result.emplace_back(pf::Date(whole->validFrom), zone,
                            widget::TemperatureRange{bareCelsius((*nightHalf)[kHalfMinimum]),
                                                     bareCelsius((*dayHalf)[kHalfMaximum])},
                            bareMinutes((*whole)[kDaySunshine]),
                            bareFraction(dayHalf->probability),
                            bareCode((*dayHalf)[kHalfCode]),
                            barePlain((*dayHalf)[kHalfOcta]));
    }
    return result;
}

// Does decoding and building in one call, like ours, so that each can be timed as a single
// expression. The parts hold values of their own, and the records may go when this returns.
std::optional<Built> bare(const std::string& text) {
    const auto answer = bareDecode(text);
    if (!answer) return std::nullopt;
    return Built{bareNow(*answer), bareHours(*answer), bareDays(*answer)};
}

void BM_DecodeAndBuild(benchmark::State& state) {
    const Fixture& f = fixture();
    // A view of the answer's bytes without a copy; it stays valid because the fixture lives until
    // the program ends.
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(f.answer.data()), f.answer.size());
    const auto reference = ours(bytes);
    // An answer that yields nothing would make the two sides equal and the timing worthless, so
    // every part must be present before they are compared.
    if (!reference || !reference->now || reference->hours.empty() || reference->days.empty())
        return state.SkipWithError("the builder made nothing of the answer");
    // A failed bare decode is an empty optional, which differs from the filled reference and so
    // ends up here as well.
    if (bare(f.answer) != reference) return state.SkipWithError("the bare side builds other values");
    std::vector<double> bareSeconds, ourSeconds;
    // Running both sides in each iteration lets a change in the machine's speed touch both medians
    // alike.
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        // The temporary result is destroyed at the end of this statement, before the next clock
        // reading, so each side also pays for freeing what it built.
        benchmark::DoNotOptimize(bare(f.answer));
        const auto start = Clock::now();
        benchmark::DoNotOptimize(ours(bytes));
        const auto end = Clock::now();
        bareSeconds.push_back(std::chrono::duration<double>(start - bareStart).count());
        ourSeconds.push_back(std::chrono::duration<double>(end - start).count());
        // Only our time is handed to the library, so the time it reports is ours; the bare time
        // shows up in the counters alone.
        state.SetIterationTime(ourSeconds.back());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.answer.size()));
    state.counters["answer_bytes"] = static_cast<double>(f.answer.size());
    state.counters["bare_median_ms"] = 1000 * median(bareSeconds);
    state.counters["median_ms"] = 1000 * median(ourSeconds);
    // The division is left out when the bare median is 0, as with a clock too coarse to see it,
    // and the counter is then absent.
    if (median(bareSeconds) > 0) state.counters["ratio_to_raw"] = median(ourSeconds) / median(bareSeconds);
    state.counters["goal"] = kGoal;
}

}  // namespace

// UseManualTime makes the library count the times given to SetIterationTime; otherwise it would
// report the whole loop body, bare side included.
BENCHMARK(BM_DecodeAndBuild)->UseManualTime()->Unit(benchmark::kMillisecond);
