#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/CurlHandles.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLSessionConfiguration.h"
#include "platform/net/URLSessionTask.h"
#include "platform/net/URLTransferResult.h"

namespace pf {

class CurlTransfer;

// The transfers of one session: a libcurl multi handle driven by one thread of its own. Tasks
// are registered here from creation to completion; starting and cancelling are commands the
// thread picks up. Completed tasks go to `deliver` (on the transfer thread), which passes them
// on; nothing the session's users hand in is released on that thread.
class TransferEngine : public std::enable_shared_from_this<TransferEngine> {
    struct Key {
        explicit Key() = default;
    };

public:
    using Delivery = std::function<void(std::shared_ptr<URLSessionTask> task, URLTransferResult result,
                                        URLSessionTask::Completion completion)>;

    static std::shared_ptr<TransferEngine> create(URLSessionConfiguration configuration, Delivery deliver);
    // Use `create`; the key keeps construction to it.
    TransferEngine(Key, URLSessionConfiguration configuration, Delivery deliver);
    // Cancels every task (each still completes) and waits for the thread.
    ~TransferEngine();
    TransferEngine(const TransferEngine&) = delete;
    TransferEngine& operator=(const TransferEngine&) = delete;

    // A new suspended task, or none once the engine no longer takes tasks.
    std::shared_ptr<URLSessionTask> makeTask(URLSessionTask::Kind kind, const URLRequest& request,
                                             URLSessionTask::Completion completion, bool completesOnTransferThread);
    void start(std::uint64_t taskIdentifier);
    void cancel(std::uint64_t taskIdentifier);
    // Cancels every registered task (each still completes); the engine goes on taking tasks. The
    // exiting process does it for every engine alive.
    void cancelAll();
    // Refuses new tasks; with `cancelRunning` also cancels every registered one.
    void invalidate(bool cancelRunning);
    std::vector<std::shared_ptr<URLSessionTask>> tasks() const;

private:
    struct Command {
        enum class Kind { Start, Cancel, CancelAll, Stop } kind;
        std::uint64_t taskIdentifier = 0;
    };

    void post(Command command);
    void run();
    bool applyCommands();
    void startTransfer(std::uint64_t taskIdentifier);
    void cancelTransfer(std::uint64_t taskIdentifier);
    void cancelEverything();
    void collectFinished();
    void complete(std::uint64_t taskIdentifier, URLTransferResult result);
    void failCancelled(std::uint64_t taskIdentifier);

    const URLSessionConfiguration configuration_;
    const Delivery deliver_;
    CurlMulti multi_;

    mutable std::mutex mutex_;
    std::map<std::uint64_t, std::shared_ptr<URLSessionTask>> tasks_;
    std::deque<Command> commands_;
    std::uint64_t nextIdentifier_ = 1;
    bool acceptsTasks_ = true;

    // Touched by the transfer thread only.
    std::map<std::uint64_t, std::unique_ptr<CurlTransfer>> running_;

    std::thread thread_;
};

}  // namespace pf
