#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/FetchRequest.h"
#include "tests/platform/store/StoreTestSupport.h"

namespace {

using pf::ManagedObjectContext;
using pf::Predicate;
using storetest::StoreTest;
using Type = ManagedObjectContext::ConcurrencyType;

constexpr int kImporters = 3;
constexpr int kBatches = 5;
constexpr int kPerBatch = 20;

class ConcurrencyTest : public testing::Test, public StoreTest {};

// Import contexts on their own queues save batch after batch into the private root, which
// writes each to the file; meanwhile the main thread reads through the main-queue context and
// merges every notice of the root. The main context never sees a partial batch or a count
// that goes back, and ends with everything.
TEST_F(ConcurrencyTest, ImportsOnPrivateQueuesWhileTheMainContextReads) {
    auto root = rootContext(Type::PrivateQueue);
    root->setMergePolicy(pf::MergePolicy::MergeByPropertyObjectTrump);
    auto main = StoreTest::child(root, Type::MainQueue);

    std::atomic<int> noticesOffMain{0};
    std::atomic<int> merges{0};
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        ManagedObjectContext::kDidSaveNotification, root.get(), [&](const pf::Notification& n) {
            if (!pf::RunLoop::isMainThread()) ++noticesOffMain;
            pf::DispatchQueue::main().async([&, n] {
                main->mergeChangesFromContextDidSave(n);
                ++merges;
            });
        });

    std::atomic<int> finished{0};
    std::vector<std::shared_ptr<ManagedObjectContext>> importers;
    for (int k = 0; k < kImporters; ++k) {
        auto import = StoreTest::child(root, Type::PrivateQueue);
        import->setMergePolicy(pf::MergePolicy::MergeByPropertyObjectTrump);
        importers.push_back(import);
        import->perform([&, import, k] {
            for (int batch = 0; batch < kBatches; ++batch) {
                for (int i = 0; i < kPerBatch; ++i) {
                    auto reading = import->insertNewObject("Reading");
                    reading->setValue("big", k);
                    reading->setValue("medium", batch);
                }
                EXPECT_FALSE(import->save());
                root->performAndWait([&] { EXPECT_FALSE(root->save()); });
            }
            ++finished;
        });
    }

    std::size_t last = 0;
    int reads = 0;
    const pf::FetchRequest all("Reading");
    const bool done = pf::RunLoop::main().runUntil(
        [&] {
            const std::size_t seen = main->count(all).value_or(0);
            EXPECT_GE(seen, last);
            EXPECT_EQ(seen % kPerBatch, 0u) << "a batch is saved whole";
            last = seen;
            ++reads;
            return finished == kImporters && seen == std::size_t{kImporters * kBatches * kPerBatch};
        },
        60);
    ASSERT_TRUE(done);
    EXPECT_GT(reads, 1);
    EXPECT_GT(merges.load(), 0);
    // Every notice came from the root's own queue, never the main thread.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(noticesOffMain.load(), merges.load());
    for (int k = 0; k < kImporters; ++k) {
        pf::FetchRequest mine("Reading", Predicate::key("big") == k && Predicate::key("medium") == kBatches - 1);
        EXPECT_EQ(main->count(mine), std::size_t{kPerBatch});
        auto objects = *main->fetch(mine);
        for (const auto& reading : objects) EXPECT_EQ(reading->integerValue("big"), k);
    }
    EXPECT_EQ(rootContext()->count(all), std::size_t{kImporters * kBatches * kPerBatch});
    root->performAndWait([&] { EXPECT_FALSE(root->hasChanges()); });
}

// Root contexts on separate queues share one coordinator: two writers insert and save batch
// after batch straight to the file while the main-queue root counts, so the one connection
// is used from three threads. Every save is whole, keys never collide, and nothing is lost.
TEST_F(ConcurrencyTest, RootContextsSharingOneCoordinatorWriteWhileTheMainOneReads) {
    auto coordinator = openCoordinator();
    auto reader = ManagedObjectContext::create(Type::MainQueue);
    reader->setPersistentStoreCoordinator(coordinator);

    std::atomic<int> finished{0};
    std::vector<std::shared_ptr<ManagedObjectContext>> writers;
    for (int k = 0; k < 2; ++k) {
        auto writer = ManagedObjectContext::create(Type::PrivateQueue);
        writer->setPersistentStoreCoordinator(coordinator);
        writers.push_back(writer);
        writer->perform([&, writer, k] {
            for (int batch = 0; batch < kBatches; ++batch) {
                for (int i = 0; i < kPerBatch; ++i) writer->insertNewObject("Reading")->setValue("big", k);
                EXPECT_FALSE(writer->save());
            }
            ++finished;
        });
    }

    constexpr std::size_t kAll = 2 * kBatches * kPerBatch;
    std::size_t last = 0;
    const pf::FetchRequest all("Reading");
    const bool done = pf::RunLoop::main().runUntil(
        [&] {
            const std::size_t seen = reader->count(all).value_or(0);
            EXPECT_GE(seen, last);
            EXPECT_EQ(seen % kPerBatch, 0u) << "a save is written whole";
            last = seen;
            return finished == 2 && seen == kAll;
        },
        60);
    ASSERT_TRUE(done);
    auto readings = *reader->fetch(all);
    std::set<std::int64_t> keys;
    for (const auto& reading : readings) keys.insert(reading->objectID().primaryKey);
    EXPECT_EQ(keys.size(), kAll);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(reader->count(pf::FetchRequest("Reading", Predicate::key("big") == k)), std::size_t{kBatches * kPerBatch});
    }
}

}  // namespace
