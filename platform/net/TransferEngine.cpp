/*
 * Runs a session's transfers on one thread that owns the libcurl work. Other threads register
 * tasks and queue commands under the mutex, then wake the thread; its loop applies the commands,
 * lets libcurl move data, collects finished transfers and sleeps until something happens. `tasks_`
 * holds each task until it completes, started or not, while `running_` holds just those handed to
 * libcurl. Success, failure and cancellation all end in `complete`, which removes the task before
 * anyone is told, so a task completes once.
 */
#include "platform/net/TransferEngine.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/foundation/WorkerPool.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/URLError.h"

namespace pf {

namespace {

// Commands wake the thread at once; this only bounds a wait with nothing to do.
constexpr int kIdlePollMilliseconds = 1000;

// The static is initialised once even when threads race here. A failure is remembered too: each
// later call throws again without another attempt.
void initialiseCurlOnce() {
    static const CURLcode status = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (status != CURLE_OK) throw std::runtime_error("libcurl could not be initialised");
}

// Every engine alive, so that the exiting process can cancel their transfers: a job that waits
// for one (a synchronous request) then ends at once.
struct LiveEngines {
    std::mutex mutex;
    std::vector<std::weak_ptr<TransferEngine>> engines;

    static LiveEngines& shared() {
        // Never destroyed: sessions may still be made and ended while the process exits.
        union Storage {
            // A union does not destroy its members by itself, and the empty destructor leaves
            // `live` alone, so the mutex and the list stay usable during static destruction.
            Storage() : live() {}
            ~Storage() {}
            LiveEngines live;
        };
        static Storage storage;
        // The static's initialiser registers the shutdown step once, on the first call; the comma
        // expression only gives it a value to store.
        [[maybe_unused]] static const bool cancelledAtExit =
            (WorkerPool::shared().addShutDownStep([] { storage.live.cancelAll(); }), true);
        return storage.live;
    }

    void add(const std::shared_ptr<TransferEngine>& engine) {
        std::lock_guard lock(mutex);
        std::erase_if(engines, [](const auto& known) { return known.expired(); });
        engines.push_back(engine);
    }

    void cancelAll() {
        // Engines are gathered under the lock and cancelled after it. If one of these references
        // turns out to be the last, the engine's destructor waits for its thread here without
        // holding up `add`.
        std::vector<std::shared_ptr<TransferEngine>> alive;
        {
            std::lock_guard lock(mutex);
            for (const auto& known : engines)
                if (auto engine = known.lock()) alive.push_back(std::move(engine));
        }
        for (const auto& engine : alive) engine->cancelAll();
    }
};

}  // namespace

std::shared_ptr<TransferEngine> TransferEngine::create(URLSessionConfiguration configuration, Delivery deliver) {
    initialiseCurlOnce();
    auto engine = std::make_shared<TransferEngine>(Key{}, std::move(configuration), std::move(deliver));
    LiveEngines::shared().add(engine);
    return engine;
}

TransferEngine::TransferEngine(Key, URLSessionConfiguration configuration, Delivery deliver)
    : configuration_(std::move(configuration)), deliver_(std::move(deliver)), multi_(curl_multi_init()) {
    if (!multi_) throw std::runtime_error("libcurl multi handle unavailable");
    // libcurl reads 0 as no limit, so a configured 0 or a negative number becomes 1.
    curl_multi_setopt(multi_.get(), CURLMOPT_MAX_HOST_CONNECTIONS,
                      static_cast<long>(std::max(1, configuration_.httpMaximumConnectionsPerHost())));
    // Started last, since `run` uses the multi handle at once and a constructor that throws
    // earlier has no thread to join.
    thread_ = std::thread([this] { run(); });
}

TransferEngine::~TransferEngine() {
    // Stop queues behind the commands already posted, so these are still applied. The join has to
    // come before the members go, because the thread uses them until `run` returns.
    post(Command{Command::Kind::Stop});
    thread_.join();
}

std::shared_ptr<URLSessionTask> TransferEngine::makeTask(URLSessionTask::Kind kind, const URLRequest& request,
                                                         URLSessionTask::Completion completion,
                                                         bool completesOnTransferThread) {
    // The check and the registration share one lock, so once `invalidate` has cleared the flag no
    // further task can slip into `tasks_`. The task gets only a weak reference to the engine,
    // which itself owns the task.
    std::lock_guard lock(mutex_);
    if (!acceptsTasks_) return nullptr;
    const std::uint64_t identifier = nextIdentifier_++;
    auto task = std::make_shared<URLSessionTask>(kind, identifier, request, weak_from_this(), std::move(completion),
                                                 completesOnTransferThread);
    tasks_.emplace(identifier, task);
    return task;
}

void TransferEngine::start(std::uint64_t taskIdentifier) { post(Command{Command::Kind::Start, taskIdentifier}); }

void TransferEngine::cancel(std::uint64_t taskIdentifier) { post(Command{Command::Kind::Cancel, taskIdentifier}); }

void TransferEngine::cancelAll() { post(Command{Command::Kind::CancelAll}); }

void TransferEngine::invalidate(bool cancelRunning) {
    {
        std::lock_guard lock(mutex_);
        // Cleared before CancelAll is posted: whatever registered earlier is in `tasks_` when the
        // command runs, and nothing can join later.
        acceptsTasks_ = false;
    }
    if (cancelRunning) post(Command{Command::Kind::CancelAll});
}

// A snapshot in order of creation, as the map sorts by the rising identifier. Tasks in it may
// complete while the caller looks at them.
std::vector<std::shared_ptr<URLSessionTask>> TransferEngine::tasks() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<URLSessionTask>> result;
    result.reserve(tasks_.size());
    for (const auto& [identifier, task] : tasks_) result.push_back(task);
    return result;
}

