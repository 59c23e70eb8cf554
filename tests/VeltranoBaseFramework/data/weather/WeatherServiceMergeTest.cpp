/*
 * Checks what the service does when its parent context saves: the changes are merged into the main
 * context, then announced per location as a full or an observation update. The type follows from
 * the number of inserted and updated records divided, as integers, by the number of distinct
 * locations: 3 or more gives a full update, less an observation update. A table of cases covers
 * this arithmetic with hour records, whose uid serves as the location. The single tests cover
 * objects already held by the main context, deletions, the list of pending downloads and the order
 * of merge, completion and notices.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/FetchRequest.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherServiceTestSupport.h"

namespace {

using pf::ManagedObjectContext;
using vbase::WSHour;
using vbase::WeatherStoreModel;
using weatherservicetest::WeatherServiceTest;

// Only fills the context; the caller has to save. An empty optional leaves the uid unset, which
// differs from storing 0. The starting value of 1.0 lets a later setTt() with another number count
// as a real change.
void insertHours(ManagedObjectContext& context, const std::vector<std::optional<std::int64_t>>& uids) {
    for (const auto& uid : uids) {
        auto hour = context.insertNewObject<WSHour>(WeatherStoreModel::kHourEntity);
        if (uid) hour->setUid(vbase::Number(*uid));
        hour->setTt(vbase::Number(1.0));
    }
}

// A failed fetch gives an empty list, so callers that index into the result check its size first.
std::vector<std::shared_ptr<WSHour>> allHours(ManagedObjectContext& context) {
    std::vector<std::shared_ptr<WSHour>> hours;
    for (const auto& object : context.fetch(pf::FetchRequest(WeatherStoreModel::kHourEntity)).value_or(pf::ManagedObjectList{}))
        hours.push_back(std::dynamic_pointer_cast<WSHour>(object));
    return hours;
}

// Touches every hour the context can fetch, which turns all stored records into updated ones at
// the next save.
void setTt(ManagedObjectContext& context, double tt) {
    for (const auto& hour : allHours(context)) hour->setTt(vbase::Number(tt));
}

struct MergeCase {
    const char* name;
    std::vector<std::optional<std::int64_t>> stored;    // saved first, then updated by the save under test
    std::vector<std::optional<std::int64_t>> inserted;  // inserted by the save under test
    std::vector<std::string> expected;                  // "<type>:<uid>" per notice
};

class WeatherServiceMergeCases : public WeatherServiceTest, public testing::WithParamInterface<MergeCase> {};

// The stored records are saved first and their notices cleared, so only the second save is judged.
// That save carries both kinds of change at once: the stored hours updated from 1.0 to 2.0 and the
// new ones inserted.
TEST_P(WeatherServiceMergeCases, TheSaveIsAnnouncedPerLocationWithItsType) {
    const MergeCase& c = GetParam();
    if (!c.stored.empty()) saveThroughParent([&](ManagedObjectContext& context) { insertHours(context, c.stored); });
    merges.clear();

    saveThroughParent([&](ManagedObjectContext& context) {
        setTt(context, 2.0);
        insertHours(context, c.inserted);
    });

    EXPECT_EQ(merges.summary(), c.expected);
}

// The cases without a remark follow the same division: one record of one location gives 1, twelve
// of one location give 12. Zero beside 5 is 2 records / 2 locations = 1, hence two observation
// notices. With the two unset uids it is 3 records / 1 location = 3, hence a full update. The case
// names become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Saves, WeatherServiceMergeCases,
    testing::Values(
        MergeCase{"OneUpdatedObservation", {7}, {}, {"OVMeteoUpdatedTypeObs:7"}},
        // 6 records / 2 locations = 3.
        MergeCase{"ThreeInsertedThreeUpdatedOfTwoLocations",
                  {1, 1, 2},
                  {1, 2, 2},
                  {"OVMeteoUpdatedTypeFull:1", "OVMeteoUpdatedTypeFull:2"}},
        // 5 / 2 = 2.
        MergeCase{"FiveRecordsOfTwoLocations", {1, 2}, {1, 2, 2}, {"OVMeteoUpdatedTypeObs:1", "OVMeteoUpdatedTypeObs:2"}},
        MergeCase{"ADozenRecordsOfOneLocation",
                  {},
                  {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
                  {"OVMeteoUpdatedTypeFull:9"}},
        MergeCase{"OnlyInsertedRecordHasLocationZero", {}, {0}, {}},
        // The inserted record's 0 sends the marker to the updated one; location 0 is then announced too.
        MergeCase{"AZeroInsertBesideAnUpdate", {5}, {0}, {"OVMeteoUpdatedTypeObs:0", "OVMeteoUpdatedTypeObs:5"}},
        // A record without a location is not counted among the locations, only among the records.
        MergeCase{"ARecordWithoutLocation", {4}, {std::nullopt, std::nullopt}, {"OVMeteoUpdatedTypeFull:4"}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

class WeatherServiceMergeTest : public WeatherServiceTest {};

TEST_F(WeatherServiceMergeTest, AnUpdateReachesObjectsTheMainContextHoldsAndIsAnnouncedOnTheMainThread) {
    saveThroughParent([](ManagedObjectContext& context) { insertHours(context, {7}); });
    auto shown = allHours(*service().moc());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->tt()->doubleValue(), 1.0);
    merges.clear();

    saveThroughParent([](ManagedObjectContext& context) { setTt(context, 2.0); });

    // No new fetch happens here: the object obtained before the save must itself show the new
    // value.
    EXPECT_EQ(shown[0]->tt()->doubleValue(), 2.0);
    ASSERT_EQ(merges.notices().size(), 1u);
    EXPECT_EQ(merges.notices()[0].sender, service().moc().get());
    EXPECT_TRUE(merges.notices()[0].onMainThread);
}

TEST_F(WeatherServiceMergeTest, ASaveOfDeletionsOnlyIsMergedButAnnouncedToNobody) {
    // Three records of one location would be enough for a full update if deletions were counted,
    // so the empty notice list below shows that they are not.
    saveThroughParent([](ManagedObjectContext& context) { insertHours(context, {3, 3, 3}); });
    auto shown = allHours(*service().moc());
    ASSERT_EQ(shown.size(), 3u);
    merges.clear();

    saveThroughParent([](ManagedObjectContext& context) {
        for (const auto& hour : allHours(context)) context.deleteObject(hour);
    });

    EXPECT_TRUE(merges.notices().empty());
    // A deleted object that is still held loses its context once the deletion has been merged,
    // which shows that the merge took place although no notice went out.
    for (const auto& hour : shown) EXPECT_EQ(hour->managedObjectContext(), nullptr);
    EXPECT_EQ(service().moc()->count(pf::FetchRequest(WeatherStoreModel::kHourEntity)), 0u);
}

TEST_F(WeatherServiceMergeTest, AFullUpdateEndsTheSynchronousDownloadOfItsLocationOnly) {
    // A location can be pending under its plain number and under a string key at the same time.
    // The full update of location 1 (3 records / 1 location = 3) removes only the number; the
    // string key stays until it is removed by name. Admitting a key that is already pending is
    // refused.
    ASSERT_TRUE(service().admitPendingDownload(pf::Value(1)));
    ASSERT_TRUE(service().admitPendingDownload(pf::Value("premium-1")));
    ASSERT_TRUE(service().admitPendingDownload(pf::Value(2)));
    EXPECT_FALSE(service().admitPendingDownload(pf::Value(2)));

    saveThroughParent([](ManagedObjectContext& context) { insertHours(context, {1, 1, 1}); });
    EXPECT_EQ(service().pendingDownloads(), (pf::Array{pf::Value("premium-1"), pf::Value(2)}));

    // An observation-sized save leaves its location pending.
    saveThroughParent([](ManagedObjectContext& context) { insertHours(context, {2}); });
    EXPECT_EQ(service().pendingDownloadsCount(), 2u);

    service().removeObjectFromPending("premium-1");
    EXPECT_EQ(service().pendingDownloads(), (pf::Array{pf::Value(2)}));
}

TEST_F(WeatherServiceMergeTest, AReportQueuedAfterTheSaveRunsAfterTheMergeAndBeforeTheNotices) {
    saveThroughParent([](ManagedObjectContext& context) { insertHours(context, {8}); });
    auto shown = allHours(*service().moc());
    ASSERT_EQ(shown.size(), 1u);
    merges.clear();

    std::vector<std::string> events;
    pf::NotificationToken token = pf::NotificationCenter::defaultCenter().addObserver(
        vbase::OVMeteoContextDidMergeNotification, nullptr,
        [&events](const pf::Notification&) { events.push_back("notice"); });
    // The two saves are written out here because the completion has to be queued from the same
    // parent block, straight after the parent's save. The child's save only hands the change up to
    // the parent.
    auto child = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue);
    child->setParentContext(service().parentMoc());
    child->performAndWait([&] {
        setTt(*child, 5.0);
        ASSERT_FALSE(child->save());
    });
    auto parent = service().parentMoc();
    // As a download's completion does: reported where the parent saved, then moved to the main queue.
    parent->performAndWait([&] {
        // The block reads the held object when it runs on the main queue, so it records 5.0 only
        // if the merge came first. Work queued here can thus rely on merged objects, but runs
        // before observers hear of the update.
        ASSERT_FALSE(parent->save());
        pf::DispatchQueue::main().async([&] {
            events.push_back(shown[0]->tt()->doubleValue() == 5.0 ? "completion after merge" : "completion");
        });
    });
    // Both blocks write to local variables by reference, so the test waits for the two events
    // before it compares their order.
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));

    EXPECT_EQ(events, (std::vector<std::string>{"completion after merge", "notice"}));
}

}  // namespace
