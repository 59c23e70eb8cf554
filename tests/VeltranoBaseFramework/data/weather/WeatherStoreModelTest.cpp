/*
 * Checks the weather store's model against a real SQLite file: what its fetch templates select,
 * whether the one-location templates use an index, and whether values survive a save. Records are
 * inserted through the store's own context, saved, and then read through a fresh context, so the
 * results come from the file and not from objects still in memory. The template test runs once per
 * table row, each time on a new store filled with the same four records per entity, against which
 * the expected counts are reckoned.
 */
#include <gtest/gtest.h>

#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherStoreTestSupport.h"
#include "tests/support/QueryPlan.h"
#include "tests/support/TestDates.h"

namespace {

using vbase::WeatherStoreModel;
using testsupport::utc;

const pf::Date kToday = utc(2016, 5, 1);
const pf::Date kYesterday = utc(2016, 4, 30);

// Records of two locations, on the day before and at noon of the day itself.
template <class T>
void insertPair(weatherstoretest::WeatherStore& store, const char* entity) {
    for (int uid : {100, 200}) {
        for (pf::Date date : {kYesterday.dateByAddingTimeInterval(12 * 3600), kToday.dateByAddingTimeInterval(12 * 3600)}) {
            auto record = store.insert<T>(entity);
            record->setUid(uid);
            record->setDate(date);
            // All four records get the same insert time, so uid and date alone tell them apart in
            // the templates' results.
            record->setInsertDtg(kToday);
        }
    }
}

struct TemplateCase {
    const char* name;
    pf::Dictionary variables;
    std::size_t expected;
};

class WeatherStoreTemplates : public testing::TestWithParam<TemplateCase> {};

TEST_P(WeatherStoreTemplates, SelectSavedRecordsFromAFreshContext) {
    weatherstoretest::WeatherStore store;
    insertPair<vbase::WSObs>(store, WeatherStoreModel::kObsEntity);
    insertPair<vbase::WSHour>(store, WeatherStoreModel::kHourEntity);
    insertPair<vbase::WSDay>(store, WeatherStoreModel::kDayEntity);
    insertPair<vbase::WSRange>(store, WeatherStoreModel::kRangeEntity);
    // save() gives an error that tests false on success. Without the save, the fresh context below
    // would find nothing.
    ASSERT_FALSE(store.context().save());

    auto reader = store.freshContext();
    auto request = reader->persistentStoreCoordinator()->managedObjectModel()->fetchRequestFromTemplate(
        GetParam().name, GetParam().variables);
    ASSERT_TRUE(request);
    auto found = reader->fetch(*request);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), GetParam().expected);
}

// Namespace-scope constants in one file are initialised in the order they are defined, so this has
// to stay below kToday, and kWholeDay below this.
const pf::Date kNoon = kToday.dateByAddingTimeInterval(12 * 3600);
// The window runs from midnight to noon of the day itself. Yesterday's noon record lies before it,
// which leaves one record of location 100.
const pf::Dictionary kWholeDay{{"UID", 100}, {"DATE_2000", kToday}, {"DATE_END_2000", kNoon}};

// Counts are out of the four records per entity, two locations times two noons. A uid alone
// matches 2, and a uid with a date matches 1. A clean-up at one second past today's noon matches
// all 4, while one at yesterday's midnight matches 0, since the earliest record is from
// yesterday's noon.
INSTANTIATE_TEST_SUITE_P(
    AllTemplates, WeatherStoreTemplates,
    testing::Values(TemplateCase{"ConcreteObsFetchRequest", {{"UID", 100}}, 2},
                    TemplateCase{"ConcreteDayFetchRequest", {{"UID", 100}, {"DATE", kNoon}}, 1},
                    TemplateCase{"ConcreteRangeFetchRequest", {{"UID", 200}, {"DATE", kNoon}}, 1},
                    TemplateCase{"ConcreteDayFetchRequest", {{"UID", 300}, {"DATE", kNoon}}, 0},
                    // The window's bounds are included: the noon records end it.
                    TemplateCase{"HoursFetchRequest", kWholeDay, 1},
                    TemplateCase{"DayFetchRequest", kWholeDay, 1},
                    TemplateCase{"RangeFetchRequest", kWholeDay, 1},
                    TemplateCase{"HoursFetchRequest",
                                 {{"UID", 100}, {"DATE_2000", kToday}, {"DATE_END_2000", kNoon.dateByAddingTimeInterval(-1)}},
                                 0},
                    // The clean-up takes everything before the given instant, of every location.
                    TemplateCase{"CleanObsFetchRequest", {{"DATE", kToday}}, 2},
                    TemplateCase{"CleanDayFetchRequest", {{"DATE", kNoon.dateByAddingTimeInterval(1)}}, 4},
                    TemplateCase{"CleanHourFetchRequest", {{"DATE", kYesterday}}, 0},
                    TemplateCase{"CleanRangeFetchRequest", {{"DATE", kToday}}, 2}));

