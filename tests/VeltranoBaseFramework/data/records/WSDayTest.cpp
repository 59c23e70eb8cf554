/*
 * Tests what a stored day derives from its values: the weekend flag, the texts for high and low,
 * and the dictionary form. The flag is worked out on first request and then kept, so a changed
 * date shows only after resetCache. Each test inserts its days into a weather store of its own.
 */
#include <gtest/gtest.h>

#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherStoreTestSupport.h"
#include "tests/support/TestDates.h"

namespace {

using testsupport::utc;
using vbase::WeatherStoreModel;
using vbase::WSDay;

struct WeekendCase {
    const char* what;
    pf::Date date;
    bool weekend;
};

TEST(WSDay, WeekendIsSaturdayOrSundayInUTC) {
    // The first two cases lie half an hour before midnight UTC, where a time zone further east
    // already has the next day. Using local time there would turn the Friday into a weekend.
    const WeekendCase cases[] = {
        {"Saturday 23:30 UTC, Sunday further east", utc(2016, 4, 30, 23, 30), true},
        {"Friday 23:30 UTC, Saturday in Tokyo", utc(2016, 4, 29, 23, 30), false},
        {"Sunday 00:00 UTC", utc(2016, 5, 1), true},
        {"Monday 00:00 UTC", utc(2016, 5, 2), false},
    };
    weatherstoretest::WeatherStore store;
    for (const WeekendCase& c : cases) {
        auto day = store.insert<WSDay>(WeatherStoreModel::kDayEntity);
        day->setDate(c.date);
        EXPECT_EQ(day->isWeekend(), c.weekend) << c.what;
        // Asking for the flag also marks it as known, and this is what later answers rely on.
        EXPECT_TRUE(day->weekendSet());
    }
}

TEST(WSDay, HighAndLowTextsInEitherOrder) {
    weatherstoretest::WeatherStore store;
    pf::UserDefaults::standardUserDefaults().setInteger(0, vbase::kKeyTemperature);
    auto first = store.insert<WSDay>(WeatherStoreModel::kDayEntity);
    auto second = store.insert<WSDay>(WeatherStoreModel::kDayEntity);
    for (const auto& day : {first, second}) {
        day->setTx(21.4f);
        day->setTn(8.6f);
    }
    // The first day is asked for its high and then its low, the second the other way round. Equal
    // texts show that making one does not disturb the other.
    const std::string tx = first->formattedTx();
    const std::string tn = first->formattedTn();
    EXPECT_EQ(second->formattedTn(), tn);
    EXPECT_EQ(second->formattedTx(), tx);
    EXPECT_NE(tx, tn);
    EXPECT_NE(tx, "-");
}

TEST(WSDay, DictionaryFormLeavesOutSunUvAndExpiry) {
    weatherstoretest::WeatherStore store;
    auto day = store.insert<WSDay>(WeatherStoreModel::kDayEntity);
    day->setDate(utc(2016, 5, 1));
    day->setInsertDtg(utc(2016, 5, 1));
    day->setExpires(utc(2016, 5, 2));
    for (const char* key : {"dd", "dd_n", "ff", "ff_n", "ffg", "ffg_n", "n", "n_n", "ww", "ww_n", "prrr", "prrr_n",
                            "rrr", "rrr_n", "symbol", "symbol_n", "tn", "tx", "uid", "sun", "uvi", "uvic"}) {
        day->setValue(key, 1);
    }
    const pf::Dictionary dict = day->asDict();
    // The loop sets 22 values and the setters above add 3 dates, which makes 25. Without sun, uvi,
    // uvic and expires, 21 are left.
    EXPECT_EQ(dict.size(), 21u);
    for (const char* key : {"sun", "uvi", "uvic", "expires"}) EXPECT_FALSE(dict.contains(key)) << key;
}

TEST(WSDay, ResetDropsTheWeekendTest) {
    weatherstoretest::WeatherStore store;
    auto day = store.insert<WSDay>(WeatherStoreModel::kDayEntity);
    day->setDate(utc(2016, 5, 2));
    EXPECT_FALSE(day->isWeekend());
    // Sunday now, but the answer for the Monday has been kept and is returned again until the
    // cache is reset.
    day->setDate(utc(2016, 5, 1));
    EXPECT_FALSE(day->isWeekend());
    day->resetCache();
    EXPECT_TRUE(day->isWeekend());
}

}  // namespace
