#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace pf {

// A queue of operations run on worker threads, at most `maxConcurrentOperationCount` at once
// (-1: no limit; 0 holds them). The main operation queue runs on the main run loop, one at a time.
// Destroying a queue drops the operations that have not started and waits for the running
// ones, unless it is destroyed from one of them (or the exiting process has given up on them).
class OperationQueue {
public:
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    static OperationQueue& main();
    // A shared handle to the main queue, for whoever keeps a queue by pointer (a URL session's
    // delivery queue). Every handle shares one owner, so none dangles during exit.
    static std::shared_ptr<OperationQueue> mainQueue();
    static std::shared_ptr<OperationQueue> create(std::string name = {});

    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(std::function<void()> operation);
    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);
    // Operations queued or running.
    std::size_t operationCount() const;
    // Drops the operations that have not started; running ones finish.
    void cancelAllOperations();
    // Blocks until no operation is queued or running; on the main thread, for the main queue,
    // it turns the main loop meanwhile. From one of the queue's own operations it returns at once.
    void waitUntilAllOperationsAreFinished();
    const std::string& name() const;
    // True while the calling thread runs an operation of this queue.
    bool isCurrent() const;

private:
    explicit OperationQueue(std::string name, bool onMainLoop);
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace pf
