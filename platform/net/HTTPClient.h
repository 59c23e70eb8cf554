#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPRequestSerializer.h"
#include "platform/net/JSONResponseSerializer.h"
#include "platform/net/URLSessionConfiguration.h"
#include "platform/net/URLSessionTask.h"

namespace pf {

class URLSession;

// Calls on an HTTP API: a request serializer builds each request, a URL session sends it, a
// response serializer reads the answer, and the outcome reaches the success or the failure
// handler on the main queue. A task cancelled with `cancel` ends in the failure handler with
// URLError::kCancelled. Answers beyond the response serializer's limit are cut off in transit.
// Calls and the serializer setters are thread-safe; destroying the client cancels its tasks.
class HTTPClient {
public:
    using Success = std::function<void(const std::shared_ptr<URLSessionTask>& task, const Value& responseObject)>;
    using Failure = std::function<void(const std::shared_ptr<URLSessionTask>& task, const Error& error)>;

    explicit HTTPClient(URLSessionConfiguration configuration = URLSessionConfiguration::ephemeralSessionConfiguration());
    ~HTTPClient();
    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    std::shared_ptr<const HTTPRequestSerializer> requestSerializer() const;
    void setRequestSerializer(std::shared_ptr<const HTTPRequestSerializer> serializer);
    std::shared_ptr<const JSONResponseSerializer> responseSerializer() const;
    void setResponseSerializer(std::shared_ptr<const JSONResponseSerializer> serializer);

    // A suspended task; none when the request cannot be built, and then `failure` (with no task)
    // runs on the main queue.
    std::shared_ptr<URLSessionTask> dataTaskWithHTTPMethod(const std::string& method, const std::string& URLString,
                                                           const std::optional<Dictionary>& parameters,
                                                           Success success, Failure failure);
    // The same task for "POST", resumed.
    std::shared_ptr<URLSessionTask> POST(const std::string& URLString, const std::optional<Dictionary>& parameters,
                                         Success success, Failure failure);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const HTTPRequestSerializer> requestSerializer_;
    std::shared_ptr<const JSONResponseSerializer> responseSerializer_;
    std::shared_ptr<URLSession> session_;
};

}  // namespace pf