void TransferEngine::post(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(command);
    }
    // Comes after the push, so the woken thread finds the command. A wakeup sent while the thread
    // is not polling makes its next poll return at once, so no command waits out the idle time.
    curl_multi_wakeup(multi_.get());
}

void TransferEngine::run() {
    while (applyCommands()) {
        int stillRunning = 0;
        curl_multi_perform(multi_.get(), &stillRunning);
        collectFinished();
        curl_multi_poll(multi_.get(), nullptr, 0, kIdlePollMilliseconds, nullptr);
    }
}

bool TransferEngine::applyCommands() {
    // The queue is swapped out so that commands run without the lock: their handlers take the
    // mutex themselves, and a completion may post new commands. Those wait for the next round.
    std::deque<Command> commands;
    {
        std::lock_guard lock(mutex_);
        commands.swap(commands_);
    }
    for (const Command& command : commands) {
        switch (command.kind) {
        case Command::Kind::Start: startTransfer(command.taskIdentifier); break;
        case Command::Kind::Cancel: cancelTransfer(command.taskIdentifier); break;
        case Command::Kind::CancelAll: cancelEverything(); break;
        // Anything queued behind Stop is dropped; the tasks concerned have just been cancelled
        // with the rest.
        case Command::Kind::Stop: cancelEverything(); return false;
        }
    }
    return true;
}

void TransferEngine::startTransfer(std::uint64_t taskIdentifier) {
    std::shared_ptr<URLSessionTask> task;
    {
        std::lock_guard lock(mutex_);
        auto it = tasks_.find(taskIdentifier);
        if (it == tasks_.end()) return;
        task = it->second;
    }
    // A repeated Start is ignored, as is one for a task that is not in the Running state.
    if (task->state() != URLSessionTask::State::Running || running_.contains(taskIdentifier)) return;
    auto transfer = std::make_unique<CurlTransfer>(taskIdentifier, task->originalRequest(), configuration_);
    if (transfer->setupError()) {
        // Setup failures take the normal completion path, so the task's owner hears of them like
        // any network error.
        complete(taskIdentifier, URLTransferResult{{}, std::nullopt, transfer->setupError()});
        return;
    }
    if (curl_multi_add_handle(multi_.get(), transfer->handle()) != CURLM_OK) {
        complete(taskIdentifier, URLTransferResult{{}, std::nullopt,
                                                   URLError::error(URLError::kUnknown, task->originalRequest().url())});
        return;
    }
    running_.emplace(taskIdentifier, std::move(transfer));
}

void TransferEngine::cancelTransfer(std::uint64_t taskIdentifier) {
    auto it = running_.find(taskIdentifier);
    if (it != running_.end()) {
        // The handle must leave the multi handle before the transfer that holds it is destroyed by
        // the erase.
        curl_multi_remove_handle(multi_.get(), it->second->handle());
        running_.erase(it);
    }
    // Also reached for a task that was never started: it has no entry in `running_` but still has
    // to complete.
    failCancelled(taskIdentifier);
}

void TransferEngine::cancelEverything() {
    for (auto& [identifier, transfer] : running_) curl_multi_remove_handle(multi_.get(), transfer->handle());
    running_.clear();
    // Identifiers are copied first because `failCancelled` takes the mutex and ends in erasing
    // from `tasks_`, which would upset a loop over the map.
    std::vector<std::uint64_t> identifiers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [identifier, task] : tasks_) identifiers.push_back(identifier);
    }
    for (std::uint64_t identifier : identifiers) failCancelled(identifier);
}

void TransferEngine::collectFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message dies with the handle's removal: read it first.
        CURL* handle = message->easy_handle;
        const CURLcode code = message->data.result;
        CurlTransfer* transfer = nullptr;
        curl_easy_getinfo(handle, CURLINFO_PRIVATE, &transfer);
        curl_multi_remove_handle(multi_.get(), handle);
        if (!transfer) continue;
        // Taking the node out keeps the transfer alive until `finish` has built the result; it is
        // destroyed at the end of this round.
        auto node = running_.extract(transfer->taskIdentifier());
        if (node.empty()) continue;
        complete(node.key(), node.mapped()->finish(code));
    }
}

void TransferEngine::failCancelled(std::uint64_t taskIdentifier) {
    std::string url;
    {
        std::lock_guard lock(mutex_);
        auto it = tasks_.find(taskIdentifier);
        if (it == tasks_.end()) return;
        url = it->second->originalRequest().url();
    }
    complete(taskIdentifier, URLTransferResult{{}, std::nullopt, URLError::error(URLError::kCancelled, url)});
}

void TransferEngine::complete(std::uint64_t taskIdentifier, URLTransferResult result) {
    std::shared_ptr<URLSessionTask> task;
    {
        std::lock_guard lock(mutex_);
        // Whoever removes the entry completes the task. If a transfer finishes just before its
        // Cancel is applied, `failCancelled` finds no entry and the first result stands.
        auto it = tasks_.find(taskIdentifier);
        if (it == tasks_.end()) return;
        task = std::move(it->second);
        tasks_.erase(it);
    }
    URLSessionTask::Completion completion = task->complete(result.response, result.error);
    // These tasks bypass `deliver_` and run their completion right here, so it must be brief:
    // every transfer of this engine waits for it.
    if (task->completesOnTransferThread()) {
        if (completion) completion(std::move(result.data), std::move(result.response), std::move(result.error));
        return;
    }
    deliver_(std::move(task), std::move(result), std::move(completion));
}

}  // namespace pf