// What the import and the queries ask for one location reads that location's index entries,
// not the records of every stored location.
TEST(WeatherStoreModel, TemplatesOfOneLocationSearchItsIndex) {
    weatherstoretest::WeatherStore store;
    const auto model = WeatherStoreModel::create();
    // This must be the file name the WeatherStore constructor opens, or the plan would be asked of
    // a different database.
    const auto path = store.env().sandbox() / "CDmeteo4.sqlite";
    const struct {
        const char* name;
        const char* entity;
        pf::Dictionary variables;
    } cases[] = {
        {WeatherStoreModel::kConcreteObsFetchRequest, WeatherStoreModel::kObsEntity, {{"UID", 100}}},
        {WeatherStoreModel::kConcreteDayFetchRequest, WeatherStoreModel::kDayEntity, {{"UID", 100}, {"DATE", kNoon}}},
        {WeatherStoreModel::kConcreteRangeFetchRequest, WeatherStoreModel::kRangeEntity, {{"UID", 100}, {"DATE", kNoon}}},
        {WeatherStoreModel::kHoursFetchRequest, WeatherStoreModel::kHourEntity, kWholeDay},
        {WeatherStoreModel::kDayFetchRequest, WeatherStoreModel::kDayEntity, kWholeDay},
        {WeatherStoreModel::kRangeFetchRequest, WeatherStoreModel::kRangeEntity, kWholeDay},
    };
    for (const auto& c : cases) {
        const std::string plan = testsupport::queryPlan(path, *model, c.name, c.variables);
        // SQLite's plan says SEARCH for an index lookup and SCAN for a walk over the whole table.
        // The expected text stops after "uid=?" without a closing bracket, so plans that also
        // narrow by date match too.
        EXPECT_NE(plan.find(std::string("SEARCH ") + c.entity + " USING INDEX Z_" + c.entity + "_0_COMPOUND (uid=?"),
                  std::string::npos)
            << c.name << ": " << plan;
    }
}

TEST(WeatherStoreModel, RecordsComeBackAsTheirClassesWithSingleValuesKept) {
    weatherstoretest::WeatherStore store;
    auto hour = store.insert<vbase::WSHour>(WeatherStoreModel::kHourEntity);
    ASSERT_TRUE(hour);
    hour->setUid(9999999);
    hour->setTt(21.3f);
    hour->setSymbol(9999999);
    hour->setSun(-9999);
    ASSERT_FALSE(store.context().save());

    auto found = store.freshContext()->fetch(pf::FetchRequest(WeatherStoreModel::kHourEntity));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    auto read = std::dynamic_pointer_cast<vbase::WSHour>(found->front());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uid()->integerValue(), 9999999);
    // Exact comparison works because a float survives widening to double and back unchanged; the
    // double 21.3 is a different number from 21.3f.
    EXPECT_EQ(read->tt()->floatValue(), 21.3f);
    EXPECT_EQ(read->symbol()->integerValue(), 9999999);
    EXPECT_EQ(read->sun()->integerValue(), -9999);
    // A value never set comes back as missing, not as zero.
    EXPECT_FALSE(read->ff());
}

TEST(WSRange, DescribesItsDateAndInsertTime) {
    weatherstoretest::WeatherStore store;
    auto range = store.insert<vbase::WSRange>(WeatherStoreModel::kRangeEntity);
    range->setDate(kToday);
    range->setInsertDtg(kYesterday);
    // The two dates differ, so swapping them in the description would fail here.
    EXPECT_EQ(range->description(), pf::Value(kToday).description() + " " + pf::Value(kYesterday).description());
}

}  // namespace
