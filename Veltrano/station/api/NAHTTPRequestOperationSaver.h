#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Veltrano/station/api/NAAPIRequestDelegate.h"
#include "platform/foundation/Value.h"

namespace pf {
class URLSessionTask;
}

namespace app {

// One station request from the call until its result is delivered or it is cancelled: the API
// method, the caller's parameters and context, its running task (none while it waits) and its
// delegate, held weakly.
class NAHTTPRequestOperationSaver {
public:
    static std::shared_ptr<NAHTTPRequestOperationSaver> operationSaverForMethod(std::string method,
                                                                                std::optional<pf::Dictionary> parameters,
                                                                                pf::Dictionary userInfo,
                                                                                std::weak_ptr<NAAPIRequestDelegate> delegate);

    NAHTTPRequestOperationSaver(std::string method, std::optional<pf::Dictionary> parameters, pf::Dictionary userInfo,
                                std::weak_ptr<NAAPIRequestDelegate> delegate);

    const std::string& method() const { return method_; }
    const std::optional<pf::Dictionary>& parameters() const { return parameters_; }
    const pf::Dictionary& userInfo() const { return userInfo_; }
    const std::shared_ptr<pf::URLSessionTask>& task() const { return task_; }
    void setTask(std::shared_ptr<pf::URLSessionTask> task) { task_ = std::move(task); }
    std::shared_ptr<NAAPIRequestDelegate> delegate() const { return delegate_.lock(); }
    // Whether the record's delegate is `other`, also after either has gone.
    bool hasDelegate(const std::weak_ptr<NAAPIRequestDelegate>& other) const;
    // Whether the request was sent again after its access token was rejected.
    bool wasResent() const { return resent_; }
    void markResent() { resent_ = true; }

    // "method <method> parameters <parameters>"
    std::string description() const;

private:
    std::string method_;
    std::optional<pf::Dictionary> parameters_;
    pf::Dictionary userInfo_;
    std::shared_ptr<pf::URLSessionTask> task_;
    std::weak_ptr<NAAPIRequestDelegate> delegate_;
    bool resent_ = false;
};

}  // namespace app
