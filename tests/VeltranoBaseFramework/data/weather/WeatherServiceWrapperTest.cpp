/*
 * Stores weather records and checks that the shared wrapper answers queries with plain copies
 * matching what the underlying service returns. Records go in through the base fixture's save
 * helper, are queried over the 24 hours from the test clock's time, and the wrapper's hours are
 * compared one by one with the service's own answer. The last test leaves the wrapper out and
 * builds a day copy straight from a record's dictionary.
 */
#include <gtest/gtest.h>

#include "VeltranoBaseFramework/data/records/DayWrapper.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/WeatherServiceWrapper.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherServiceTestSupport.h"

namespace {

using vbase::Number;
using vbase::OVTimeRange;
using vbase::WeatherServiceWrapper;
using vbase::WeatherStoreModel;
using weatherservicetest::insertRecord;
using weatherservicetest::kBerlin;
using weatherservicetest::makeLocation;

class WeatherServiceWrapperTest : public weatherservicetest::WeatherServiceTest {
protected:
    pf::Date start() { return env.clock().now(); }
    OVTimeRange nextDay() { return OVTimeRange(start(), start().dateByAddingTimeInterval(86400)); }
};

TEST_F(WeatherServiceWrapperTest, NothingStoredGivesEmptyLists) {
    EXPECT_TRUE(WeatherServiceWrapper::sharedManager().weatherLastObsForLocation(makeLocation(kBerlin), true).empty());
    EXPECT_TRUE(WeatherServiceWrapper::sharedManager().weatherDataHoursForRange(nextDay(), makeLocation(kBerlin)).empty());
    EXPECT_EQ(&WeatherServiceWrapper::sharedManager(), &WeatherServiceWrapper::sharedManager());
}

TEST_F(WeatherServiceWrapperTest, StoredHoursBecomePlainCopiesInTheSameOrder) {
    saveThroughParent([&](pf::ManagedObjectContext& context) {
        // Insertion order 3, 1, 2 differs from time order, so a list that merely followed
        // insertion would show up below.
        for (int step : {3, 1, 2}) {
            auto hour = insertRecord<vbase::WSHour>(context, WeatherStoreModel::kHourEntity,
                                                    start().dateByAddingTimeInterval(step * 3600.0), start());
            hour->setTt(Number(step * 1.5));
            hour->setInterval(Number(3600));
        }
    });
    const auto stored = service().weatherDataHoursForRange(nextDay(), makeLocation(kBerlin));
    const auto copies = WeatherServiceWrapper::sharedManager().weatherDataHoursForRange(nextDay(), makeLocation(kBerlin));
    ASSERT_EQ(copies.size(), 3u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i]->date(), stored[i]->date());
        EXPECT_EQ(copies[i]->asDict(), stored[i]->asDict());
        EXPECT_EQ(copies[i]->formattedTt(), stored[i]->formattedTt());
    }
    // The hour of step 1 went in second but comes out first, with 1 * 1.5 = 1.5.
    EXPECT_FLOAT_EQ(copies[0]->tt()->floatValue(), 1.5f);
}

TEST_F(WeatherServiceWrapperTest, ADayCopiedFromItsDictionaryFormKeepsInsertDtgButNotWhatTheFormLeavesOut) {
    std::shared_ptr<vbase::DayWrapper> copy;
    saveThroughParent([&](pf::ManagedObjectContext& context) {
        auto day = insertRecord<vbase::WSDay>(context, WeatherStoreModel::kDayEntity, start(), start());
        day->setExpires(start().dateByAddingTimeInterval(900));
        day->setSun(Number(7.1));
        day->setUvi(Number(2));
        day->setUvic(Number(1));
        day->setTx(Number(4.5));
        // The dictionary is taken inside the callback, while the record's context is at hand; the
        // copy outlives the callback and is checked afterwards.
        copy = std::make_shared<vbase::DayWrapper>(day->asDict());
    });
    EXPECT_EQ(copy->insertDtg(), start());
    EXPECT_FLOAT_EQ(copy->tx()->floatValue(), 4.5f);
    // These four were set on the record above, so their absence comes from the dictionary form and
    // not from a value never given.
    EXPECT_FALSE(copy->sun());
    EXPECT_FALSE(copy->uvi());
    EXPECT_FALSE(copy->uvic());
    EXPECT_FALSE(copy->expires());
}

}  // namespace
