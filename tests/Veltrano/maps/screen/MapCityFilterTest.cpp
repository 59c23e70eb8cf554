#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/maps/screen/MapCityFilter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"
#include "tests/Veltrano/maps/MapsWorld.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::MapCityFilter;
using Cities = MapCityFilter::Cities;
using mapstest::MapsWorld;

constexpr std::chrono::seconds kLongestWait{5};

// Holds a search on the worker until the test lets it go, and tells when it started and ended.
class Gate {
public:
    // The search's side: blocks until opened.
    void pass() {
        set(started_);
        wait(open_);
    }
    void leave() { set(left_); }
    // The test's side.
    bool waitUntilStarted() { return wait(started_); }
    void open() { set(open_); }
    bool waitUntilLeft() { return wait(left_); }

private:
    void set(bool& flag) {
        std::lock_guard lock(mutex_);
        flag = true;
        changed_.notify_all();
    }
    bool wait(const bool& flag) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kLongestWait, [&flag] { return flag; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool open_ = false;
    bool left_ = false;
};

// What each request's delivery received, by request.
struct Deliveries {
    std::vector<std::optional<std::string>> names = std::vector<std::optional<std::string>>(4);
    std::vector<int> counts = std::vector<int>(4, 0);
    std::atomic<int> searches[4] = {};
    bool offMain = false;

    MapCityFilter::Deliver to(int request) {
        return [this, request](Cities found) {
            ++counts[request];
            offMain = offMain || !pf::RunLoop::isMainThread();
            names[request] = found.empty() ? std::nullopt : found.front()->name();
        };
    }
    MapCityFilter::Find finding(int request, const std::string& name, Gate* gate = nullptr) {
        return [this, request, name, gate] {
            ++searches[request];
            if (gate) gate->pass();
            Cities found{MapsWorld::city(request + 1, name, 52, 13, 1)};
            if (gate) gate->leave();
            return found;
        };
    }
};

class MapCityFilterTest : public ::testing::Test {
protected:
    // A first request whose search is under way and held at the gate.
    void holdASearch(MapCityFilter& filter) {
        filter.request(got.finding(0, "Running", &gate), got.to(0));
        ASSERT_TRUE(gate.waitUntilStarted());
    }

    testsupport::TestEnvironment env;
    Deliveries got;
    Gate gate;
};

TEST_F(MapCityFilterTest, ASupersededRequestsListIsNeverDelivered) {
    MapCityFilter filter;
    filter.request(got.finding(0, "First"), got.to(0));
    filter.request(got.finding(1, "Second"), got.to(1));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return got.counts[1] > 0; }, 10));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(got.counts[0], 0) << "the first rectangle's list never shows";
    EXPECT_EQ(got.counts[1], 1);
    EXPECT_EQ(got.names[1], "Second");
    EXPECT_FALSE(got.offMain);
    // A later request on its own is delivered as well.
    filter.request(got.finding(2, "Third"), got.to(2));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return got.counts[2] > 0; }, 10));
    EXPECT_EQ(got.names[2], "Third");
}

// Pans that come while a search runs wait for it; only the newest of them is searched for and
// delivered, once.
TEST_F(MapCityFilterTest, RequestsWhileASearchRunsComeDownToTheNewest) {
    MapCityFilter filter;
    holdASearch(filter);
    filter.request(got.finding(1, "Replaced"), got.to(1));
    filter.request(got.finding(2, "Newest"), got.to(2));
    gate.open();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return got.counts[2] > 0; }, 10));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(got.searches[1].load(), 0) << "replaced while it waited";
    EXPECT_EQ(got.searches[2].load(), 1);
    EXPECT_EQ(got.counts[0] + got.counts[1], 0);
    EXPECT_EQ(got.counts[2], 1);
    EXPECT_EQ(got.names[2], "Newest");
}

TEST_F(MapCityFilterTest, NothingIsDeliveredOnceTheFilterIsGone) {
    {
        MapCityFilter filter;
        holdASearch(filter);
    }
    gate.open();
    ASSERT_TRUE(gate.waitUntilLeft());
    // The worker's turn over, a hand-over it made would wait on the main queue.
    ASSERT_TRUE(pf::WorkerPool::shared().waitUntilIdle(kLongestWait));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(got.counts[0], 0);
}

}  // namespace
