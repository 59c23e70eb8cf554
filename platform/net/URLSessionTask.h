#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPURLResponse.h"
#include "platform/net/URLRequest.h"

namespace pf {

class TransferEngine;

// One transfer of a session. A task starts suspended; `resume` sends it, `cancel` ends it with
// URLError::kCancelled. A data task hands its outcome to its completion; a download task reports
// to the session's delegate.
class URLSessionTask {
public:
    enum class State { Running, Suspended, Canceling, Completed };
    enum class Kind { Data, Download };
    using Completion = std::function<void(Data data, std::optional<HTTPURLResponse> response, Error error)>;

    // Tasks come from a URLSession, which registers them with its transfer engine.
    URLSessionTask(Kind kind, std::uint64_t identifier, URLRequest request, std::weak_ptr<TransferEngine> engine,
                   Completion completion, bool completesOnTransferThread);

    std::uint64_t taskIdentifier() const { return identifier_; }
    Kind kind() const { return kind_; }
    const URLRequest& originalRequest() const { return request_; }
    State state() const;
    // Known once the task has completed.
    std::optional<HTTPURLResponse> response() const;
    Error error() const;

    void resume();
    void cancel();

private:
    friend class TransferEngine;

    // Marks the task completed and hands out its completion, which the task no longer holds:
    // whatever the completion captures is then released where it runs.
    Completion complete(const std::optional<HTTPURLResponse>& response, const Error& error);
    bool completesOnTransferThread() const { return completesOnTransferThread_; }

    const Kind kind_;
    const std::uint64_t identifier_;
    const URLRequest request_;
    const std::weak_ptr<TransferEngine> engine_;
    const bool completesOnTransferThread_;

    mutable std::mutex mutex_;
    State state_ = State::Suspended;
    Completion completion_;
    std::optional<HTTPURLResponse> response_;
    Error error_;
};

}  // namespace pf
