#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/net/URLRequest.h"
#include "platform/net/URLSessionConfiguration.h"
#include "platform/net/URLSessionDelegate.h"
#include "platform/net/URLSessionTask.h"
#include "platform/net/URLTransferResult.h"

namespace pf {

class OperationQueue;
class TransferEngine;

// Sends HTTP(S) requests as tasks over libcurl, on a thread of its own. Completions and delegate
// messages run on the delivery queue: the one given, or a serial queue of the session's own.
// Destroying a session cancels its tasks: each completes with URLError::kCancelled on a delivery
// queue that outlives the session, while the session's own queue drops what it has not run.
// Keep a session as long as its tasks should run.
class URLSession : public std::enable_shared_from_this<URLSession> {
    struct Key {
        explicit Key() = default;
    };

public:
    using DataTaskCompletion = URLSessionTask::Completion;
    using TasksCompletion = std::function<void(std::vector<std::shared_ptr<URLSessionTask>> tasks)>;

    // The process-wide session: default configuration, no delegate, a serial queue of its own.
    static URLSession& shared();
    static std::shared_ptr<URLSession> sessionWithConfiguration(URLSessionConfiguration configuration,
                                                                std::shared_ptr<URLSessionDelegate> delegate = nullptr,
                                                                std::shared_ptr<OperationQueue> delegateQueue = nullptr);

    // Use `sessionWithConfiguration`; the key keeps construction to it.
    URLSession(Key, URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
               std::shared_ptr<OperationQueue> delegateQueue);
    ~URLSession();
    URLSession(const URLSession&) = delete;
    URLSession& operator=(const URLSession&) = delete;

    const URLSessionConfiguration& configuration() const { return configuration_; }
    URLSessionDelegate* delegate() const { return delegate_.get(); }
    OperationQueue& delegateQueue() const { return *deliveryQueue_; }

    // A suspended task whose outcome goes to `completion` on the delivery queue. An HTTP error
    // status is an outcome with data, not an error. Throws pf::Exception once invalidated.
    std::shared_ptr<URLSessionTask> dataTaskWithRequest(const URLRequest& request, DataTaskCompletion completion);
    // A suspended task whose body goes to the delegate's didFinishDownloadingToURL, its end to
    // didCompleteWithError. Throws pf::Exception once invalidated.
    std::shared_ptr<URLSessionTask> downloadTaskWithRequest(const URLRequest& request);
    // Sends the request and blocks the calling thread until it ends; safe on any thread, the
    // delivery queue included. Throws pf::Exception once invalidated.
    URLTransferResult sendSynchronous(const URLRequest& request);

    // Hands the tasks not yet completed (suspended ones included) to `completion` on the delivery queue.
    void getAllTasks(TasksCompletion completion);
    // Refuses new tasks and lets the running ones finish.
    void finishTasksAndInvalidate();
    // Refuses new tasks and cancels every task.
    void invalidateAndCancel();

private:
    std::shared_ptr<URLSessionTask> makeTask(URLSessionTask::Kind kind, const URLRequest& request,
                                             DataTaskCompletion completion, bool completesOnTransferThread);
    void deliver(std::shared_ptr<URLSessionTask> task, URLTransferResult result, DataTaskCompletion completion);

    const URLSessionConfiguration configuration_;
    const std::shared_ptr<URLSessionDelegate> delegate_;
    std::shared_ptr<OperationQueue> deliveryQueue_;
    std::shared_ptr<TransferEngine> engine_;
};

}  // namespace pf
