/*
 * Runs each call from request to handler: a request serializer builds the request, the session's
 * task carries it, and the task's completion hands the answer to the response serializer before
 * queueing the result on the main queue. The mutex guards only the two serializer pointers; a call
 * copies the pointer out under the lock and works without it, so replacing a serializer leaves
 * calls that already hold one undisturbed. Neither pointer is ever null, because the constructor
 * fills both and the setters ignore null.
 */
#include "platform/net/HTTPClient.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/URLSession.h"

namespace pf {

namespace {

// One byte beyond what the serializer reads, so that a longer answer is refused in transit.
URLSessionConfiguration limited(URLSessionConfiguration configuration) {
    configuration.setMaximumBodySize(JSONResponseSerializer::kMaximumBodyBytes + 1);
    return configuration;
}

}  // namespace

HTTPClient::HTTPClient(URLSessionConfiguration configuration)
    : requestSerializer_(std::make_shared<HTTPRequestSerializer>()),
      responseSerializer_(std::make_shared<JSONResponseSerializer>()),
      session_(URLSession::sessionWithConfiguration(limited(std::move(configuration)))) {}

HTTPClient::~HTTPClient() { session_->invalidateAndCancel(); }

std::shared_ptr<const HTTPRequestSerializer> HTTPClient::requestSerializer() const {
    std::lock_guard lock(mutex_);
    return requestSerializer_;
}

void HTTPClient::setRequestSerializer(std::shared_ptr<const HTTPRequestSerializer> serializer) {
    std::lock_guard lock(mutex_);
    if (serializer) requestSerializer_ = std::move(serializer);
}

std::shared_ptr<const JSONResponseSerializer> HTTPClient::responseSerializer() const {
    std::lock_guard lock(mutex_);
    return responseSerializer_;
}

void HTTPClient::setResponseSerializer(std::shared_ptr<const JSONResponseSerializer> serializer) {
    std::lock_guard lock(mutex_);
    if (serializer) responseSerializer_ = std::move(serializer);
}

std::shared_ptr<URLSessionTask> HTTPClient::dataTaskWithHTTPMethod(const std::string& method,
                                                                   const std::string& URLString,
                                                                   const std::optional<Dictionary>& parameters,
                                                                   Success success, Failure failure) {
    Error error;
    const auto request = requestSerializer()->requestWithMethod(method, URLString, parameters, &error);
    if (!request) {
        // Queued rather than called in place, so a caller on the main queue has its null return
        // before the handler runs.
        DispatchQueue::main().async([failure = std::move(failure), error] {
            if (failure) failure(nullptr, error);
        });
        return nullptr;
    }
    // The task reaches its own handlers through a slot filled once it exists.
    auto slot = std::make_shared<std::weak_ptr<URLSessionTask>>();
    // Fixed here for the task's whole life: a serializer set later serves only tasks made after
    // it.
    auto reader = responseSerializer();
    auto task = session_->dataTaskWithRequest(
        *request, [slot, reader, success = std::move(success), failure = std::move(failure)](
                      Data data, std::optional<HTTPURLResponse> response, Error transportError) mutable {
            std::optional<Value> object;
            Error outcome = std::move(transportError);
            // A transport error skips the serializer and goes to the failure handler as it is.
            if (!outcome) {
                if (response) {
                    object = reader->responseObjectForResponse(*response, data, &outcome);
                } else {
                    outcome = Error(JSONResponseSerializer::kErrorDomain, JSONResponseSerializer::kUnacceptableStatusCode);
                }
            }
            DispatchQueue::main().async([slot, object = std::move(object), outcome = std::move(outcome),
                                         success = std::move(success), failure = std::move(failure)] {
                // The slot holds the task weakly, so the handler does not keep its own task alive;
                // a handler gets null if the task is gone by now.
                const auto task = slot->lock();
                // An empty body yields a null Value, which still counts as an object here and so
                // ends in success.
                if (object && !outcome) {
                    if (success) success(task, *object);
                } else if (failure) {
                    failure(task, outcome);
                }
            });
        });
    *slot = task;
    return task;
}

std::shared_ptr<URLSessionTask> HTTPClient::POST(const std::string& URLString, const std::optional<Dictionary>& parameters,
                                                 Success success, Failure failure) {
    auto task = dataTaskWithHTTPMethod("POST", URLString, parameters, std::move(success), std::move(failure));
    // Resumed only after the slot is filled. Without a task, the failure handler is already
    // queued.
    if (task) task->resume();
    return task;
}

}  // namespace pf
