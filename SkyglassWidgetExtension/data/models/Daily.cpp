/*
 * Supplies the forecast day's sample records, its precipitation text and its equality. The samples
 * mix real values (left) with placeholder texts (right), so both branches of Either are exercised
 * by them.
 */
#include "SkyglassWidgetExtension/data/models/Daily.h"

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "platform/foundation/NumberFormatter.h"

namespace widget {

namespace {

// Weather code and cloud cover hold placeholders instead of numbers. If the day cannot be added,
// the sample starts now.
Daily sample(int daysLater, double low, double high, double probability) {
    const pf::Date built = pf::Date::now();
    const pf::Date from = DateHelpers::add(built, DateComponents::days(daysLater)).value_or(built);
    return Daily(from, pf::TimeZone::defaultTimeZone(),
                 TemperatureRange{TemperatureValue::left({low, pf::UnitTemperature::celsius()}),
                                  TemperatureValue::left({high, pf::UnitTemperature::celsius()})},
                 DurationValue::left({19, pf::UnitDuration::minutes()}), DoubleValue::left(probability),
                 IntegerValue::right(StringPlaceholder::testData()), DoubleValue::right(StringPlaceholder::testData()));
}

}  // namespace

bool sameTimeZone(const pf::TimeZone& a, const pf::TimeZone& b) { return a.name() == b.name(); }

// The percent style multiplies by 100, so the stored value must be a fraction: 0.67, not 67.
std::string Daily::precipitationFormatted() const {
    return precipitationProbability.either(
        [](double fraction) {
            pf::NumberFormatter formatter;
            formatter.setNumberStyle(pf::NumberFormatter::Style::Percent);
            return formatter.stringFromNumber(fraction);
        },
        [](const StringPlaceholder& placeholder) { return placeholder.rawValue(); });
}

Daily Daily::placeholder() {
    // Built once, on the first call, and returned as a copy; its date does not move on as time
    // passes.
    static const Daily shared = sample(0, 19, 32, 0.67);
    return shared;
}

Daily Daily::placeholder1() {
    static const Daily shared = sample(1, 17, 27, 0.89);
    return shared;
}

Daily Daily::placeholder2() {
    static const Daily shared = sample(2, 15, 24, 0.33);
    return shared;
}

// Written out because a defaulted comparison would need one in the base class, which has none. A
// new field must be added here, or records differing in it compare equal.
bool Daily::operator==(const Daily& other) const {
    return from == other.from && sameTimeZone(timeZone, other.timeZone) && airTemperature == other.airTemperature &&
           sunshineDuration == other.sunshineDuration && precipitationProbability == other.precipitationProbability &&
           weatherCode == other.weatherCode && cloudCoverInOcta == other.cloudCoverInOcta;
}

}  // namespace widget
