/*
 * Keeps the state of one transfer and passes resume and cancel on to the transfer engine by task
 * identifier. The engine ends the task through complete, which stores the outcome and gives the
 * completion back to be run. The mutex guards the state, response, error and completion; the other
 * fields are const and read without it.
 */
#include "platform/net/URLSessionTask.h"

#include <utility>

#include "platform/net/TransferEngine.h"

namespace pf {

URLSessionTask::URLSessionTask(Kind kind, std::uint64_t identifier, URLRequest request,
                               std::weak_ptr<TransferEngine> engine, Completion completion,
                               bool completesOnTransferThread)
    : kind_(kind),
      identifier_(identifier),
      request_(std::move(request)),
      engine_(std::move(engine)),
      completesOnTransferThread_(completesOnTransferThread),
      completion_(std::move(completion)) {}

URLSessionTask::State URLSessionTask::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<HTTPURLResponse> URLSessionTask::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

Error URLSessionTask::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void URLSessionTask::resume() {
    {
        std::lock_guard lock(mutex_);
        // Only a suspended task starts, so a second resume, or one after cancel, does nothing.
        if (state_ != State::Suspended) return;
        state_ = State::Running;
    }
    if (auto engine = engine_.lock()) engine->start(identifier_);
}

void URLSessionTask::cancel() {
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Completed || state_ == State::Canceling) return;
        state_ = State::Canceling;
    }
    // Called with the mutex released, since complete and state take the same non-recursive mutex.
    if (auto engine = engine_.lock()) engine->cancel(identifier_);
}

URLSessionTask::Completion URLSessionTask::complete(const std::optional<HTTPURLResponse>& response,
                                                    const Error& error) {
    std::lock_guard lock(mutex_);
    state_ = State::Completed;
    response_ = response;
    error_ = error;
    return std::exchange(completion_, nullptr);
}

}  // namespace pf
