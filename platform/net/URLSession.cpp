/*
 * Creates tasks through the engine and brings their outcomes back to the delivery queue. The
 * engine calls `deliver` on its transfer thread, which only queues an operation: data tasks run
 * their completion there, downloads are written to a temporary file and reported to the delegate.
 * Synchronous requests skip that queue and wait on a future that the transfer thread fulfils. Once
 * the session is invalidated, asking for a task throws, while tasks made earlier still complete.
 */
#include "platform/net/URLSession.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>

#include "platform/foundation/Environment.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/net/TransferEngine.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSessionDownloadDelegate.h"

namespace pf {

namespace {

std::shared_ptr<OperationQueue> makeOwnQueue() {
    auto queue = OperationQueue::create("pf.URLSession.delivery");
    // One operation at a time, so completions and delegate calls on this queue never overlap.
    queue->setMaxConcurrentOperationCount(1);
    return queue;
}

// Closes its descriptor on leaving scope; a negative one, from a failed open, is left alone.
// Copying is barred because two owners would close the same descriptor twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool writeAll(int fd, const Data& data) {
    std::size_t written = 0;
    // A write may take only part of the data: of 10000 bytes it might accept 4096, and the next
    // round offers the remaining 5904. An interrupted call is repeated, a result of 0 counts as
    // failure so the loop cannot spin, and empty data succeeds without a write.
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Downloads land in the sandbox's temporary folder, as on the device.
std::optional<std::filesystem::path> writeTemporaryFile(const Data& data) {
    // Errors put in `ec` are not examined; a folder that could not be made shows up when `mkstemp`
    // fails.
    std::error_code ec;
    std::filesystem::path folder = Environment::current().sandboxRoot();
    if (folder.empty()) folder = std::filesystem::temp_directory_path(ec);
    folder /= "tmp";
    std::filesystem::create_directories(folder, ec);
    std::string name = (folder / "download-XXXXXX").string();
    // `mkstemp` replaces the X's inside `name`, so from here on it holds the real path of a newly
    // created file.
    FileDescriptor file(::mkstemp(name.data()));
    if (file.get() < 0) return std::nullopt;
    if (writeAll(file.get(), data)) return std::filesystem::path(name);
    // A partly written file is removed, so a failed download leaves nothing behind for the
    // delegate to find.
    std::filesystem::remove(name, ec);
    return std::nullopt;
}

void reportDownload(URLSession& session, URLSessionDelegate& delegate, URLSessionTask& task,
                    const URLTransferResult& result) {
    Error error = result.error;
    if (!error) {
        // The file exists only during `didFinishDownloadingToURL`; a delegate that wants to keep
        // it must move or copy it before returning. `didCompleteWithError` comes last in every
        // case, with an empty error after success. A delegate without the download interface gets
        // that call alone.
        if (auto location = writeTemporaryFile(result.data)) {
            if (auto* downloads = dynamic_cast<URLSessionDownloadDelegate*>(&delegate))
                downloads->didFinishDownloadingToURL(session, task, *location);
            std::error_code ec;
            std::filesystem::remove(*location, ec);
        } else {
            error = URLError::error(URLError::kCannotCreateFile, task.originalRequest().url());
        }
    }
    delegate.didCompleteWithError(session, task, error);
}

}  // namespace

URLSession& URLSession::shared() {
    static const std::shared_ptr<URLSession> instance =
        sessionWithConfiguration(URLSessionConfiguration::defaultSessionConfiguration());
    return *instance;
}

std::shared_ptr<URLSession> URLSession::sessionWithConfiguration(URLSessionConfiguration configuration,
                                                                 std::shared_ptr<URLSessionDelegate> delegate,
                                                                 std::shared_ptr<OperationQueue> delegateQueue) {
    return std::make_shared<URLSession>(Key{}, std::move(configuration), std::move(delegate), std::move(delegateQueue));
}

URLSession::URLSession(Key, URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
                       std::shared_ptr<OperationQueue> delegateQueue)
    : configuration_(std::move(configuration)),
      delegate_(std::move(delegate)),
      deliveryQueue_(delegateQueue ? std::move(delegateQueue) : makeOwnQueue()),
      engine_(TransferEngine::create(configuration_,
                                     [this](std::shared_ptr<URLSessionTask> task, URLTransferResult result,
                                            DataTaskCompletion completion) {
                                         deliver(std::move(task), std::move(result), std::move(completion));
                                     })) {}

// The engine goes first: its thread still hands cancelled tasks to the delivery queue.
URLSession::~URLSession() { engine_.reset(); }

std::shared_ptr<URLSessionTask> URLSession::dataTaskWithRequest(const URLRequest& request,
                                                               DataTaskCompletion completion) {
    return makeTask(URLSessionTask::Kind::Data, request, std::move(completion), false);
}

std::shared_ptr<URLSessionTask> URLSession::downloadTaskWithRequest(const URLRequest& request) {
    return makeTask(URLSessionTask::Kind::Download, request, nullptr, false);
}

URLTransferResult URLSession::sendSynchronous(const URLRequest& request) {
    // The completion shares ownership of the promise, so it stays valid while `set_value` wakes
    // the caller, whose own reference may go first.
    auto promise = std::make_shared<std::promise<URLTransferResult>>();
    std::future<URLTransferResult> future = promise->get_future();
    // Completed on the transfer thread itself, so a caller on the delivery queue cannot wait on itself.
    auto task = makeTask(
        URLSessionTask::Kind::Data, request,
        [promise](Data data, std::optional<HTTPURLResponse> response, Error error) {
            promise->set_value(URLTransferResult{std::move(data), std::move(response), std::move(error)});
        },
        true);
    // The task starts suspended, so without this the wait below would not end. A failed transfer
    // comes back in the result's `error`, and an invalidated session throws before anything is
    // waited for. Never call this on the transfer thread, which would wait for itself.
    task->resume();
    return future.get();
}

void URLSession::getAllTasks(TasksCompletion completion) {
    // The task list is taken now, not when the operation runs, so some of its tasks may have
    // completed by the time `completion` sees them.
    deliveryQueue_->addOperation([completion = std::move(completion), tasks = engine_->tasks()] { completion(tasks); });
}

void URLSession::finishTasksAndInvalidate() { engine_->invalidate(false); }

void URLSession::invalidateAndCancel() { engine_->invalidate(true); }

std::shared_ptr<URLSessionTask> URLSession::makeTask(URLSessionTask::Kind kind, const URLRequest& request,
                                                     DataTaskCompletion completion, bool completesOnTransferThread) {
    auto task = engine_->makeTask(kind, request, std::move(completion), completesOnTransferThread);
    // The engine gives no task only after `invalidate`, so null means just that.
    if (!task) throw Exception("URLSessionInvalidated", "a task was asked of a session that has been invalidated");
    return task;
}

// Runs on the transfer thread: it only hands the outcome to the delivery queue.
void URLSession::deliver(std::shared_ptr<URLSessionTask> task, URLTransferResult result,
                         DataTaskCompletion completion) {
    if (task->kind() == URLSessionTask::Kind::Data) {
        // Without a completion nobody is waiting, and the result is dropped.
        if (!completion) return;
        deliveryQueue_->addOperation([completion = std::move(completion), result = std::move(result)]() mutable {
            completion(std::move(result.data), std::move(result.response), std::move(result.error));
        });
        return;
    }
    // A download without a delegate is dropped before any file is written.
    if (!delegate_) return;
    deliveryQueue_->addOperation(
        [session = weak_from_this(), delegate = delegate_, task = std::move(task), result = std::move(result)] {
            if (auto alive = session.lock()) reportDownload(*alive, *delegate, *task, result);
        });
}

}  // namespace pf
