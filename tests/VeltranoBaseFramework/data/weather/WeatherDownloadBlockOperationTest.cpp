/*
 * Checks an operation made of blocks in two respects: its blocks run once on the queue it is added
 * to, and its uid can be read while other threads set it. The first test records block numbers
 * under a mutex and compares them after the queue has finished; the second shares one operation
 * between two writers and a reading loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "VeltranoBaseFramework/data/weather/WeatherDownloadBlockOperation.h"
#include "platform/foundation/OperationQueue.h"

namespace {

using vbase::Number;
using vbase::WeatherDownloadBlockOperation;

TEST(WeatherDownloadBlockOperationTest, ItsBlocksRunOnceInOrderOnTheQueueItIsAddedTo) {
    auto queue = pf::OperationQueue::create("test.download");
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<bool> onQueue;
    auto record = [&](int block) {
        // The number is captured by value because the parameter is gone once record returns.
        return [&, block] {
            std::lock_guard lock(mutex);
            ran.push_back(block);
            onQueue.push_back(queue->isCurrent());
        };
    };
    auto operation = WeatherDownloadBlockOperation::blockOperationWithBlock(record(1));
    operation->addExecutionBlock(record(2));
    operation->addExecutionBlock(nullptr);

    queue->addOperation(operation->asOperation());
    queue->waitUntilAllOperationsAreFinished();
    // Starting a finished operation again runs nothing: blocks 1 and 2 don't repeat, and 3 comes
    // too late.
    operation->start();
    operation->addExecutionBlock(record(3));
    operation->start();

    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(onQueue, (std::vector<bool>{true, true}));
}

TEST(WeatherDownloadBlockOperationTest, TheUidIsACopyReadWhileOtherThreadsSetIt) {
    auto operation = WeatherDownloadBlockOperation::blockOperationWithBlock([] {});
    EXPECT_FALSE(operation->uid().has_value());

    std::optional<Number> given = Number(1234);
    operation->setUid(given);
    given = Number(99);
    EXPECT_EQ(operation->uid(), Number(1234));

    std::atomic<bool> torn{false};
    std::vector<std::thread> writers;
    for (std::int64_t uid : {101, 102}) {
        writers.emplace_back([&, uid] {
            for (int i = 0; i < 2000; ++i) operation->setUid(Number(uid));
        });
    }
    for (int i = 0; i < 2000; ++i) {
        const std::optional<Number> seen = operation->uid();
        // 1234 is allowed because a read may come before the first write.
        if (!seen || (*seen != Number(101) && *seen != Number(102) && *seen != Number(1234))) torn = true;
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_FALSE(torn.load());
}

}  // namespace
