#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPURLResponse.h"
#include "platform/net/URLSession.h"

namespace nettest {

// What a data task handed to its completion, and where the completion ran.
struct Outcome {
    pf::Data data;
    std::optional<pf::HTTPURLResponse> response;
    pf::Error error;
    bool onDeliveryQueue = false;

    std::string text() const { return std::string(data.begin(), data.end()); }
};

// Transfers here are real, so the wait is in real time; it only bounds a broken test.
constexpr auto kTransferLimit = std::chrono::seconds(15);

// A started data task and the future of its outcome.
struct Pending {
    std::shared_ptr<pf::URLSessionTask> task;
    std::future<Outcome> outcome;

    Outcome wait() {
        if (outcome.wait_for(kTransferLimit) != std::future_status::ready) return Outcome{{}, {}, pf::Error("test", 0), false};
        return outcome.get();
    }
};

inline Pending start(pf::URLSession& session, const pf::URLRequest& request, bool resume = true) {
    auto promise = std::make_shared<std::promise<Outcome>>();
    Pending pending{nullptr, promise->get_future()};
    pf::OperationQueue* queue = &session.delegateQueue();
    pending.task = session.dataTaskWithRequest(
        request, [promise, queue](pf::Data data, std::optional<pf::HTTPURLResponse> response, pf::Error error) {
            promise->set_value(
                Outcome{std::move(data), std::move(response), std::move(error), queue->isCurrent()});
        });
    if (resume) pending.task->resume();
    return pending;
}

inline Outcome fetch(pf::URLSession& session, const pf::URLRequest& request) { return start(session, request).wait(); }

}  // namespace nettest
