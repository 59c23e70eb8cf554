#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

// Lets `count` parties meet; a party that waits in vain gives up after a few real seconds.
class Rendezvous {
public:
    explicit Rendezvous(int count) : left_(count) {}
    bool arriveAndWait() {
        std::unique_lock lock(mutex_);
        if (--left_ <= 0) met_.notify_all();
        return met_.wait_for(lock, std::chrono::seconds(5), [this] { return left_ <= 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable met_;
    int left_;
};

}  // namespace testsupport
