/*
 * Runs two imports of the same feed for two places at the same time, over several rounds, and
 * checks that neither disturbs the other. Each round queues both imports on the service's download
 * queue, where a StartLine holds them until both have begun; their completions then count into a
 * shared, mutex-guarded Completions. The test thread waits for the counts, the queue and the main
 * run loop, in that order, before it looks at announcements and stored days.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WeatherKeys.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/Predicate.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherServiceTestSupport.h"

namespace {

using vbase::WeatherService;
using vbase::WeatherStoreModel;
using weatherservicetest::feedData;
using weatherservicetest::makeLocation;
using weatherservicetest::WeatherServiceTest;

constexpr std::int64_t kFirstPlace = 2950159;
constexpr std::int64_t kSecondPlace = 2867714;
constexpr int kRounds = 4;

// Holds every import until all have started, so that they run side by side on the queue.
class StartLine {
public:
    explicit StartLine(int runners) : waiting_(runners) {}

    // False when the others did not arrive in time (the queue ran them one after another).
    bool arriveAndWait() {
        // With two runners the first brings the count to 1 and sleeps; the second brings it to 0,
        // wakes the first, and both return true. If the second is more than five seconds late, the
        // first gets false while the second still gets true, so only two true answers prove an
        // overlap.
        std::unique_lock lock(mutex_);
        if (--waiting_ <= 0) {
            arrived_.notify_all();
            return true;
        }
        return arrived_.wait_for(lock, std::chrono::seconds(5), [this] { return waiting_ <= 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    int waiting_;
};

// How often each location's completion ran, and what it was told last.
class Completions {
public:
    // The callback keeps a bare pointer to this object, so the object must outlive every import it
    // was given to.
    WeatherService::ImportCompletion forPlace(std::int64_t uid) {
        return [this, uid](bool success, const pf::Error& error) {
            std::lock_guard lock(mutex_);
            ++calls_[uid];
            if (!success) failures_.push_back(error.description());
        };
    }
    int calls(std::int64_t uid) {
        std::lock_guard lock(mutex_);
        // Indexing adds a zero entry for a place not seen yet, so even this read can change the
        // map and needs the lock.
        return calls_[uid];
    }
    std::vector<std::string> failures() {
        std::lock_guard lock(mutex_);
        return failures_;
    }

private:
    std::mutex mutex_;
    std::map<std::int64_t, int> calls_;
    std::vector<std::string> failures_;
};

class WeatherServiceConcurrentImportTest : public WeatherServiceTest {
protected:
    // Both imports of the `round`th round on the download queue at once; waits until both
    // completions and whatever they queued on the main queue have run.
    void importBothAtOnce(Completions& completions, int round, bool& sideBySide) {
        // Shared ownership keeps both alive in the queued operations even if the wait below fails
        // and this function returns early.
        auto start = std::make_shared<StartLine>(2);
        auto overlapped = std::make_shared<std::atomic<int>>(0);
        for (std::int64_t uid : {kFirstPlace, kSecondPlace}) {
            service().weatherDownloadQueue().addOperation(
                [this, start, overlapped, uid, completion = completions.forPlace(uid)] {
                    if (start->arriveAndWait()) ++*overlapped;
                    service().parseAndImportWeatherData(feedData("small.xml"), makeLocation(uid), completion);
                });
        }
        ASSERT_TRUE(waitFor(
            [&] { return completions.calls(kFirstPlace) >= round && completions.calls(kSecondPlace) >= round; }));
        // A completion can run before its operation has ended, so the queue is emptied first and
        // the main loop after it, to catch what the operations posted last.
        service().weatherDownloadQueue().waitUntilAllOperationsAreFinished();
        pf::RunLoop::main().runUntilIdle();
        sideBySide = *overlapped == 2;
    }

    std::size_t daysOf(std::int64_t uid) {
        pf::FetchRequest request(WeatherStoreModel::kDayEntity);
        request.setPredicate(pf::Predicate::key(vbase::WeatherKeys::uid) == pf::Value(static_cast<long long>(uid)));
        return service().moc()->fetch(request).value_or(pf::ManagedObjectList{}).size();
    }
};

TEST_F(WeatherServiceConcurrentImportTest, TwoPlacesImportedAtOnceEachCompleteOnceAndAreAnnouncedOnce) {
    Completions completions;
    for (int round = 1; round <= kRounds; ++round) {
        merges.clear();
        bool sideBySide = false;
        importBothAtOnce(completions, round, sideBySide);
        EXPECT_TRUE(sideBySide) << "round " << round << " did not run both imports at once";

        EXPECT_EQ(completions.calls(kFirstPlace), round);
        EXPECT_EQ(completions.calls(kSecondPlace), round);
        std::vector<std::string> announced = merges.summary();
        std::sort(announced.begin(), announced.end());
        // Arrival order is open, so the list is sorted; as text 2867714 comes before 2950159,
        // hence the second place is first.
        EXPECT_EQ(announced, (std::vector<std::string>{"OVMeteoUpdatedTypeFull:" + std::to_string(kSecondPlace),
                                                        "OVMeteoUpdatedTypeFull:" + std::to_string(kFirstPlace)}))
            << "round " << round;
        for (const auto& notice : merges.notices()) EXPECT_TRUE(notice.onMainThread);
        // A later round updates the records of the first instead of adding to them.
        EXPECT_EQ(daysOf(kFirstPlace), 2u) << "round " << round;
        EXPECT_EQ(daysOf(kSecondPlace), 2u) << "round " << round;
    }
    EXPECT_TRUE(completions.failures().empty()) << completions.failures().front();
}

}  // namespace
