/*
 * Checks the display texts of stored hours, days and observations, mainly that a missing value,
 * marked by -9999, shows as a dash. A table pairs each value with a small function that inserts a
 * new record, sets the value and asks for the text, so that no text kept from an earlier case can
 * be returned. The wind unit is a global setting and has to be chosen before the first text is
 * made. The last tests cover the spoken sunshine text and the dictionary form of an hour.
 */
#include <functional>

#include <gtest/gtest.h>

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherStoreTestSupport.h"
#include "tests/support/TestDates.h"

namespace {

using vbase::Number;
using vbase::WeatherStoreModel;

// One display text of one kind of record, given the value it formats.
struct TextCase {
    const char* what;
    std::function<std::string(weatherstoretest::WeatherStore&, Number)> text;
    Number value;
    const char* expected;
};

// The key and the member pointer have to belong together: the value is stored under the key, and
// the text is made from whatever field the accessor reads. The accessor returns a reference, and
// the return by value copies the text before the record goes out of reach.
std::string hourText(weatherstoretest::WeatherStore& store, const char* key, Number value,
                     const std::string& (vbase::WSHour::*text)() const) {
    auto hour = store.insert<vbase::WSHour>(WeatherStoreModel::kHourEntity);
    hour->setValue(key, value.toValue());
    return ((*hour).*text)();
}

std::string dayText(weatherstoretest::WeatherStore& store, const char* key, Number value,
                    const std::string& (vbase::WSDay::*text)() const) {
    auto day = store.insert<vbase::WSDay>(WeatherStoreModel::kDayEntity);
    day->setValue(key, value.toValue());
    return ((*day).*text)();
}

std::string obsWind(weatherstoretest::WeatherStore& store, Number value) {
    auto obs = store.insert<vbase::WSObs>(WeatherStoreModel::kObsEntity);
    obs->setFf(value);
    return obs->formattedSimpleWindSpeed();
}

// These wrappers fix the key and the accessor, which gives them the common signature that TextCase
// stores.
std::string hourWind(weatherstoretest::WeatherStore& s, Number v) {
    return hourText(s, "ff", v, &vbase::WSHour::formattedSimpleWindSpeed);
}
std::string hourPrrr(weatherstoretest::WeatherStore& s, Number v) {
    return hourText(s, "prrr", v, &vbase::WSHour::formattedPrrr);
}
std::string dayWind(weatherstoretest::WeatherStore& s, Number v) {
    return dayText(s, "ff", v, &vbase::WSDay::formattedSimpleWindSpeed);
}
std::string dayGust(weatherstoretest::WeatherStore& s, Number v) {
    return dayText(s, "ffg", v, &vbase::WSDay::formattedSimpleWindMaxSpeed);
}
std::string dayPrrr(weatherstoretest::WeatherStore& s, Number v) {
    return dayText(s, "prrr", v, &vbase::WSDay::formattedPrrr);
}
std::string hourTt(weatherstoretest::WeatherStore& s, Number v) {
    return hourText(s, "tt", v, &vbase::WSHour::formattedTt);
}

TEST(WeatherRecordTexts, InTheChosenUnitsWithMissingValuesAsADash) {
    // The wind figures fit a conversion from knots to km/h by 1.852: 10 gives 18.52 and shows as
    // 19, 5.4 gives 10.0 and 20 gives 37.04, shown as 37. A negative speed such as -1 is treated
    // like a missing one. Probabilities are rounded, so 37.6 becomes 38%.
    const TextCase cases[] = {
        {"hour probability", hourPrrr, 37.6, "38%"},
        {"hour probability missing", hourPrrr, -9999, "-"},
        {"day probability missing", dayPrrr, -9999, "-"},
        {"observation wind in km/h", obsWind, 10, "19"},
        {"observation wind missing", obsWind, -9999, "-"},
        {"hour wind missing", hourWind, -9999, "-"},
        {"hour wind", hourWind, 5.4, "10"},
        {"day wind missing", dayWind, -9999, "-"},
        {"day wind negative", dayWind, -1, "-"},
        {"day gust", dayGust, 20, "37"},
        {"day gust missing", dayGust, -9999, "-"},
        {"hour temperature missing", hourTt, -9999, "-"},
    };
    weatherstoretest::WeatherStore store;
    pf::UserDefaults::standardUserDefaults().setInteger(2, vbase::kKeyWind);
    for (const TextCase& c : cases) EXPECT_EQ(c.text(store, c.value), c.expected) << c.what;
}

TEST(WSHour, SunshineForAScreenReaderIsNotKept) {
    weatherstoretest::WeatherStore store;
    auto hour = store.insert<vbase::WSHour>(WeatherStoreModel::kHourEntity);
    hour->setSun(-9999);
    // Here the missing value is shown as it stands and does not become a dash.
    EXPECT_EQ(hour->formattedSunAccessible(), "-9999");
    hour->setSun(42);
    // Looks for "42" at position 0, leaving the words after it open. Had the first text been kept,
    // it would still start with "-9999".
    EXPECT_EQ(hour->formattedSunAccessible().rfind("42", 0), 0u);
}

TEST(WSHour, DictionaryFormHoldsItsSixteenValues) {
    weatherstoretest::WeatherStore store;
    auto hour = store.insert<vbase::WSHour>(WeatherStoreModel::kHourEntity);
    hour->setDate(testsupport::utc(2016, 5, 1, 13));
    hour->setInsertDtg(testsupport::utc(2016, 5, 1, 12));
    for (const char* key : {"dd", "ff", "ffg", "n", "ppp", "prrr", "rrr", "sun", "symbol", "td", "interval", "tt",
                            "ww", "uid"}) {
        hour->setValue(key, 1);
    }
    // 14 values from the loop and the 2 dates. Unlike a day, an hour keeps its sunshine in the
    // dictionary form.
    EXPECT_EQ(hour->asDict().size(), 16u);
}

}  // namespace
