/*
 * Checks a cache that holds values by string key, each with a cost, and drops the least recently
 * used ones when the sum of costs passes a limit. Looking a value up counts as using it, so the
 * order of look-ups decides what goes next. The cache also empties itself when certain application
 * notifications are posted, and the last test does this from several threads at once. Across all
 * of this, the total cost must match the entries that are still held.
 */
#include "platform/graphics/MemoryCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"

namespace {

using Cache = pf::MemoryCache<std::string>;

// Each look-up that finds its key also makes it the most recent one. Calling this therefore
// reorders the cache: afterwards the present keys rank by their place in `keys`, the last being
// the newest.
std::vector<std::string> keysPresent(const Cache& cache, const std::vector<std::string>& keys) {
    std::vector<std::string> present;
    for (const std::string& key : keys) {
        if (cache.object(key)) present.push_back(key);
    }
    return present;
}

TEST(MemoryCacheTest, KeepsValuesByKeyAndReplacesThem) {
    Cache cache;
    EXPECT_FALSE(cache.object("a"));
    cache.setObject("a", "first", 3);
    cache.setObject("a", "second", 5);
    EXPECT_EQ(cache.object("a"), "second");
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.totalCost(), 5u);
    cache.removeObject("a");
    cache.removeObject("never there");
    EXPECT_FALSE(cache.object("a"));
    EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(MemoryCacheTest, EvictsTheLeastRecentlyUsedPastTheCostLimit) {
    Cache cache(10);
    cache.setObject("a", "A", 4);
    cache.setObject("b", "B", 4);
    EXPECT_TRUE(cache.object("a"));  // now b is the oldest use
    // Three entries of 4 cost 12, past the limit of 10. Dropping b brings the sum to 8, so nothing
    // else has to go.
    cache.setObject("c", "C", 4);
    EXPECT_EQ(keysPresent(cache, {"a", "b", "c"}), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(cache.totalCost(), 8u);

    // 8 + 6 is 14, and dropping one entry of 4 gives exactly 10, which is allowed.
    cache.setObject("d", "D", 6);  // the look-ups above read a before c, so a goes
    EXPECT_EQ(keysPresent(cache, {"a", "b", "c", "d"}), (std::vector<std::string>{"c", "d"}));
}

TEST(MemoryCacheTest, CostLimitEdges) {
    struct Case {
        const char* what;
        std::size_t limit;
        std::vector<std::size_t> costs;  // entries "0", "1", … set in order
        std::size_t kept;
    };
    // A limit of 0 means no limit, not an empty cache. Costs of 5 and 6 make 11, so the older
    // entry goes and one stays. A cost of 11 can never fit into 10, so it is turned away before
    // anything is evicted and the entry of cost 2 survives.
    const Case cases[] = {
        {"no limit", 0, {100, 100, 100}, 3},
        {"exactly at the limit", 10, {5, 5}, 2},
        {"one over the limit", 10, {5, 6}, 1},
        {"an entry above the whole limit is not kept and evicts nothing", 10, {2, 11}, 1},
        {"costless entries never evict", 1, {0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        Cache cache(c.limit);
        for (std::size_t i = 0; i < c.costs.size(); ++i) cache.setObject(std::to_string(i), "v", c.costs[i]);
        EXPECT_EQ(cache.count(), c.kept) << c.what;
    }
}

TEST(MemoryCacheTest, AnEntryAboveTheWholeLimitDropsTheOldValueOfItsKey) {
    Cache cache(10);
    cache.setObject("a", "small", 2);
    // The new value is not kept, yet the old one must go too. Otherwise a look-up would return a
    // value the caller has already replaced.
    cache.setObject("a", "huge", 11);
    EXPECT_FALSE(cache.object("a"));
    EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(MemoryCacheTest, LoweringTheLimitEvictsAtOnce) {
    Cache cache;
    for (int i = 0; i < 5; ++i) cache.setObject(std::to_string(i), "v", 3);
    // Five entries cost 15. Evicting from the oldest gives 12, 9 and then 6, the first sum within
    // 7, so two entries stay.
    cache.setTotalCostLimit(7);
    EXPECT_EQ(cache.totalCostLimit(), 7u);
    EXPECT_EQ(keysPresent(cache, {"0", "1", "2", "3", "4"}), (std::vector<std::string>{"3", "4"}));
}

TEST(MemoryCacheTest, EmptiedInTheBackgroundAndOnMemoryWarnings) {
    struct Case {
        const char* notification;
        bool purges;
    };
    const Case cases[] = {
        {pf::ApplicationDidEnterBackgroundNotification, true},
        {pf::ApplicationDidReceiveMemoryWarningNotification, true},
        {pf::ApplicationWillEnterForegroundNotification, false},
        {pf::ApplicationDidBecomeActiveNotification, false},
    };
    for (const Case& c : cases) {
        // The limit is far above the cost of 20, so an entry that is missing afterwards was
        // removed by the notification and not by eviction.
        Cache cache(100);
        cache.setObject("a", "A", 10);
        cache.setObject("b", "B", 10);
        pf::NotificationCenter::defaultCenter().post(c.notification);
        // The count is read right after post() returns, so the cache must have emptied itself by
        // then and not at some later time.
        EXPECT_EQ(cache.count(), c.purges ? 0u : 2u) << c.notification;
        EXPECT_EQ(cache.totalCost(), c.purges ? 0u : 20u) << c.notification;
        cache.setObject("c", "C", 10);
        EXPECT_EQ(cache.object("c"), "C") << c.notification;
    }
}

TEST(MemoryCacheTest, ANoticeAfterTheCacheIsGoneReachesNothing) {
    { Cache cache; }
    // The cache's life ended with the block above. An observer still registered for it would now
    // run on a destroyed object.
    pf::NotificationCenter::defaultCenter().post(pf::ApplicationDidReceiveMemoryWarningNotification);
}

TEST(MemoryCacheTest, SharedPicturesFromSeveralThreadsWhileWarningsArrive) {
    // The limit has room for 40 tiles of 4 * 4 * 4 = 64 bytes, but the threads use 60 keys, so
    // evictions keep happening besides the warnings.
    pf::MemoryCache<std::shared_ptr<const pf::Image>> cache(64 * 40);
    const auto tile = std::make_shared<const pf::Image>(*pf::Image::fromPixels(4, 4, pf::Image::PixelLayout::RGBA8, 16,
                                                                                 pf::Data(64, 1)));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, &tile, t] {
            for (int i = 0; i < 500; ++i) {
                // The offset of 7 per thread starts them on different keys while their ranges
                // still overlap, so they replace and evict each other's entries.
                const std::string key = std::to_string((t * 7 + i) % 60);
                cache.setObject(key, tile, tile->bytes().size());
                // Another thread may have removed the key since it was set, so a miss is no
                // failure. A hit holds its own reference, which keeps the picture alive even if
                // its entry is dropped meanwhile.
                if (std::optional<std::shared_ptr<const pf::Image>> hit = cache.object(key)) {
                    EXPECT_EQ((*hit)->width(), 4);
                }
                if (i % 100 == 0) pf::NotificationCenter::defaultCenter().post(pf::ApplicationDidReceiveMemoryWarningNotification);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_LE(cache.totalCost(), 64u * 40);
    // All entries cost 64, so any lost or doubled update of the total would show here.
    EXPECT_EQ(cache.totalCost(), cache.count() * 64);
}

}  // namespace
